// PNG frames and a WAV file in a directory.
#include "platform/capture/frame_directory_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/capture/png_file.h"

namespace {

// The path without trailing slashes ('/' stays).
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// frame-NNNNN.png in the directory.
std::string FrameDirectoryOutput::FramePath(const std::string& directory, uint64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%05llu.png", static_cast<unsigned long long>(index));
  return directory + name;
}

// Makes the directory if needed and opens the audio file, so that an
// unwritable OUT is reported before the show starts.
bool FrameDirectoryOutput::Start(const std::string& directory, int width, int height,
                                 int sampleRate, std::string* error) {
  directory_ = WithoutTrailingSlashes(directory);
  width_ = width;
  height_ = height;
  struct stat info;
  if (stat(directory_.c_str(), &info) != 0) {
    if (mkdir(directory_.c_str(), 0777) != 0) {
      *error = "cannot make the directory " + directory_ + ": " + std::strerror(errno);
      return false;
    }
    madeDirectory_ = true;
  } else if (!S_ISDIR(info.st_mode)) {
    *error = directory_ + " is not a directory";
    return false;
  }
  if (!wav_.Open(directory_ + "/audio.wav.part", sampleRate, error)) {
    if (madeDirectory_) rmdir(directory_.c_str());
    return false;
  }
  return true;
}

// The next numbered PNG frame.
bool FrameDirectoryOutput::WriteFrame(const uint8_t* rgb) {
  if (failed_) return false;
  if (!WritePngFile(FramePath(directory_, frames_), rgb, width_, height_, &error_)) {
    failed_ = true;
    return false;
  }
  ++frames_;
  return true;
}

// Samples on to the WAV file.
bool FrameDirectoryOutput::WriteAudio(const int16_t* samples, int frames) {
  if (failed_) return false;
  if (!wav_.Write(samples, frames)) {
    failed_ = true;
    error_ = "cannot write " + directory_ + "/audio.wav: " + std::strerror(errno);
    return false;
  }
  return true;
}

// Completes the WAV file, puts it in place, and drops stale frames that
// follow the last one of this capture.
bool FrameDirectoryOutput::Finish(std::string* error) {
  if (failed_) {
    *error = error_;
    Abort();
    return false;
  }
  std::string partial = directory_ + "/audio.wav.part";
  if (!wav_.Close(error)) {
    Abort();
    return false;
  }
  if (std::rename(partial.c_str(), (directory_ + "/audio.wav").c_str()) != 0) {
    *error = "cannot write " + directory_ + "/audio.wav: " + std::strerror(errno);
    Abort();
    return false;
  }
  for (uint64_t index = frames_; unlink(FramePath(directory_, index).c_str()) == 0; ++index) {
  }
  return true;
}

// Removes this capture's files (and the directory if it was made here).
void FrameDirectoryOutput::Abort() {
  wav_.Abandon();
  unlink((directory_ + "/audio.wav.part").c_str());
  for (uint64_t index = 0; index <= frames_; ++index) unlink(FramePath(directory_, index).c_str());
  frames_ = 0;
  if (madeDirectory_) rmdir(directory_.c_str());
}
