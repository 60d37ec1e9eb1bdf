// The DOS file services the show uses, on drive C's root directory. Drive C's
// root is a private directory made for this run (mode 0700, under
// $XDG_RUNTIME_DIR or else $TMPDIR or /tmp), so the fixed names that the show
// uses ("c:\test.mod", "c:\mask.$$$") can neither collide with another run
// nor be redirected by another user. Only plain names directly under "c:\"
// are accepted; files are opened without following symbolic links.
//
// The run holds a lock on its directory for as long as it lives, so that the
// next run can tell the directory of a run that was killed from that of a
// live one and remove it (see stale_drives.h).
//
//   int h = DosCreate("c:\\test.mod");
//   if (DosWrite(h, data, size) != size) report(strerror(errno));
//   DosClose(h);
#pragma once

#include <cstddef>
#include <string>

// Makes the directory if it does not exist yet; false (errno set) on failure.
// Directories that killed runs left in the same parent are removed first.
bool DosDriveCreate();
// The directory standing for "c:\", empty before DosDriveCreate.
const std::string& DosDrivePath();
// Where DosDriveCreate makes (or would make) the directory.
std::string DosDriveParent();
// Removes every file in the directory and the directory itself.
void DosDriveRemove();

// Handles are small non-negative integers; -1 reports failure. Functions
// return -1 on failure (errno set) and never throw.
int DosCreate(const char* dosPath);    // create, or truncate to zero length; for writing
int DosOpenRead(const char* dosPath);  // an existing file, for reading
// The count written; less than `length` (errno says why) when the disk is
// full or the write failed part-way, -1 when nothing was written.
long DosWrite(int handle, const void* data, size_t length);
// The count read, short at the end of the file; -1 (errno set) on an error.
long DosRead(int handle, void* data, size_t length);
int DosClose(int handle);
int DosDelete(const char* dosPath);
// The host path for a DOS path ("" when the path is not a plain name in "c:\").
std::string DosHostPath(const char* dosPath);

// Test seam: makes the services fail as a full or failing disk would. After
// `writableBytes` more bytes (-1: no limit) writes stop with ENOSPC; a
// non-zero `openError` fails DosCreate and DosOpenRead, `readError` fails
// DosRead. DosFaults{} turns every fault off.
struct DosFaults {
  long writableBytes = -1;
  int openError = 0;
  int readError = 0;
};
void SetDosFaults(const DosFaults& faults);
