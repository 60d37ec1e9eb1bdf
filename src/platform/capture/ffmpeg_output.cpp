// Feeding ffmpeg through two pipes.
#include "platform/capture/ffmpeg_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"

namespace {

// A stream may run this far ahead of ffmpeg before the capture waits for it.
constexpr size_t kPendingLimit = 8u << 20;
// What the frames on their way to ffmpeg may hold together.
constexpr size_t kConversionPoolBytes = size_t{256} << 20;
constexpr int kVideoFd = 3;
constexpr int kAudioFd = 4;
constexpr int kOutputFd = 5;
// How long a failed write waits for ffmpeg's own end, to say why it stopped.
constexpr int kEndWaitMilliseconds = 2000;

// ffmpeg's name for the output's container.
const char* ContainerName(CaptureFormat format) {
  switch (format) {
    case CaptureFormat::kMkv: return "matroska";
    case CaptureFormat::kWebm: return "webm";
    default: return "mp4";
  }
}

// Moves `fd` to a number above the ones the child hands out, close-on-exec.
int MoveHigh(int fd) {
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return moved;
}

}  // namespace

// Looks through $PATH as a shell would, without running one.
std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    // An empty entry means the current directory.
    const std::string directory = end > start ? directories.substr(start, end - start) : ".";
    std::string candidate = directory + "/" + name;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

std::string FfmpegOutputName() { return "/dev/fd/" + std::to_string(kOutputFd); }

std::vector<std::string> FfmpegArguments(const CaptureOptions& options,
                                         const std::string& outputPath) {
  const std::string threads = std::to_string(options.threads);
  const std::string size =
      std::to_string(CaptureFrameWidth(options)) + "x" + std::to_string(CaptureFrameHeight(options));
  std::vector<std::string> arguments = {
      "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
      // The inputs are raw with every parameter given: no probing, which
      // would read seconds of one pipe before the other is read at all.
      "-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0",
      "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size", size,
      "-framerate", std::to_string(options.fps), "-i", "pipe:" + std::to_string(kVideoFd),
      "-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0",
      "-f", "s16le", "-ar", std::to_string(options.audioRate),
      "-ac", "2", "-i", "pipe:" + std::to_string(kAudioFd),
      "-map", "0:v:0", "-map", "1:a:0",
      "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
      "-threads", threads, "-filter_threads", "1",
      // The frames arrive in the encoders' own format: nothing is converted.
      "-color_range", "tv", "-colorspace", "bt709", "-color_primaries", "bt709",
      "-color_trc", "bt709"};
  if (options.format == CaptureFormat::kWebm) {
    // Row threading gives the same bytes on every run for a fixed thread
    // count, and at 640 pixels wide (two tile columns) about 1.6 times the
    // speed of tile threads alone.
    arguments.insert(arguments.end(),
                     {"-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "0", "-deadline", "good",
                      "-cpu-used", "4", "-row-mt", "1", "-c:a", "libopus", "-b:a", "160k"});
  } else {
    // superfast at crf 17 against fast at crf 18, on the show's frames: at
    // least as close to the source in every plane (PSNR and SSIM), a quarter
    // of the encoding time, about a third more bytes.
    arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "superfast", "-crf", "17"});
    if (options.format == CaptureFormat::kMkv) {
      arguments.insert(arguments.end(), {"-c:a", "flac"});
    } else {
      arguments.insert(arguments.end(), {"-c:a", "aac", "-b:a", "192k"});
    }
  }
  arguments.insert(arguments.end(), {"-f", ContainerName(options.format), outputPath});
  return arguments;
}

// An output never finished is removed.
FfmpegOutput::~FfmpegOutput() {
  if (child_ > 0 || file_.Claimed()) Abort();
  pool_.Stop();
}

