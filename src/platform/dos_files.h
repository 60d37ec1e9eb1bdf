// The DOS file services the show uses, on drive C's root directory. Drive C's
// root is a private directory made for this run (mode 0700, under
// $XDG_RUNTIME_DIR or else $TMPDIR or /tmp), so the fixed names that the show
// uses ("c:\test.mod", "c:\mask.$$$") can neither collide with another run
// nor be redirected by another user. Only plain names directly under "c:\"
// are accepted; files are opened without following symbolic links.
//
//   int h = DosCreate("c:\\test.mod");
//   DosWrite(h, data, size);
//   DosClose(h);
#pragma once

#include <cstddef>
#include <string>

// Makes the directory if it does not exist yet; false (errno set) on failure.
bool DosDriveCreate();
// The directory standing for "c:\", empty before DosDriveCreate.
const std::string& DosDrivePath();
// Removes every file in the directory and the directory itself.
void DosDriveRemove();

// Handles are small non-negative integers; -1 reports failure. Functions
// return -1 on failure and never throw.
int DosCreate(const char* dosPath);    // create, or truncate to zero length; for writing
int DosOpenRead(const char* dosPath);  // an existing file, for reading
long DosWrite(int handle, const void* data, size_t length);
long DosRead(int handle, void* data, size_t length);
int DosClose(int handle);
int DosDelete(const char* dosPath);
// The host path for a DOS path ("" when the path is not a plain name in "c:\").
std::string DosHostPath(const char* dosPath);
