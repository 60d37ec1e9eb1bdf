// The music's temporary file, from which the sound system loads it.
#include "data/embedded_data.h"
#include "platform/dos_files.h"
#include "shell/program_sequence.h"

namespace {
constexpr const char* kModulePath = "c:\\test.mod";
}

// Writes the embedded module to "c:\test.mod" (created or truncated).
void ExtractModule() {
  int handle = DosCreate(kModulePath);
  if (handle < 0) return;
  DosWrite(handle, EmbeddedModule, EmbeddedModuleSize);
  DosClose(handle);
}

// Truncates "c:\test.mod" to zero length, then deletes it.
void DiscardModuleFile() {
  int handle = DosCreate(kModulePath);
  DosClose(handle);
  DosDelete(kModulePath);
}