// Everything that can fail is tried before the show starts: ffmpeg on PATH,
// the temporary file in OUT's directory, the pipes, the exec.
bool FfmpegOutput::Start(const CaptureOptions& options, std::string* error) {
  // A dead encoder must show up as a failed write, not end the process.
  signal(SIGPIPE, SIG_IGN);
  std::string ffmpeg = FindOnPath("ffmpeg");
  if (ffmpeg.empty()) {
    *error = "ffmpeg not found on PATH; install it (Debian: apt-get install ffmpeg) or capture "
             "PNG frames into a directory (OUT/)";
    return false;
  }
  output_ = options.output;
  width_ = CaptureFrameWidth(options);
  height_ = CaptureFrameHeight(options);
  frameBytes_ = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3 / 2;
  if (!file_.Claim(output_, error)) return false;
  // ffmpeg gets the file we created, as an inherited descriptor: a name
  // could be swapped for a link before it opens it.
  int outputFd = fcntl(file_.Fd(), F_DUPFD_CLOEXEC, 10);
  if (outputFd < 0) {
    *error = "cannot write " + output_ + ": " + std::strerror(errno);
    Abort();
    return false;
  }

  std::vector<std::string> arguments = FfmpegArguments(options, FfmpegOutputName());
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ffmpeg.c_str()));
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int videoPipe[2];
  int audioPipe[2];
  int execReport[2];  // closed by a successful exec; carries errno otherwise
  if (pipe2(videoPipe, O_CLOEXEC) != 0) {
    *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
    close(outputFd);
    Abort();
    return false;
  }
  if (pipe2(audioPipe, O_CLOEXEC) != 0 || pipe2(execReport, O_CLOEXEC) != 0) {
    *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
    close(videoPipe[0]);
    close(videoPipe[1]);
    close(outputFd);
    Abort();
    return false;
  }
  // Every descriptor the child rearranges lies above the numbers it hands
  // out, so that no dup2 overwrites another's source.
  videoPipe[0] = MoveHigh(videoPipe[0]);
  audioPipe[0] = MoveHigh(audioPipe[0]);
  int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull >= 0) devNull = MoveHigh(devNull);

  pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    dup2(videoPipe[0], kVideoFd);
    dup2(audioPipe[0], kAudioFd);
    dup2(outputFd, kOutputFd);
    if (devNull >= 0) {
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
    }
    setpgid(0, 0);  // terminal signals go to the capture, which then stops ffmpeg
    signal(SIGPIPE, SIG_DFL);
    execv(argv[0], argv.data());
    int failure = errno;
    ssize_t ignored = write(execReport[1], &failure, sizeof failure);
    (void)ignored;
    _exit(127);
  }
  close(videoPipe[0]);
  close(audioPipe[0]);
  close(execReport[1]);
  close(outputFd);
  if (devNull >= 0) close(devNull);
  if (child < 0) {
    *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
    close(videoPipe[1]);
    close(audioPipe[1]);
    close(execReport[0]);
    Abort();
    return false;
  }
  child_ = child;
  video_.fd = videoPipe[1];
  audio_.fd = audioPipe[1];
  int execErrno = 0;
  ssize_t got = read(execReport[0], &execErrno, sizeof execErrno);
  close(execReport[0]);
  if (got == static_cast<ssize_t>(sizeof execErrno)) {
    *error = "cannot run " + ffmpeg + ": " + std::strerror(execErrno);
    Abort();
    return false;
  }
  for (int fd : {video_.fd, audio_.fd}) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETPIPE_SZ, 1 << 20);
  }
  if (options.threads > 1) {
    // Twice as many frames on their way as converters, within the bytes the
    // ring may hold: each slot keeps its display copy and YUV picture for
    // good, so the number of slots is the cap.
    size_t frames = std::min(2 * static_cast<size_t>(options.threads),
                             kConversionPoolBytes / (frameBytes_ + sizeof(DisplayCopy)));
    ring_.resize(std::max<size_t>(frames, 2));
    for (auto& conversion : ring_) {
      conversion = std::make_unique<Conversion>();
      conversion->yuv.resize(frameBytes_);
    }
    for (int i = 0; i < options.threads; ++i) {
      converterFrames_.push_back(std::make_unique<DisplayFrame>(width_, height_));
    }
    pool_.Start(options.threads, ring_.size(), kConversionPoolBytes,
                [this](int converter, size_t slot, std::string*) { return Convert(converter, slot); });
  }
  return true;
}

