// Directories that tests make, look into and clean away.
#pragma once

#include <set>
#include <string>

// Every entry of `directory` except "." and ".."; empty when it cannot be read.
std::set<std::string> DirectoryEntries(const std::string& directory);
// Removes `path` with everything below it; symbolic links are removed, not followed.
void RemoveTree(const std::string& path);
