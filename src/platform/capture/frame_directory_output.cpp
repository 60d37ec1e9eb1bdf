// PNG frames and a WAV file in a directory, written privately and then put
// in place.
#include "platform/capture/frame_directory_output.h"

#include <fcntl.h>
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

// Takes a capture's frames and sound, writes them into a hidden private directory and moves the
// result to OUT once it is complete. Start opens the directories, the WAV file and, for more than
// one thread, the worker pool; the write calls then number the frames and encode them on the spot
// or fill a job slot for a worker. Finish drains the pool, closes the WAV file and publishes,
// while Abort throws the private directory away. The first failure is kept in failed_ and error_,
// and every later write is refused. Workers touch only their own job and DisplayFrame; the rest
// belongs to the calling thread.
constexpr const char* kAudioName = "audio.wav";

// The path without trailing slashes ('/' stays).
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Resetting the descriptor to -1 lets the cleanup paths overlap: a second call on the same one
// does nothing.
void CloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

}  // namespace

// Pads to at least five digits: 7 gives frame-00007.png and 100000 gives frame-100000.png. The
// buffer holds even a 20-digit index, which needs 31 bytes with the terminator.
std::string FrameDirectoryOutput::FrameName(uint64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05llu.png", static_cast<unsigned long long>(index));
  return name;
}

// An open privateFd_ means the capture was neither published nor aborted, so it is discarded.
// placeFd_ is closed after that because Abort removes the private directory through it.
FrameDirectoryOutput::~FrameDirectoryOutput() {
  if (privateFd_ >= 0) Abort();
  pool_.Stop();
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
  // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives the
  // mode 0755, which Publish applies when OUT is a new directory.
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
    // A duplicate, so that placeFd_ and outFd_ can each be closed on their own although both name
    // OUT.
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
  // Has to come before this capture makes its own hidden directory in the same place.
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
  // With one thread the pool stays stopped, and the write calls encode on the calling thread.
  // jobs_ and workerFrames_ get their final size before the pool starts, since workers index into
  // them without a lock.
  if (threads > 1) {
    // Twice as many frames on their way as workers; the RGB ones within
    // kFramePoolBytes (a display copy is small and counts for nothing).
    jobs_.resize(2 * static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) workerFrames_.push_back(std::make_unique<DisplayFrame>(width_, height_));
    // For 8 threads the ring has 16 slots. Frames of 640x480 take 921600 bytes each, so all 16 fit
    // under the cap; at 3840x2160 a frame takes 24883200 bytes and only 10 fit.
    pool_.Start(threads, jobs_.size(), kFramePoolBytes,
                [this](int worker, size_t slot, std::string* failure) { return EncodeJob(worker, slot, failure); });
  }
  return true;
}

