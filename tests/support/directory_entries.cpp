// Listing a directory for the tests.
#include "support/directory_entries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// Reads the directory once, skipping its two dot entries.
std::set<std::string> DirectoryEntries(const std::string& directory) {
  std::set<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(listing);
  return names;
}

// Depth first: files and links unlinked, directories emptied, then removed.
void RemoveTree(const std::string& path) {
  for (const std::string& name : DirectoryEntries(path)) {
    std::string child = path + "/" + name;
    struct stat info;
    if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      RemoveTree(child);
    } else {
      unlink(child.c_str());
    }
  }
  rmdir(path.c_str());
}
