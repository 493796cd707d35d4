// What the game answers when it is started with an argument.
#pragma once

// The version, the help text or an error for argv[1]; returns the exit status. Touches nothing:
// no window, no files.
int answerCommandLine(const char* argument);