// Several workers run this at once. They share only the directory descriptor and members that stay
// fixed after Start, and each frame index has its own file name.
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
  // close can report a write error that came late, so its result counts too. It runs even after a
  // failed encode, but then the earlier message is kept.
  if (close(fd) != 0 && ok) {
    *error = "cannot write " + shown + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

bool FrameDirectoryOutput::EncodeJob(int worker, size_t slot, std::string* error) {
  Job& job = jobs_[slot];
  // One DisplayFrame per worker, so loading a display here cannot disturb a frame that another
  // worker is encoding.
  DisplayFrame* frame = workerFrames_[static_cast<size_t>(worker)].get();
  if (job.fromDisplay) frame->Load(*job.display);
  const bool ok = WriteFrameFile(job.fromDisplay ? nullptr : job.rgb.data(), frame, job.index, error);
  // An idle job keeps no picture.
  std::vector<uint8_t>().swap(job.rgb);
  return ok;
}

// Copies the pool's error only when no earlier failure was noted. It reports on the pool alone:
// with failed_ set by something else it still returns true, so callers test failed_ themselves.
bool FrameDirectoryOutput::WorkersFine() {
  if (!pool_.Failed()) return true;
  if (!failed_) error_ = pool_.Error();
  failed_ = true;
  return false;
}

// The next numbered frame: encoded here, or copied for a worker.
bool FrameDirectoryOutput::WriteFrame(const uint8_t* rgb) {
  if (!pool_.Running()) {
    if (failed_) return false;
    if (!WriteFrameFile(rgb, nullptr, frames_, &error_)) {
      failed_ = true;
      return false;
    }
    // Counted only after the file is written; with workers the count rises when the job is
    // submitted.
    ++frames_;
    return true;
  }
  const size_t bytes = 3 * static_cast<size_t>(width_) * static_cast<size_t>(height_);
  size_t slot = 0;
  // Reserve blocks while the ring or the byte cap is full, which slows the caller to the workers'
  // pace. No collect callback is needed, as each job has already written its own file.
  if (failed_ || !pool_.Reserve(bytes, nullptr, &slot)) {
    WorkersFine();
    return false;
  }
  Job& job = jobs_[slot];
  // A copy, because the worker reads the pixels after this call has returned. The job must be
  // filled completely before Submit, which lets a worker take it.
  job.rgb.assign(rgb, rgb + bytes);
  job.fromDisplay = false;
  job.index = frames_++;
  pool_.Submit();
  return true;
}

// The next numbered frame, made from the display here or by a worker.
bool FrameDirectoryOutput::WriteDisplay(const VgaState& vga) {
  if (!pool_.Running()) {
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
  // Reserves 0 bytes, so display copies add nothing to the held total.
  if (failed_ || !pool_.Reserve(0, nullptr, &slot)) {
    WorkersFine();
    return false;
  }
  Job& job = jobs_[slot];
  // The copy stays with the slot and is reused by later frames, unlike the RGB buffer, which
  // EncodeJob releases.
  if (job.display == nullptr) job.display = std::make_unique<DisplayCopy>();
  job.display->Take(vga);
  job.fromDisplay = true;
  job.index = frames_++;
  pool_.Submit();
  return true;
}

// Samples on to the WAV file.
bool FrameDirectoryOutput::WriteAudio(const int16_t* samples, int frames) {
  // Sound is written on the calling thread, but a failed worker stops it as well.
  if (failed_ || !WorkersFine()) return false;
  if (!wav_.Write(samples, frames)) {
    NoteFailure("cannot write " + directory_ + "/" + kAudioName + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

void FrameDirectoryOutput::NoteFailure(const std::string& message) {
  if (!failed_) error_ = message;
  failed_ = true;
}

// Moves the complete capture to OUT.
bool FrameDirectoryOutput::Publish(std::string* error) {
  if (outFd_ < 0) {
    // Done before the rename, so that OUT appears with its final permissions instead of the
    // private 0700.
    fchmod(privateFd_, directoryMode_);
    // RENAME_NOREPLACE makes this fail if something called OUT has appeared since Start.
    if (renameat2(placeFd_, privateName_.c_str(), placeFd_, outName_.c_str(), RENAME_NOREPLACE) != 0) {
      *error = "cannot make the directory " + directory_ + ": " + std::strerror(errno);
      return false;
    }
    // An empty name and a closed descriptor tell Abort and the destructor that nothing is left to
    // remove.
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
  // With 6 frames over an earlier 10, this replaces 0 to 5; the loop after it removes 6 to 9 and
  // ends at the first name it cannot unlink.
  for (uint64_t index = 0; index < frames_; ++index) {
    if (!move(FrameName(index))) return false;
  }
  // An earlier, longer capture's frames that follow this one's last.
  for (uint64_t index = frames_; unlinkat(outFd_, FrameName(index).c_str(), 0) == 0; ++index) {
  }
  // Works only on an empty directory, which it is once the sound and all frames have moved out.
  unlinkat(outFd_, privateName_.c_str(), AT_REMOVEDIR);
  privateName_.clear();
  CloseFd(&privateFd_);
  return true;
}

// Waits for the last frames, completes the WAV file and puts it all in place.
bool FrameDirectoryOutput::Finish(std::string* error) {
  // Must precede Stop, which drops jobs still queued. Without workers the ring is empty and this
  // returns at once.
  bool written = !failed_ && pool_.CollectAll(nullptr);
  pool_.Stop();
  if (!written || !WorkersFine()) {
    *error = error_;
    Abort();
    return false;
  }
  if (!wav_.Close(error)) {
    Abort();
    return false;
  }
  // The last check before Publish, so a signal found here ends the capture before any file has
  // moved to OUT.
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
  // The workers are joined first, otherwise one could still create a file while the directory is
  // being emptied.
  pool_.Stop();
  wav_.Abandon();
  if (privateFd_ >= 0) {
    RemoveFilesIn(privateFd_);
    if (!privateName_.empty()) unlinkat(placeFd_, privateName_.c_str(), AT_REMOVEDIR);
  }
  privateName_.clear();
  CloseFd(&privateFd_);
}