bool FfmpegOutput::Convert(int converter, size_t slot) {
  DisplayFrame& frame = *converterFrames_[static_cast<size_t>(converter)];
  Conversion& conversion = *ring_[slot];
  frame.Load(conversion.display);
  frame.Yuv420(conversion.yuv.data());
  return true;
}

bool FfmpegOutput::SendConverted(size_t slot) {
  if (!Queue(video_, ring_[slot]->yuv.data(), frameBytes_)) return false;
  ++frames_;
  return true;
}

// Appends to a stream's pending bytes and sends what the pipes take.
bool FfmpegOutput::Queue(Stream& stream, const void* data, size_t length) {
  if (failed_) return false;
  if (stream.written == stream.pending.size()) {
    stream.pending.clear();
    stream.written = 0;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  stream.pending.insert(stream.pending.end(), bytes, bytes + length);
  return Drain(kPendingLimit);
}

// Writes whatever each pipe takes; waits on both pipes together only while
// a stream is over the limit, so ffmpeg reading one input never stalls the
// other.
bool FfmpegOutput::Drain(size_t limit) {
  for (;;) {
    bool over = false;
    for (Stream* stream : {&video_, &audio_}) {
      while (stream->written < stream->pending.size()) {
        ssize_t sent = write(stream->fd, stream->pending.data() + stream->written,
                             stream->pending.size() - stream->written);
        if (sent > 0) {
          stream->written += static_cast<size_t>(sent);
          continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno == EAGAIN) break;
        failed_ = true;
        error_ = DescribeStop(errno);
        return false;
      }
      if (stream->written < stream->pending.size() &&
          stream->pending.size() - stream->written > limit) {
        over = true;
      }
      if (stream->written > (1u << 20) && stream->written * 2 > stream->pending.size()) {
        stream->pending.erase(stream->pending.begin(),
                              stream->pending.begin() + static_cast<std::ptrdiff_t>(stream->written));
        stream->written = 0;
      }
    }
    if (!over) return true;
    pollfd waits[2];
    nfds_t count = 0;
    for (Stream* stream : {&video_, &audio_}) {
      if (stream->written < stream->pending.size()) waits[count++] = {stream->fd, POLLOUT, 0};
    }
    if (poll(waits, count, -1) < 0) {
      if (errno == EINTR) {
        if (finishing_) {
          // The show's own clean-up has run: stop here and let the caller
          // die of the signal.
          signal_ = TakePendingSignal();
          if (signal_ != 0) {
            failed_ = true;
            error_ = "stopped by signal " + std::to_string(signal_);
            return false;
          }
        } else {
          // Waiting on ffmpeg is one of the capture's idle points.
          ServicePendingSignal();
        }
        continue;
      }
      failed_ = true;
      error_ = std::string("cannot feed ffmpeg: ") + std::strerror(errno);
      return false;
    }
  }
}

// One RGB24 frame, converted here, after the frames before it.
bool FfmpegOutput::WriteFrame(const uint8_t* rgb) {
  if (failed_ || !pool_.CollectAll([this](size_t slot) { return SendConverted(slot); })) return false;
  yuv_.resize(frameBytes_);
  RgbToYuv420(rgb, width_, height_, yuv_.data());
  if (!Queue(video_, yuv_.data(), frameBytes_)) return false;
  ++frames_;
  return true;
}

// The display's frame, converted here or by a converter.
bool FfmpegOutput::WriteDisplay(const VgaState& vga) {
  if (failed_) return false;
  if (!pool_.Running()) {
    if (frame_ == nullptr) {
      frame_ = std::make_unique<DisplayFrame>(width_, height_);
      copy_ = std::make_unique<DisplayCopy>();
      yuv_.resize(frameBytes_);
    }
    copy_->Take(vga);
    frame_->Load(*copy_);
    frame_->Yuv420(yuv_.data());
    if (!Queue(video_, yuv_.data(), frameBytes_)) return false;
    ++frames_;
    return true;
  }
  // Room in the ring: the frames converted so far are sent, and while the
  // ring is full the oldest once it is.
  size_t slot = 0;
  if (!pool_.Reserve(0, [this](size_t done) { return SendConverted(done); }, &slot)) return false;
  ring_[slot]->display.Take(vga);
  pool_.Submit();
  return true;
}

// Interleaved stereo samples to the audio pipe.
bool FfmpegOutput::WriteAudio(const int16_t* samples, int frames) {
  // The pipe carries s16le; this machine's int16_t is little-endian.
  return Queue(audio_, samples, 4 * static_cast<size_t>(frames));
}

// Closes both pipes (ffmpeg sees the end of its inputs).
void FfmpegOutput::CloseStreams() {
  for (Stream* stream : {&video_, &audio_}) {
    if (stream->fd >= 0) close(stream->fd);
    stream->fd = -1;
    stream->pending.clear();
    stream->written = 0;
  }
}

// ffmpeg's end in words: "exit status 3", "signal 9 (Killed)".
std::string DescribeWaitStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  }
  return "wait status " + std::to_string(status);
}

