// Feeding ffmpeg through two pipes.
#include "platform/capture/ffmpeg_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"

namespace {

// A stream may run this far ahead of ffmpeg before the capture waits for it.
constexpr size_t kPendingLimit = 8u << 20;
constexpr int kVideoFd = 3;
constexpr int kAudioFd = 4;

// ffmpeg's name for the output's container.
const char* ContainerName(CaptureFormat format) {
  switch (format) {
    case CaptureFormat::kMkv: return "matroska";
    case CaptureFormat::kWebm: return "webm";
    default: return "mp4";
  }
}

// The directory part of a path ('.' when there is none).
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The last part of a path.
std::string BaseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

std::vector<std::string> FfmpegArguments(const CaptureOptions& options,
                                         const std::string& outputPath) {
  const std::string size =
      std::to_string(CaptureFrameWidth(options)) + "x" + std::to_string(CaptureFrameHeight(options));
  std::vector<std::string> arguments = {
      "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
      // The inputs are raw with every parameter given: no probing, which
      // would read seconds of one pipe before the other is read at all.
      "-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0",
      "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", size,
      "-framerate", std::to_string(options.fps), "-i", "pipe:" + std::to_string(kVideoFd),
      "-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0",
      "-f", "s16le", "-ar", std::to_string(options.audioRate),
      "-ac", "2", "-i", "pipe:" + std::to_string(kAudioFd),
      "-map", "0:v:0", "-map", "1:a:0",
      "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
      "-threads", "1", "-filter_threads", "1"};
  if (options.format == CaptureFormat::kWebm) {
    arguments.insert(arguments.end(),
                     {"-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "0", "-deadline", "good",
                      "-cpu-used", "4", "-row-mt", "0", "-pix_fmt", "yuv420p",
                      "-c:a", "libopus", "-b:a", "160k"});
  } else {
    arguments.insert(arguments.end(),
                     {"-vf", "scale=out_color_matrix=bt709:flags=neighbor+accurate_rnd+bitexact,"
                             "format=yuv420p",
                      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                      "-c:v", "libx264", "-preset", "fast", "-crf", "18"});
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
  if (child_ > 0 || !temporary_.empty()) Abort();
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
  frameBytes_ = 3 * static_cast<size_t>(CaptureFrameWidth(options)) *
                static_cast<size_t>(CaptureFrameHeight(options));
  temporary_ = DirectoryOf(output_) + "/.oxlin-capture-" + std::to_string(getpid()) + "-" +
               BaseNameOf(output_);
  int claim = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (claim < 0) {
    *error = "cannot write " + output_ + ": " + std::strerror(errno);
    temporary_.clear();
    return false;
  }
  close(claim);

  std::vector<std::string> arguments = FfmpegArguments(options, temporary_);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ffmpeg.c_str()));
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int videoPipe[2];
  int audioPipe[2];
  int execReport[2];  // closed by a successful exec; carries errno otherwise
  if (pipe2(videoPipe, O_CLOEXEC) != 0) {
    *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
    Abort();
    return false;
  }
  if (pipe2(audioPipe, O_CLOEXEC) != 0 || pipe2(execReport, O_CLOEXEC) != 0) {
    *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
    close(videoPipe[0]);
    close(videoPipe[1]);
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
        error_ = "ffmpeg stopped reading (" + std::string(std::strerror(errno)) + ")";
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
        // Waiting on ffmpeg is one of the capture's idle points.
        ServicePendingSignal();
        continue;
      }
      failed_ = true;
      error_ = std::string("cannot feed ffmpeg: ") + std::strerror(errno);
      return false;
    }
  }
}

// One RGB24 frame to the video pipe.
bool FfmpegOutput::WriteFrame(const uint8_t* rgb) {
  if (!Queue(video_, rgb, frameBytes_)) return false;
  ++frames_;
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

// Waits for ffmpeg's end; its exit status, or -1 after a signal.
int FfmpegOutput::Reap() {
  if (child_ <= 0) return -1;
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sends the rest, lets ffmpeg finish the file, and puts it in place.
bool FfmpegOutput::Finish(std::string* error) {
  bool sent = !failed_ && Drain(0);
  CloseStreams();
  int status = Reap();
  if (!sent || status != 0) {
    *error = !sent ? error_
                   : (status < 0 ? std::string("ffmpeg was killed")
                                 : "ffmpeg failed (exit status " + std::to_string(status) + ")");
    Abort();
    return false;
  }
  if (std::rename(temporary_.c_str(), output_.c_str()) != 0) {
    *error = "cannot write " + output_ + ": " + std::strerror(errno);
    Abort();
    return false;
  }
  temporary_.clear();
  return true;
}

// Stops ffmpeg and removes its unfinished file.
void FfmpegOutput::Abort() {
  CloseStreams();
  if (child_ > 0) {
    kill(child_, SIGTERM);
    Reap();
  }
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}
