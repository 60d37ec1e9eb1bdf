// Removing the directories of runs that were killed.
#include "platform/stale_drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// "oxlin-" and the six letters or digits that mkdtemp puts in.
bool IsDriveName(const char* name) {
  const size_t prefix = sizeof kDriveNamePrefix - 1;
  if (std::strncmp(name, kDriveNamePrefix, prefix) != 0 || std::strlen(name) != prefix + 6) {
    return false;
  }
  for (const char* c = name + prefix; *c != '\0'; ++c) {
    bool alphanumeric = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

// The names in an open directory, "." and ".." left out.
std::vector<std::string> EntryNames(int directoryFd) {
  std::vector<std::string> names;
  int listFd = dup(directoryFd);
  if (listFd < 0) return names;
  DIR* directory = fdopendir(listFd);
  if (directory == nullptr) {
    close(listFd);
    return names;
  }
  while (dirent* entry = readdir(directory)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(directory);
  return names;
}

// The lock is taken before the marker is looked at: a run that was still
// setting up has either no marker yet or the lock, and a run that is
// cleaning up has unlinked its marker before it lets go of the lock.
bool IsStale(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  struct stat marker;
  return fstatat(fd, kDriveMarkerName, &marker, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(marker.st_mode) && marker.st_uid == info.st_uid;
}

}  // namespace

// Unlinks the files (and links: they are removed, never followed).
void RemoveDriveFiles(int directoryFd) {
  for (const std::string& name : EntryNames(directoryFd)) unlinkat(directoryFd, name.c_str(), 0);
}

// Looks at every entry of the drive's name pattern; O_NOFOLLOW refuses links.
void RemoveStaleDrives(const std::string& parent) {
  int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return;
  for (const std::string& name : EntryNames(parentFd)) {
    if (!IsDriveName(name.c_str())) continue;
    int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (IsStale(fd)) {
      RemoveDriveFiles(fd);
      unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
    }
    close(fd);
  }
  close(parentFd);
}