// A write to ffmpeg failed: say how ffmpeg ended, if it does so soon.
std::string FfmpegOutput::DescribeStop(int writeErrno) {
  for (int waited = 0; child_ > 0 && waited < kEndWaitMilliseconds; waited += 10) {
    int status = 0;
    pid_t done = waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      child_ = -1;
      return "ffmpeg failed (" + DescribeWaitStatus(status) + ")";
    }
    if (done < 0 && errno != EINTR) break;
    usleep(10'000);
  }
  return "ffmpeg stopped reading its input (" + std::string(std::strerror(writeErrno)) + ")";
}

// Waits for ffmpeg's end; false when a termination signal came first.
bool FfmpegOutput::Reap(int* status) {
  *status = 0;
  if (child_ <= 0) return true;
  while (waitpid(child_, status, 0) < 0) {
    if (errno != EINTR) {
      *status = -1;
      break;
    }
    if (finishing_) {
      signal_ = TakePendingSignal();
      if (signal_ != 0) return false;
    }
  }
  child_ = -1;
  return true;
}

// Sends the rest, lets ffmpeg finish the file, and puts it in place.
bool FfmpegOutput::Finish(std::string* error) {
  finishing_ = true;
  bool sent = !failed_ && pool_.CollectAll([this](size_t slot) { return SendConverted(slot); }) &&
              Drain(0);
  pool_.Stop();
  CloseStreams();
  int status = 0;
  bool reaped = child_ > 0 ? Reap(&status) : true;
  if (signal_ == 0) signal_ = TakePendingSignal();
  if (signal_ != 0) {
    *error = "stopped by signal " + std::to_string(signal_);
    Abort();
    return false;
  }
  if (!sent || !reaped || status != 0) {
    *error = !sent ? error_ : "ffmpeg failed (" + DescribeWaitStatus(status) + ")";
    Abort();
    return false;
  }
  if (!file_.Publish(error)) {
    Abort();
    return false;
  }
  return true;
}

// Stops ffmpeg and removes its unfinished file.
void FfmpegOutput::Abort() {
  pool_.Stop();
  CloseStreams();
  if (child_ > 0) {
    kill(child_, SIGTERM);
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
  file_.Abandon();
}
