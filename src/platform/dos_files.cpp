// Drive C's root as a private directory of this run.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string drivePath;
int driveFd = -1;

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

std::string BaseDirectory() {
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

}  // namespace

// Makes "c:\" for this run: a fresh directory only this user can enter.
bool DosDriveCreate() {
  if (driveFd >= 0) return true;
  std::string pattern = BaseDirectory() + "/oxlin-XXXXXX";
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
  drivePath = buffer.data();
  driveFd = fd;
  return true;
}

// The directory standing for "c:\".
const std::string& DosDrivePath() { return drivePath; }

// Deletes what is left in the directory, then the directory.
void DosDriveRemove() {
  if (driveFd < 0) return;
  int listFd = dup(driveFd);
  DIR* directory = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (directory != nullptr) {
    std::vector<std::string> names;
    while (dirent* entry = readdir(directory)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        names.emplace_back(entry->d_name);
      }
    }
    closedir(directory);
    for (const std::string& name : names) unlinkat(driveFd, name.c_str(), 0);
  } else if (listFd >= 0) {
    close(listFd);
  }
  close(driveFd);
  driveFd = -1;
  rmdir(drivePath.c_str());
  drivePath.clear();
}

// Creates the file or truncates it to zero length.
int DosCreate(const char* dosPath) {
  const char* name = NameInRoot(dosPath);
  if (name == nullptr || driveFd < 0) return -1;
  return openat(driveFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Opens an existing file for reading.
int DosOpenRead(const char* dosPath) {
  const char* name = NameInRoot(dosPath);
  if (name == nullptr || driveFd < 0) return -1;
  return openat(driveFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// Writes up to `length` bytes; the count written, or -1.
long DosWrite(int handle, const void* data, size_t length) {
  size_t done = 0;
  const char* bytes = static_cast<const char*>(data);
  while (done < length) {
    ssize_t written = write(handle, bytes + done, length - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return done > 0 ? static_cast<long>(done) : -1;
    done += static_cast<size_t>(written);
  }
  return static_cast<long>(done);
}

// Reads up to `length` bytes; the count read (short at the end), or -1.
long DosRead(int handle, void* data, size_t length) {
  size_t done = 0;
  char* bytes = static_cast<char*>(data);
  while (done < length) {
    ssize_t got = read(handle, bytes + done, length - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return done > 0 ? static_cast<long>(done) : -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

// Closes a handle.
int DosClose(int handle) { return handle >= 0 ? close(handle) : -1; }

// Deletes a file in the root.
int DosDelete(const char* dosPath) {
  const char* name = NameInRoot(dosPath);
  if (name == nullptr || driveFd < 0) return -1;
  return unlinkat(driveFd, name, 0);
}

// The host path of a file in the root.
std::string DosHostPath(const char* dosPath) {
  const char* name = NameInRoot(dosPath);
  if (name == nullptr || driveFd < 0) return {};
  return drivePath + "/" + name;
}
