// Deleting a temporary file, whether or not it exists.
#include <string>

#include "platform/dos_files.h"
#include "shell/program_sequence.h"

// Creates or truncates "c:\<fileName>", deletes it, closes it: afterwards no
// such file exists, and its contents were cut to nothing first. Errors of
// each step are ignored and every step is tried.
void DeleteTempFile(const char* fileName) {
  std::string path = std::string("c:\\") + fileName;
  int handle = DosCreate(path.c_str());
  DosDelete(path.c_str());
  DosClose(handle);
}
