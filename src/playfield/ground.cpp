/*
 * Tests playfield pixels against the horizon and the slanted ground edge.
 */
#include "playfield/ground.h"

#include "playfield/geometry.h"

bool onGround(int x, int y) {
    // On row 350 the edge is 250 + 0.5 × 180 = 340, itself included.
    return y > playfield::horizonRow && x <= playfield::groundEdgeX(y);
}

bool canThrowAt(int x, int y) {
    return onGround(x, y) && x > playfield::throwLeftLimit;
}
