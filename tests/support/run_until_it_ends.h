// Runs a piece of the program that is expected to end the run (Shutdown's
// clean-up, then the process exit, which the tests' host turns into a
// ProcessExit exception) and says how it ended.
#pragma once

#include <functional>
#include <string>

struct RunEnd {
  int status = -1;     // the exit status; -1 when the step returned instead
  std::string errors;  // what was written to stderr meanwhile
};

// Also clears the file-service faults the step may have set and makes the
// shared buffers and tables again when Shutdown released them, so that the
// tests that follow find the program as it was.
RunEnd RunUntilItEnds(const std::function<void()>& step);
