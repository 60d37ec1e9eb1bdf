// Ending the run over a temporary file that failed it.
#include "shell/temp_file_failure.h"

#include <cstdio>

#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/text_screen.h"
#include "shell/program_sequence.h"

namespace {

// Shutdown's clean-up, then the line where the user will see it: on the
// text page, which an interactive terminal prints again when it is put
// back, and on stderr.
[[noreturn]] void EndRunWith(const std::string& message) {
  const std::string line = std::string(program_invocation_short_name) + ": " + message;
  ReleaseRun();
  for (size_t start = 0, row = 0; start < line.size() && row < kTextRows;
       start += kTextColumns, ++row) {
    TextScreenWrite(static_cast<int>(row), 0, line.substr(start, kTextColumns).c_str(), 0x07);
  }
  TextScreenChanged();
  std::fprintf(stderr, "%s\n", line.c_str());
  ExitProcess(1);
}

}  // namespace

// The directory is named before the clean-up removes it.
void FailTempFile(const char* action, const char* fileName, const std::string& reason) {
  EndRunWith(std::string("cannot ") + action + " the temporary file " + fileName + " in " +
             DosDrivePath() + ": " + reason);
}

void FailTempDirectory(const std::string& parent, const std::string& reason) {
  EndRunWith("cannot make a temporary directory in " + parent + ": " + reason);
}
