// The music's temporary file, from which the sound system loads it.
#include <cerrno>
#include <cstring>

#include "data/embedded_data.h"
#include "platform/dos_files.h"
#include "shell/program_sequence.h"
#include "shell/temp_file_failure.h"

namespace {
constexpr const char* kModulePath = "c:\\test.mod";
constexpr const char* kModuleName = "test.mod";
}  // namespace

// Writes the embedded module to "c:\test.mod" (created or truncated). A file
// that cannot be written whole ends the run with the system's reason: the
// sound system would otherwise load a cut module or report a full disk as
// an invalid one.
void ExtractModule() {
  int handle = DosCreate(kModulePath);
  if (handle < 0) FailTempFile("create", kModuleName, std::strerror(errno));
  long written = DosWrite(handle, EmbeddedModule, EmbeddedModuleSize);
  if (written != static_cast<long>(EmbeddedModuleSize)) {
    int error = errno;
    DosClose(handle);
    FailTempFile("write", kModuleName, std::strerror(error));
  }
  if (DosClose(handle) != 0) FailTempFile("write", kModuleName, std::strerror(errno));
}

// Truncates "c:\test.mod" to zero length, then deletes it.
void DiscardModuleFile() {
  int handle = DosCreate(kModulePath);
  DosClose(handle);
  DosDelete(kModulePath);
}
