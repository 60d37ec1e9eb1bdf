// Directories that runs killed without a chance to clean up (SIGKILL, a
// power cut) left behind. Each run's drive C is "<parent>/oxlin-XXXXXX",
// and the run keeps an exclusive lock on it for its whole life; the marker
// file inside is made only once that lock is held. A directory of this user,
// of that name, holding the marker, whose lock nobody holds, belongs to a
// run that has ended: it is removed. Nothing else is touched: other users'
// directories, symbolic links, directories without the marker (older runs,
// or a run still setting up) and anything below a sub-directory.
//
//   RemoveStaleDrives(DosDriveParent());
#pragma once

#include <string>

inline constexpr const char kDriveNamePrefix[] = "oxlin-";
// Not a name the show uses; the leading dot keeps it out of listings.
inline constexpr const char kDriveMarkerName[] = ".oxlin-run";

// Removes the stale run directories directly in `parent`.
void RemoveStaleDrives(const std::string& parent);
// Unlinks every entry of the open directory that is not a directory.
void RemoveDriveFiles(int directoryFd);
