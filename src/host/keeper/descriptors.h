// The standard descriptors, claimed first thing by the game and by the keeper that starts it.
#pragma once

// Each of the standard descriptors 0, 1 and 2 that is closed is opened on /dev/null, so that
// nothing opened later (the X connection, a score file, the keeper's socket) can take its
// number and receive the program's messages. The messages then go nowhere; the game plays on.
void claimStandardDescriptors();
