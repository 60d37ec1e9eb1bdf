// Reading and writing the saved sound settings.
#include "sound/sound_settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/decimal_number.h"
#include "sound/sound_settings.h"

namespace {

// Largest accepted file. LoadSoundSettings checks the total after adding each chunk of at most
// 1024 bytes, so exactly 4096 bytes pass and the text in memory never grows beyond 5120.
constexpr size_t kMaxFileBytes = 4096;

// These words must stay the same as those ParseSoundSettings compares with, or a saved file could
// not be read back.
const char* InterpolationWord(SoundInterpolation interpolation) {
  switch (interpolation) {
    case SoundInterpolation::kNone: return "none";
    case SoundInterpolation::kLinear: return "linear";
    case SoundInterpolation::kBandLimited: return "band-limited";
  }
  return "band-limited";
}

// Ties the file to the screen's rate list: 44100 passes, while 44000 is a valid number but is
// refused.
bool IsOfferedRate(int rate) {
  for (int offered : kSoundMixRates) {
    if (rate == offered) return true;
  }
  return false;
}

// Makes `directory` and its missing parents, each mode 0700.
bool MakeDirectories(const std::string& directory, std::string* error) {
  struct stat info;
  if (directory.empty() || stat(directory.c_str(), &info) == 0) return true;
  // Recurses until a parent exists, then creates the levels on the way back. For
  // /home/u/.config/oxlin with only /home/u present, .config is made first, then oxlin. The `slash
  // > 0` test ends the recursion below the root.
  size_t slash = directory.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(directory.substr(0, slash), error)) {
    return false;
  }
  // EEXIST is accepted because another process may create the directory between the stat above and
  // this call.
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = "cannot create " + directory + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop continues from the first byte not yet
    // written.
    ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    // A result of 0 counts as failure; retrying it could loop forever.
    if (written <= 0) return false;
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

std::string SoundSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative value fails the '/' test and falls through to HOME.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/oxlin/sound.conf";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/oxlin/sound.conf";
  // LoadSoundSettings treats this empty path as a missing file, SaveSoundSettings as an error.
  return "";
}

std::string FormatSoundSettings(const SoundOptions& options) {
  std::string text = "# oxlin sound settings (written by the configuration screen)\n";
  // Every output other than kNoSound is written as "device", which ParseSoundSettings turns into
  // kSdl.
  text += std::string("output=") + (options.output == SoundOutputKind::kNoSound ? "none" : "device") + "\n";
  text += "device=" + options.sdlDeviceName + "\n";
  text += "rate=" + std::to_string(options.mixRate) + "\n";
  text += std::string("mode=") + (options.stereo ? "stereo" : "mono") + "\n";
  text += std::string("interpolation=") + InterpolationWord(options.interpolation) + "\n";
  text += "separation=" + std::to_string(options.stereoSeparationPercent) + "\n";
  return text;
}

bool ParseSoundSettings(const std::string& text, SoundOptions* options, std::string* error) {
  // Works on a copy, so an error on a late line leaves the caller's options untouched, and fields
  // the file does not name, such as captureSink, keep their values.
  SoundOptions parsed = *options;
  constexpr const char* kNames[] = {"output", "device", "rate", "mode", "interpolation", "separation"};
  bool seen[std::size(kNames)] = {};
  size_t start = 0;
  int lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline; start then moves past the end of the text and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    };
    if (line.empty() || line[0] == '#') continue;
    // SaveSoundSettings refuses device names with these characters, so a file it wrote does not
    // fail here. A file with CR LF line ends is rejected at its first setting or comment-free line
    // that holds the CR.
    if (line.find('\0') != std::string::npos || line.find('\r') != std::string::npos) {
      return fail("control character");
    }
    // Only the first '=' separates, so "device=A=B" gives the device name "A=B". Spaces are not
    // trimmed: "rate =48000" is an unknown setting.
    size_t equals = line.find('=');
    if (equals == std::string::npos) return fail("not NAME=VALUE");
    std::string name = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    size_t index = 0;
    while (index < std::size(kNames) && name != kNames[index]) ++index;
    if (index == std::size(kNames)) return fail("unknown setting \"" + name + "\"");
    // A repeated name is an error; neither the first nor the last value wins.
    if (seen[index]) return fail("\"" + name + "\" given twice");
    seen[index] = true;
    int number = 0;
    if (name == "output") {
      if (value != "device" && value != "none") return fail("output must be device or none");
      parsed.output = value == "none" ? SoundOutputKind::kNoSound : SoundOutputKind::kSdl;
    } else if (name == "device") {
      parsed.sdlDeviceName = value;
    } else if (name == "rate") {
      // The decimal range is only a first bound; IsOfferedRate decides, and it runs only after
      // `number` has been parsed.
      if (!ParseDecimal(value, 0, 96000, &number) || !IsOfferedRate(number)) return fail("unknown rate");
      parsed.mixRate = number;
    } else if (name == "mode") {
      if (value != "stereo" && value != "mono") return fail("mode must be stereo or mono");
      parsed.stereo = value == "stereo";
    } else if (name == "interpolation") {
      if (value == "none") parsed.interpolation = SoundInterpolation::kNone;
      else if (value == "linear") parsed.interpolation = SoundInterpolation::kLinear;
      else if (value == "band-limited") parsed.interpolation = SoundInterpolation::kBandLimited;
      else return fail("interpolation must be none, linear or band-limited");
    } else {
      // Only "separation" can get here, because unknown names were rejected by the table search.
      if (!ParseDecimal(value, 0, 100, &number)) return fail("separation must be 0-100");
      parsed.stereoSeparationPercent = number;
    }
  }
  // All six names are required, even "device" with an empty value. An empty text therefore fails
  // with "output" missing.
  for (size_t i = 0; i < std::size(kNames); ++i) {
    if (!seen[i]) {
      *error = std::string("\"") + kNames[i] + "\" missing";
      return false;
    }
  }
  *options = parsed;
  return true;
}

