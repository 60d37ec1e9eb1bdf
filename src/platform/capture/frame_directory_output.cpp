// PNG frames and a WAV file in a directory, written privately and then put
// in place.
#include "platform/capture/frame_directory_output.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/capture/output_claim.h"
#include "platform/capture/png_file.h"
#include "platform/host.h"

namespace {

constexpr const char* kAudioName = "audio.wav";

// The path without trailing slashes ('/' stays).
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void CloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

}  // namespace

std::string FrameDirectoryOutput::FrameName(uint64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05llu.png", static_cast<unsigned long long>(index));
  return name;
}

FrameDirectoryOutput::~FrameDirectoryOutput() {
  if (privateFd_ >= 0) Abort();
  StopWorkers();
  CloseFd(&placeFd_);
  CloseFd(&outFd_);
}

// Claims the private directory and the audio file, so that an unwritable
// OUT is reported before the show starts.
bool FrameDirectoryOutput::Start(const std::string& directory, int width, int height,
                                 int sampleRate, int threads, std::string* error) {
  directory_ = WithoutTrailingSlashes(directory);
  width_ = width;
  height_ = height;
  mode_t mask = umask(0);
  umask(mask);
  directoryMode_ = 0777 & ~mask;
  struct stat info;
  if (stat(directory_.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      *error = directory_ + " is not a directory";
      return false;
    }
    outFd_ = OpenOutputDirectory(directory_, error);
    if (outFd_ < 0) return false;
    placeFd_ = dup(outFd_);
  } else {
    std::string parent = DirectoryPart(directory_);
    std::string reason;
    placeFd_ = OpenOutputDirectory(parent, &reason);
    if (placeFd_ < 0) {
      *error = "cannot make the directory " + directory_ + ": " + std::strerror(errno);
      return false;
    }
    outName_ = LastPart(directory_);
  }
  RemoveStaleCaptureEntries(placeFd_);
  std::string reason;
  privateFd_ = CreateHiddenDirectory(placeFd_, LastPart(directory_), &privateName_, &reason);
  if (privateFd_ < 0) {
    *error = (outFd_ >= 0 ? "cannot write into " : "cannot make the directory ") + directory_ +
             ": " + reason;
    return false;
  }
  int audio = CreateExclusiveAt(privateFd_, kAudioName);
  if (audio < 0 || !wav_.Open(audio, directory_ + "/" + kAudioName, sampleRate, error)) {
    if (audio < 0) *error = "cannot write " + directory_ + "/" + kAudioName + ": " + std::strerror(errno);
    Abort();
    return false;
  }
  if (threads > 1) {
    jobs_.resize(2 * static_cast<size_t>(threads));
    for (size_t i = 0; i < jobs_.size(); ++i) freeJobs_.push_back(i);
    // The workers never take the termination signals: the main flow must
    // see them.
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, signalNumber);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  return true;
}

