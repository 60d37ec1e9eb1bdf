// SDL audio: the device's callback drains a ring of mixed ticks, and a tick
// thread paced by the device's own clock keeps the ring a few ticks ahead.
//
// Timing. The thread raises the next timer tick when the frames mixed so
// far would last less than kLeadTicks ticks plus one device buffer beyond
// what the device has played, as DeviceClock estimates it between
// requests. The ticks are therefore evenly spaced on the device's clock
// (100 per second of audio, whatever the wall clock says), the ring never
// runs dry unless the process stalls, and picture and sound cannot drift
// apart over the show. A mixed tick is heard about LatencyTicks() ticks
// after it was mixed (device buffer plus kLeadTicks, about 40 ms at 48 kHz);
// the sound system delays the player status by as much, so that a row
// shows on screen when it is heard (give or take half a tick, plus any
// latency of the system's own mixer, which SDL does not report).
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/steady_clock.h"
#include "platform/timer_interrupt.h"
#include "sound/device_clock.h"
#include "sound/output_controls.h"
#include "sound/sound_output.h"

namespace {

constexpr int kLeadTicks = 2;
constexpr int kRingFrames = 1 << 14;  // 340 ms at 48 kHz

class SdlSoundOutput : public SoundOutput {
 public:
  SdlSoundOutput(int rate, int channels) : rate_(rate), channels_(channels), clock_(rate) {
    ring_.assign(static_cast<size_t>(kRingFrames * channels), 0);
  }
  ~SdlSoundOutput() override {
    StopTickSource();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(const std::string& deviceName, std::string& whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      whyNot = SDL_GetError();
      return false;
    }
    audioInitialised_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = rate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels_);
    wanted.samples = static_cast<Uint16>(rate_ > 24000 ? 1024 : 512);
    wanted.callback = &SdlSoundOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(deviceName.empty() ? nullptr : deviceName.c_str(), 0, &wanted, &obtained, 0);
    if (device_ == 0) {
      whyNot = SDL_GetError();
      return false;
    }
    bufferFrames_ = obtained.samples;
    name_ = deviceName.empty() ? std::string("Default device (") + SDL_GetCurrentAudioDriver() + ")" : deviceName;
    return true;
  }

  void StartTickSource() override {
    if (running_.exchange(true)) return;
    thread_ = std::thread([this] { Run(); });
  }

  void StopTickSource() override {
    running_.store(false);
    if (thread_.joinable()) thread_.join();
    if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
  }

  // On the tick thread: into the ring, or dropped when it is full.
  // Before the device plays (a start part-way: the host mixes the show up to
  // its starting instant), only the newest lead of it is kept, the part a
  // whole run would still have queued at that instant.
  void WriteTick(const int16_t* samples, int frames) override {
    uint64_t write = written_.load(std::memory_order_relaxed);
    uint64_t read = read_.load(std::memory_order_acquire);
    if (!deviceStarted_.load(std::memory_order_acquire)) {
      uint64_t keep = static_cast<uint64_t>(LeadFrames() + frames);
      if (write + static_cast<uint64_t>(frames) - read > keep) {
        read = write + static_cast<uint64_t>(frames) - keep;
        read_.store(read, std::memory_order_release);
      }
    }
    if (write - read + static_cast<uint64_t>(frames) > kRingFrames) return;
    for (int k = 0; k < frames; ++k) {
      size_t at = static_cast<size_t>((write + static_cast<uint64_t>(k)) % kRingFrames) * static_cast<size_t>(channels_);
      std::memcpy(&ring_[at], samples + k * channels_, sizeof(int16_t) * static_cast<size_t>(channels_));
    }
    written_.store(write + static_cast<uint64_t>(frames), std::memory_order_release);
  }

  int LatencyTicks() const override {
    int tickFrames = rate_ / 100;
    return (static_cast<int>(bufferFrames_) + kLeadTicks * tickFrames + tickFrames / 2) / tickFrames;
  }

  std::string Describe() const override { return name_; }

 private:
  static void SDLCALL Callback(void* self, Uint8* stream, int length) {
    static_cast<SdlSoundOutput*>(self)->Fill(reinterpret_cast<int16_t*>(stream), length);
  }

  // On SDL's audio thread: what the ring holds, silence for the rest.
  void Fill(int16_t* out, int length) {
    int frames = length / static_cast<int>(sizeof(int16_t)) / channels_;
    uint64_t read = read_.load(std::memory_order_relaxed);
    uint64_t available = written_.load(std::memory_order_acquire) - read;
    int take = static_cast<int>(std::min<uint64_t>(available, static_cast<uint64_t>(frames)));
    for (int k = 0; k < take; ++k) {
      size_t at = static_cast<size_t>((read + static_cast<uint64_t>(k)) % kRingFrames) * static_cast<size_t>(channels_);
      std::memcpy(out + k * channels_, &ring_[at], sizeof(int16_t) * static_cast<size_t>(channels_));
    }
    std::memset(out + take * channels_, 0, sizeof(int16_t) * static_cast<size_t>((frames - take) * channels_));
    ApplyOutputGain(out, take * channels_);
    read_.store(read + static_cast<uint64_t>(take), std::memory_order_release);
    std::lock_guard<std::mutex> lock(clockMutex_);
    clock_.NoteRequest(static_cast<uint32_t>(frames), SteadyNanoseconds());
  }