SoundSettingsLoad LoadSoundSettings(const std::string& path, SoundOptions* options,
                                    std::string* warning) {
  if (path.empty()) return SoundSettingsLoad::kMissing;
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The regular file test below then turns both away.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is not a directory, so no settings file can exist
    // there; it gives no warning, like a first run.
    if (errno == ENOENT || errno == ENOTDIR) return SoundSettingsLoad::kMissing;
    *warning = "cannot read " + path + " (" + std::strerror(errno) + "), using the default sound settings";
    return SoundSettingsLoad::kUnusable;
  }
  struct stat info;
  std::string text;
  // Checks the open descriptor rather than the path, so the file tested is the one that is read.
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const char* problem = ok ? nullptr : "not a regular file";
  while (ok) {
    char buffer[1024];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ok = false;
      // Taken before close, which may change errno.
      problem = std::strerror(errno);
    } else if (got == 0) {
      break;
    } else {
      text.append(buffer, static_cast<size_t>(got));
      if (text.size() > kMaxFileBytes) {
        ok = false;
        problem = "too large";
      }
    }
  }
  close(fd);
  if (!ok) {
    *warning = "cannot read " + path + " (" + problem + "), using the default sound settings";
    return SoundSettingsLoad::kUnusable;
  }
  std::string error;
  if (!ParseSoundSettings(text, options, &error)) {
    *warning = "ignoring " + path + " (" + error + "), using the default sound settings";
    return SoundSettingsLoad::kUnusable;
  }
  return SoundSettingsLoad::kLoaded;
}

bool SaveSoundSettings(const std::string& path, const SoundOptions& options, std::string* error) {
  if (path.empty()) {
    *error = "no place for settings (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  // The explicit length 3 brings the NUL into the search set; without it the string would end
  // before the NUL. A newline in the name would start a new line in the file.
  if (options.sdlDeviceName.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) {
    *error = "the device name cannot be stored";
    return false;
  }
  size_t slash = path.find_last_of('/');
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
  if (!MakeDirectories(directory, error)) return false;
  // The temporary file sits beside the target because rename cannot move a file across file
  // systems.
  std::string temporary = path + ".XXXXXX";
  // mkostemp replaces the X characters in place, so `temporary` afterwards holds the real name for
  // rename and unlink.
  int fd = mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // The data is flushed before the rename, so that a crash cannot leave the final name on a file
  // with incomplete contents.
  bool ok = WriteAll(fd, FormatSoundSettings(options)) && fsync(fd) == 0;
  // The close and unlink calls that follow may overwrite errno; the first failure's reason is kept
  // for the message.
  int savedErrno = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  // Until this succeeds the old settings stay in place, and a reader sees either the old file or
  // the complete new one.
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    *error = "cannot write " + path + ": " + std::strerror(savedErrno);
    return false;
  }
  // The rename itself reaches the disk with the directory.
  int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure to open or flush the directory is not reported, since the new file is already in
  // place.
  if (directoryFd >= 0) {
    fsync(directoryFd);
    close(directoryFd);
  }
  return true;
}
