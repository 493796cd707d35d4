// The ground of the playfield picture: where shots hit the dirt and grenades may be thrown.
#pragma once

// Below row 250 and left of the line from (250, 250) to (457, 480).
bool onGround(int x, int y);
// The ground, except for the strip at the left edge (x <= 60).
bool canThrowAt(int x, int y);