  // Frames of tick number `tick` (rate / 100 on average, exactly).
  int64_t FramesBefore(uint64_t tick) const { return static_cast<int64_t>(tick * static_cast<uint64_t>(rate_) / 100); }

  // One device buffer and kLeadTicks ticks: how far mixing runs ahead.
  int64_t LeadFrames() const { return static_cast<int64_t>(bufferFrames_) + kLeadTicks * rate_ / 100; }

  void Run() {
    const int64_t lead = LeadFrames();
    // Held (a start part-way): the host raises the ticks until its starting
    // instant, and the ring then holds the lead it mixed last.
    while (running_.load() && !WaitForTickSourceRelease(std::chrono::steady_clock::now() + std::chrono::milliseconds(10))) {
    }
    if (!running_.load()) return;
    uint64_t ticks = 0;
    const int64_t queued = static_cast<int64_t>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
    while (FramesBefore(ticks) < queued) ++ticks;
    // Fill the ring before the device starts.
    while (FramesBefore(ticks) < lead) {
      RaiseTimerInterrupt();
      ++ticks;
    }
    deviceStarted_.store(true, std::memory_order_release);
    SDL_PauseAudioDevice(device_, 0);
    uint64_t startNs = SteadyNanoseconds();
    while (running_.load()) {
      if (OutputPaused()) {
        HoldWhilePaused(startNs);
        continue;
      }
      uint64_t now = SteadyNanoseconds();
      bool due;
      uint64_t when;
      {
        std::lock_guard<std::mutex> lock(clockMutex_);
        if (clock_.Started()) {
          int64_t heard = clock_.HeardFrames(now);
          // After a stall (the process was stopped) the backlog is dropped
          // rather than played as a burst of ticks.
          if (heard + lead - FramesBefore(ticks) > 20 * rate_ / 100) {
            while (FramesBefore(ticks) < heard) ++ticks;
          }
          due = FramesBefore(ticks) < heard + lead;
          when = clock_.TimeWhenHeard(FramesBefore(ticks) - lead, now);
        } else {
          // A device that has not asked for audio yet: its nominal rate from
          // the moment it was started, so that the music never waits for it.
          int64_t heard = static_cast<int64_t>(static_cast<double>(now - startNs) * 1e-9 * rate_) -
                          static_cast<int64_t>(bufferFrames_);
          due = FramesBefore(ticks) < heard + lead;
          when = now + 1'000'000;
        }
      }
      if (due) {
        RaiseTimerInterrupt();
        ++ticks;
        continue;
      }
      // Wake when the next tick is due, or soon anyway to follow the device;
      // an absolute sleep, so that being preempted on the way adds nothing.
      // A late wake-up raises every tick that fell due in the meantime.
      uint64_t latest = now + 5'000'000;
      SleepUntilSteady(std::min(when, latest));
    }
  }

  // No ticks and the device held while the player is paused; what the ring
  // holds plays on resume. The device clock and the nominal start move by
  // the pause, so the schedule goes on as if no time had passed.
  void HoldWhilePaused(uint64_t& startNs) {
    SDL_PauseAudioDevice(device_, 1);
    uint64_t pausedAt = SteadyNanoseconds();
    while (OutputPaused() && running_.load()) SleepUntilSteady(SteadyNanoseconds() + 5'000'000);
    uint64_t held = SteadyNanoseconds() - pausedAt;
    {
      std::lock_guard<std::mutex> lock(clockMutex_);
      clock_.Shift(held);
    }
    startNs += held;
    if (running_.load()) SDL_PauseAudioDevice(device_, 0);
  }

  int rate_;
  int channels_;
  bool audioInitialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  Uint16 bufferFrames_ = 1024;
  std::string name_;
  std::vector<int16_t> ring_;
  std::atomic<uint64_t> written_{0};
  std::atomic<uint64_t> read_{0};
  std::mutex clockMutex_;
  DeviceClock clock_;
  std::atomic<bool> running_{false};
  std::atomic<bool> deviceStarted_{false};
  std::thread thread_;
};

}  // namespace

// Opens SDL audio, or says why it could not.
std::unique_ptr<SoundOutput> MakeSdlSoundOutput(const SoundOptions& options, std::string& whyNot) {
  auto output = std::make_unique<SdlSoundOutput>(options.mixRate, options.stereo ? 2 : 1);
  if (!output->Open(options.sdlDeviceName, whyNot)) return nullptr;
  return output;
}

std::vector<SdlAudioDevice> ListSdlAudioDevices(std::string& whyNot) {
  std::vector<SdlAudioDevice> devices;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    whyNot = SDL_GetError();
    return devices;
  }
  // A driver can start without any device behind it (ALSA without a sound
  // card): only opening the default device tells.
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = [](void*, Uint8* stream, int length) { std::memset(stream, 0, static_cast<size_t>(length)); };
  SDL_AudioSpec obtained{};
  SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (probe == 0) {
    whyNot = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return devices;
  }
  SDL_CloseAudioDevice(probe);
  int count = SDL_GetNumAudioDevices(0);
  devices.push_back({std::string("Default device (") + SDL_GetCurrentAudioDriver() + ")", ""});
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 0);
    if (name != nullptr) devices.push_back({name, name});
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return devices;
}
