// Exclusive creation, hidden working names, locks and stale leftovers.
#include "platform/capture/output_claim.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// 16 random letters and digits: a name nobody else will guess or reuse.
std::string RandomPart() {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[16] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  std::string part;
  for (unsigned char byte : bytes) part += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return part;
}

// Locks `fd` for this run; the lock goes with the open file (an inherited
// descriptor, such as ffmpeg's, keeps it).
bool Lock(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Creating a hidden entry and locking it are two steps, and a capture that
// cleans the same directory in between would take the new entry for a
// leftover and remove it. Creators hold the directory itself with a shared
// lock for those two steps; a cleaner cleans only while it holds the
// directory exclusively, and otherwise leaves the leftovers for a later run.
// Nobody waits for long: a directory that another user holds locked (a
// shared one can be) is used without the lock, and then no cleaner of ours
// can hold it either.
class DirectoryHold {
 public:
  DirectoryHold(int dir, int operation)
      : fd_(openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    const int attempts = operation == LOCK_SH ? 200 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
      if (flock(fd_, operation | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      usleep(10000);
    }
  }
  ~DirectoryHold() {
    if (fd_ >= 0) close(fd_);
  }
  DirectoryHold(const DirectoryHold&) = delete;
  DirectoryHold& operator=(const DirectoryHold&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace

std::string DirectoryPart(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int OpenOutputDirectory(const std::string& path, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) *error = "cannot write into " + path + ": " + std::strerror(errno);
  return fd;
}

int CreateExclusiveAt(int dir, const std::string& name) {
  return openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int CreateHiddenFile(int dir, const std::string& label, std::string* name, std::string* error) {
  DirectoryHold creating(dir, LOCK_SH);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate = kHiddenCapturePrefix + RandomPart() + "-" + label;
    int fd = CreateExclusiveAt(dir, candidate);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *error = std::strerror(errno);
      return -1;
    }
    Lock(fd);
    *name = candidate;
    return fd;
  }
  *error = std::strerror(EEXIST);
  return -1;
}

int CreateHiddenDirectory(int dir, const std::string& label, std::string* name,
                          std::string* error) {
  DirectoryHold creating(dir, LOCK_SH);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate = kHiddenCapturePrefix + RandomPart() + "-" + label;
    if (mkdirat(dir, candidate.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      *error = std::strerror(errno);
      return -1;
    }
    int fd = openat(dir, candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      *error = std::strerror(errno);
      unlinkat(dir, candidate.c_str(), AT_REMOVEDIR);
      return -1;
    }
    Lock(fd);
    *name = candidate;
    return fd;
  }
  *error = std::strerror(EEXIST);
  return -1;
}

void RemoveFilesIn(int fd) {
  int copy = dup(fd);
  if (copy < 0) return;
  DIR* listing = fdopendir(copy);
  if (listing == nullptr) {
    close(copy);
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(listing)) {
    struct stat info;
    if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(listing);
  for (const std::string& name : names) unlinkat(fd, name.c_str(), 0);
}

void RemoveStaleCaptureEntries(int dir) {
  DirectoryHold cleaning(dir, LOCK_EX);
  if (!cleaning.Held()) return;
  int copy = dup(dir);
  if (copy < 0) return;
  DIR* listing = fdopendir(copy);
  if (listing == nullptr) {
    close(copy);
    return;
  }
  std::vector<std::string> names;
  const size_t prefixLength = std::strlen(kHiddenCapturePrefix);
  while (dirent* entry = readdir(listing)) {
    if (std::strncmp(entry->d_name, kHiddenCapturePrefix, prefixLength) == 0) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(listing);
  for (const std::string& name : names) {
    int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    if (fstat(fd, &info) == 0 && info.st_uid == geteuid() && Lock(fd)) {
      if (S_ISDIR(info.st_mode)) {
        RemoveFilesIn(fd);
        unlinkat(dir, name.c_str(), AT_REMOVEDIR);
      } else if (S_ISREG(info.st_mode)) {
        unlinkat(dir, name.c_str(), 0);
      }
    }
    close(fd);
  }
}

bool ClaimedFile::Claim(const std::string& path, std::string* error) {
  Abandon();
  path_ = path;
  std::string reason;
  dir_ = OpenOutputDirectory(DirectoryPart(path), &reason);
  if (dir_ < 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  RemoveStaleCaptureEntries(dir_);
  fd_ = CreateHiddenFile(dir_, LastPart(path), &hidden_, &reason);
  if (fd_ < 0) {
    *error = "cannot write " + path + ": " + reason;
    close(dir_);
    dir_ = -1;
    return false;
  }
  return true;
}

// The hidden name still leads to the file we opened (same device and inode,
// not a link).
bool ClaimedFile::StillOurs() const {
  struct stat opened;
  struct stat named;
  return fstat(fd_, &opened) == 0 &&
         fstatat(dir_, hidden_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(named.st_mode) && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool ClaimedFile::Publish(std::string* error) {
  if (fd_ < 0) {
    *error = "cannot write " + path_ + ": not claimed";
    return false;
  }
  if (!StillOurs()) {
    *error = "cannot write " + path_ + ": its unfinished file was replaced by someone else";
    Abandon();
    return false;
  }
  if (renameat(dir_, hidden_.c_str(), dir_, LastPart(path_).c_str()) != 0) {
    *error = "cannot write " + path_ + ": " + std::strerror(errno);
    Abandon();
    return false;
  }
  close(fd_);
  close(dir_);
  fd_ = -1;
  dir_ = -1;
  return true;
}

void ClaimedFile::Abandon() {
  if (fd_ >= 0) {
    if (StillOurs()) unlinkat(dir_, hidden_.c_str(), 0);
    close(fd_);
  }
  if (dir_ >= 0) close(dir_);
  fd_ = -1;
  dir_ = -1;
}
