// One score file shared by every player of an installed game: the game is installed setgid to
// the group that may write the file (Debian's "games"), opens the file with that group's rights
// before anything else happens, and then gives the group up for good. Whatever the player
// chooses afterwards (the working directory's score file, the environment SDL reads, the files a
// screenshot replaces) is opened with the player's own rights only.
#pragma once

// The data directory's score file, opened for reading and writing with the group's rights; -1
// when the game is not setgid or could not open it. It then stands for that location in every
// load and save.
extern int sharedScoreFile;

// Called first thing in main. Does nothing for a game that is not setgid. Returns false, after
// saying so on standard error, when the group cannot be given up for good: the game must not go
// on with it.
bool openSharedScoreFileAndDropGroup();