bool FrameDirectoryOutput::WriteFrameFile(const uint8_t* rgb, DisplayFrame* frame,
                                          uint64_t index, std::string* error) const {
  const std::string name = FrameName(index);
  const std::string shown = directory_ + "/" + name;
  int fd = CreateExclusiveAt(privateFd_, name);
  if (fd < 0) {
    *error = "cannot write " + shown + ": " + std::strerror(errno);
    return false;
  }
  bool ok = rgb != nullptr
                ? WritePngToFd(fd, shown, rgb, width_, height_, error)
                : WritePngRowsToFd(fd, shown, width_, height_,
                                   [frame](int y, uint8_t* pixels) { frame->RgbRow(y, pixels); },
                                   error);
  if (close(fd) != 0 && ok) {
    *error = "cannot write " + shown + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

// A worker: takes queued frames until told to stop.
void FrameDirectoryOutput::Work() {
  DisplayFrame frame(width_, height_);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    workReady_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;
    size_t slot = queued_.front();
    queued_.pop_front();
    ++busy_;
    lock.unlock();
    Job& job = jobs_[slot];
    std::string error;
    if (job.fromDisplay) frame.Load(*job.display);
    bool ok = WriteFrameFile(job.fromDisplay ? nullptr : job.rgb.data(), &frame, job.index, &error);
    const size_t held = job.rgb.size();
    // An idle job keeps no picture.
    std::vector<uint8_t>().swap(job.rgb);
    lock.lock();
    --busy_;
    heldBytes_ -= held;
    if (!ok && !failed_) {
      failed_ = true;
      error_ = error;
    }
    freeJobs_.push_back(slot);
    slotFree_.notify_all();
  }
}

// Waits for a free job and for room for `bytes` more (always room when
// nothing is held, so that any frame fits).
bool FrameDirectoryOutput::TakeFreeJob(size_t bytes, size_t* slot) {
  std::unique_lock<std::mutex> lock(mutex_);
  slotFree_.wait(lock, [&] {
    return failed_ || (!freeJobs_.empty() && (heldBytes_ == 0 || heldBytes_ + bytes <= kFramePoolBytes));
  });
  if (failed_) return false;
  *slot = freeJobs_.back();
  freeJobs_.pop_back();
  heldBytes_ += bytes;
  return true;
}

void FrameDirectoryOutput::QueueJob(size_t slot) {
  jobs_[slot].index = frames_++;
  std::lock_guard<std::mutex> lock(mutex_);
  queued_.push_back(slot);
  workReady_.notify_one();
}

// The next numbered frame: encoded here, or copied for a worker.
bool FrameDirectoryOutput::WriteFrame(const uint8_t* rgb) {
  if (workers_.empty()) {
    if (failed_) return false;
    if (!WriteFrameFile(rgb, nullptr, frames_, &error_)) {
      failed_ = true;
      return false;
    }
    ++frames_;
    return true;
  }
  const size_t bytes = 3 * static_cast<size_t>(width_) * static_cast<size_t>(height_);
  size_t slot = 0;
  if (!TakeFreeJob(bytes, &slot)) return false;
  Job& job = jobs_[slot];
  job.rgb.assign(rgb, rgb + bytes);
  job.fromDisplay = false;
  QueueJob(slot);
  return true;
}

// The next numbered frame, made from the display here or by a worker.
bool FrameDirectoryOutput::WriteDisplay(const VgaState& vga) {
  if (workers_.empty()) {
    if (failed_) return false;
    if (frame_ == nullptr) {
      frame_ = std::make_unique<DisplayFrame>(width_, height_);
      copy_ = std::make_unique<DisplayCopy>();
    }
    copy_->Take(vga);
    frame_->Load(*copy_);
    if (!WriteFrameFile(nullptr, frame_.get(), frames_, &error_)) {
      failed_ = true;
      return false;
    }
    ++frames_;
    return true;
  }
  size_t slot = 0;
  if (!TakeFreeJob(0, &slot)) return false;
  Job& job = jobs_[slot];
  if (job.display == nullptr) job.display = std::make_unique<DisplayCopy>();
  job.display->Take(vga);
  job.fromDisplay = true;
  QueueJob(slot);
  return true;
}

// Samples on to the WAV file.
bool FrameDirectoryOutput::WriteAudio(const int16_t* samples, int frames) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failed_) return false;
  }
  if (!wav_.Write(samples, frames)) {
    NoteFailure("cannot write " + directory_ + "/" + kAudioName + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

void FrameDirectoryOutput::NoteFailure(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!failed_) error_ = message;
  failed_ = true;
}

bool FrameDirectoryOutput::WaitForWorkers() {
  std::unique_lock<std::mutex> lock(mutex_);
  slotFree_.wait(lock, [this] { return queued_.empty() && busy_ == 0; });
  return !failed_;
}

void FrameDirectoryOutput::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queued_.clear();
  }
  workReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

// Moves the complete capture to OUT.
bool FrameDirectoryOutput::Publish(std::string* error) {
  if (outFd_ < 0) {
    fchmod(privateFd_, directoryMode_);
    if (renameat2(placeFd_, privateName_.c_str(), placeFd_, outName_.c_str(), RENAME_NOREPLACE) != 0) {
      *error = "cannot make the directory " + directory_ + ": " + std::strerror(errno);
      return false;
    }
    privateName_.clear();
    CloseFd(&privateFd_);
    return true;
  }
  auto move = [&](const std::string& name) {
    if (renameat(privateFd_, name.c_str(), outFd_, name.c_str()) == 0) return true;
    *error = "cannot write " + directory_ + "/" + name + ": " + std::strerror(errno);
    return false;
  };
  if (!move(kAudioName)) return false;
  for (uint64_t index = 0; index < frames_; ++index) {
    if (!move(FrameName(index))) return false;
  }
  // An earlier, longer capture's frames that follow this one's last.
  for (uint64_t index = frames_; unlinkat(outFd_, FrameName(index).c_str(), 0) == 0; ++index) {
  }
  unlinkat(outFd_, privateName_.c_str(), AT_REMOVEDIR);
  privateName_.clear();
  CloseFd(&privateFd_);
  return true;
}

// Waits for the last frames, completes the WAV file and puts it all in place.
bool FrameDirectoryOutput::Finish(std::string* error) {
  bool written = WaitForWorkers();
  StopWorkers();
  if (!written) {
    *error = error_;
    Abort();
    return false;
  }
  if (!wav_.Close(error)) {
    Abort();
    return false;
  }
  signal_ = TakePendingSignal();
  if (signal_ != 0) {
    *error = "stopped by signal " + std::to_string(signal_);
    Abort();
    return false;
  }
  if (!Publish(error)) {
    Abort();
    return false;
  }
  return true;
}

// Removes this capture's private directory and everything in it.
void FrameDirectoryOutput::Abort() {
  StopWorkers();
  wav_.Abandon();
  if (privateFd_ >= 0) {
    RemoveFilesIn(privateFd_);
    if (!privateName_.empty()) unlinkat(placeFd_, privateName_.c_str(), AT_REMOVEDIR);
  }
  privateName_.clear();
  CloseFd(&privateFd_);
}
