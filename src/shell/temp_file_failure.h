// How the run ends when drive C fails it: a temporary file that cannot be
// written or read whole, or one that is not what the run stored there. A
// show built from a half-written or damaged file would be wrong, so the run
// stops: Shutdown's clean-up (nothing is left on disk), then a line naming
// the file, its directory and the reason, on the text screen and on stderr,
// and exit status 1.
//
//   if (DosWrite(handle, data, size) != size) FailTempFile("write", "test.mod", strerror(errno));
#pragma once

#include <string>

// "<program>: cannot <action> the temporary file <fileName> in <directory>: <reason>"
[[noreturn]] void FailTempFile(const char* action, const char* fileName, const std::string& reason);
// "<program>: cannot make a temporary directory in <parent>: <reason>"
[[noreturn]] void FailTempDirectory(const std::string& parent, const std::string& reason);
