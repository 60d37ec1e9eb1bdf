// Claiming the places a capture writes to, so that nobody else can redirect
// a write: every file and directory is created exclusively, without
// following links, relative to an open directory (openat), and a capture's
// unfinished work sits under a hidden name with a random part
// (".oxlin-capture-XXXXXXXX...") that no other run uses. Each such hidden
// entry is locked (flock) for as long as the run that made it lives, so a
// later run can tell leftovers of a killed capture from a capture in
// progress and remove only the former.
//
//   int dir = OpenOutputDirectory("out", &error);
//   RemoveStaleCaptureEntries(dir);
//   std::string name;
//   int fd = CreateHiddenFile(dir, "show.mp4", &name, &error);   // locked, O_EXCL
#pragma once

#include <string>

inline constexpr const char* kHiddenCapturePrefix = ".oxlin-capture-";

// Opens a directory (the user's own choice of path: links in it are
// followed) for the *at calls; -1 with the reason.
int OpenOutputDirectory(const std::string& path, std::string* error);

// Creates `name` in `dir` for writing: exclusively, not through a link,
// close-on-exec. -1 with errno set.
int CreateExclusiveAt(int dir, const std::string& name);

// A new hidden file "<prefix><random>-<label>" in `dir`, created as above and
// locked; its name comes back. -1 with the reason.
int CreateHiddenFile(int dir, const std::string& label, std::string* name, std::string* error);

// A new hidden directory (mode 0700) in `dir`, opened and locked; its name
// comes back. -1 with the reason.
int CreateHiddenDirectory(int dir, const std::string& label, std::string* name,
                          std::string* error);

// Removes the hidden entries in `dir` that belong to this user and whose
// run has ended (their lock is free), directories with the plain files in
// them. Links and other people's entries are left alone. While another
// capture is creating its entries in `dir`, nothing is removed: the
// leftovers wait for a later run rather than risk a new entry.
void RemoveStaleCaptureEntries(int dir);

// Removes the plain files in the directory `fd` (not following links).
void RemoveFilesIn(int fd);

// A file to be written under a hidden name beside `path` and then renamed
// to `path`. The rename happens only while the hidden name still is the
// file opened here, so a file swapped in by someone else is never
// published.
//
//   ClaimedFile file;
//   if (!file.Claim("sheet.png", &error)) fail(error);   // before any work
//   write(file.Fd(), ...);
//   if (!file.Publish(&error)) fail(error);             // or file.Abandon()
class ClaimedFile {
 public:
  ClaimedFile() = default;
  ~ClaimedFile() { Abandon(); }
  ClaimedFile(const ClaimedFile&) = delete;
  ClaimedFile& operator=(const ClaimedFile&) = delete;

  bool Claim(const std::string& path, std::string* error);
  bool Claimed() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  bool Publish(std::string* error);
  // Removes the hidden file (if it is still ours) and closes it.
  void Abandon();

 private:
  bool StillOurs() const;
  std::string path_;
  std::string hidden_;
  int dir_ = -1;
  int fd_ = -1;
};

// The directory part and the last part of a path ("." when there is none).
std::string DirectoryPart(const std::string& path);
std::string LastPart(const std::string& path);
