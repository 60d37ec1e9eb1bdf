// Drive C's root as a private directory of this run.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/stale_drives.h"

namespace {

std::string drivePath;
int driveFd = -1;
DosFaults faults;

// The plain file name after "c:\", or nullptr when the path is anything else
// (another drive, a sub-directory, "..", an empty or over-long name).
const char* NameInRoot(const char* dosPath) {
  if (dosPath == nullptr) return nullptr;
  if ((dosPath[0] != 'c' && dosPath[0] != 'C') || dosPath[1] != ':' || dosPath[2] != '\\') {
    return nullptr;
  }
  const char* name = dosPath + 3;
  size_t length = std::strlen(name);
  if (length == 0 || length > 255) return nullptr;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return nullptr;
  if (std::strpbrk(name, "/\\") != nullptr) return nullptr;
  return name;
}

// A path the caller cannot use: the error of an invalid name.
int RejectPath() {
  errno = ENOENT;
  return -1;
}

// Marks the directory as the live run's: the lock first, then the marker,
// so that a directory with the marker and no lock holder is one whose run
// has ended. Where locks are not supported the marker is left out and the
// directory is simply never taken for a stale one.
void ClaimDrive(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return;
  int marker = openat(fd, kDriveMarkerName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
  if (marker >= 0) close(marker);
}

}  // namespace

// $XDG_RUNTIME_DIR or $TMPDIR when it is a directory this user can write,
// else /tmp.
std::string DosDriveParent() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    struct stat info;
    if (value != nullptr && value[0] == '/' && stat(value, &info) == 0 && S_ISDIR(info.st_mode) &&
        access(value, W_OK | X_OK) == 0) {
      return value;
    }
  }
  return "/tmp";
}

// Makes "c:\" for this run: a fresh directory only this user can enter.
bool DosDriveCreate() {
  if (driveFd >= 0) return true;
  const std::string parent = DosDriveParent();
  RemoveStaleDrives(parent);
  std::string pattern = parent + "/" + kDriveNamePrefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return false;
  int fd = open(buffer.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    int saved = errno;
    rmdir(buffer.data());
    errno = saved;
    return false;
  }
  ClaimDrive(fd);
  drivePath = buffer.data();
  driveFd = fd;
  return true;
}

// The directory standing for "c:\".
const std::string& DosDrivePath() { return drivePath; }

// Deletes what is left in the directory (the marker with it), then gives up
// the lock and removes the directory.
void DosDriveRemove() {
  if (driveFd < 0) return;
  RemoveDriveFiles(driveFd);
  close(driveFd);
  driveFd = -1;
  rmdir(drivePath.c_str());
  drivePath.clear();
}

// Creates the file or truncates it to zero length.
int DosCreate(const char* dosPath) {
  const char* name = NameInRoot(dosPath);
  if (name == nullptr || driveFd < 0) return RejectPath();
  if (faults.openError != 0) {
    errno = faults.openError;
    return -1;
  }
  return openat(driveFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Opens an existing file for reading.
int DosOpenRead(const char* dosPath) {
  const char* name = NameInRoot(dosPath);
  if (name == nullptr || driveFd < 0) return RejectPath();
  if (faults.openError != 0) {
    errno = faults.openError;
    return -1;
  }
  return openat(driveFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// Writes up to `length` bytes; the count written, or -1. errno keeps the
// reason of the write that stopped short.
long DosWrite(int handle, const void* data, size_t length) {
  size_t done = 0;
  const char* bytes = static_cast<const char*>(data);
  while (done < length) {
    size_t chunk = length - done;
    if (faults.writableBytes >= 0) {
      if (faults.writableBytes == 0) {
        errno = ENOSPC;
        break;
      }
      chunk = std::min(chunk, static_cast<size_t>(faults.writableBytes));
    }
    ssize_t written = write(handle, bytes + done, chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) break;
    if (written == 0) {  // a regular file never does this; treat it as full
      errno = ENOSPC;
      break;
    }
    if (faults.writableBytes >= 0) faults.writableBytes -= written;
    done += static_cast<size_t>(written);
  }
  if (done == 0 && length > 0) return -1;
  return static_cast<long>(done);
}

// Reads up to `length` bytes; the count read (short at the end), or -1.
long DosRead(int handle, void* data, size_t length) {
  if (faults.readError != 0) {
    errno = faults.readError;
    return -1;
  }
  size_t done = 0;
  char* bytes = static_cast<char*>(data);
  while (done < length) {
    ssize_t got = read(handle, bytes + done, length - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

// Closes a handle.
int DosClose(int handle) {
  if (handle < 0) {
    errno = EBADF;
    return -1;
  }
  return close(handle);
}

// Deletes a file in the root.
int DosDelete(const char* dosPath) {
  const char* name = NameInRoot(dosPath);
  if (name == nullptr || driveFd < 0) return RejectPath();
  return unlinkat(driveFd, name, 0);
}

// The host path of a file in the root.
std::string DosHostPath(const char* dosPath) {
  const char* name = NameInRoot(dosPath);
  if (name == nullptr || driveFd < 0) return {};
  return drivePath + "/" + name;
}

// Installs the faults the next calls will see.
void SetDosFaults(const DosFaults& newFaults) { faults = newFaults; }
