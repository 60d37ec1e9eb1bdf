// How a failed sound-system operation ends the program.
//
//   if (handle < 0) SoundFail("Unable to open file");
#pragma once

// Closes the sound system, switches to text mode, writes "MIDAS Error: "
// and `text` as a line on the text screen and on stderr, removes the
// temporary files and ends the process with exit status 1.
[[noreturn]] void SoundFail(const char* text);
