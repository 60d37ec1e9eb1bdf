// The tick sources of the native build: SDL audio (with SDL's dummy
// driver, which needs no sound card) paced by the device, and the wall
// clock of "No sound". Both must raise the timer interrupt on their own
// thread, keep the player going, and stop for good on close.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/timer_interrupt.h"
#include "sound/sound_system.h"
#include "sound_test_support.h"
#include "test_modules.h"

namespace {

// A host whose ticks come from the sound system's own thread.
class NativeLikeHost : public VirtualClockHost {
 public:
  bool DrivesTimerTicks() const override { return false; }
};

class NativeOutputTest : public SoundSystemFixture {
 protected:
  void SetUp() override {
    SoundSystemFixture::SetUp();
    SetHost(&native);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    SoundSystemFixture::TearDown();
    unsetenv("SDL_AUDIODRIVER");
  }

  // Waits (wall clock) until the status row reaches `row`, up to 5 s.
  static bool WaitForRow(const PlayerStatus* status, int row) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (status->row.load() >= row) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  void PlaysAndStops(SoundOutputKind kind) {
    WriteModuleFile(VolumeEffectsModule());
    SoundOptions options;
    options.output = kind;
    SoundPresetOptions(options);
    SoundSetDefaults();
    SoundInitialise();
    ModuleHandle* module = SoundLoadModule("c:\\test.mod");
    SoundPlayModule(module, 0);
    PlayerStatus* status = nullptr;
    ASSERT_EQ(PlayerGetStatus(SoundCurrentPlayer(), &status), 0);
    EXPECT_TRUE(WaitForRow(status, 3)) << "the music does not move";
    SoundStopModule(module);
    SoundFreeModule(module);
    SoundClose();
    unsigned long ticks = TimerInterruptCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(TimerInterruptCount(), ticks) << "ticks after close";
  }

  NativeLikeHost native;
};

TEST_F(NativeOutputTest, SdlOutputTicksOnTheDevicesClock) { PlaysAndStops(SoundOutputKind::kSdl); }

TEST_F(NativeOutputTest, NoSoundTicksOnTheWallClock) { PlaysAndStops(SoundOutputKind::kNoSound); }

TEST_F(NativeOutputTest, ADeviceThatCannotBeOpenedFallsBackToNoSoundAndSaysWhy) {
  SoundOptions options;
  options.sdlDeviceName = "no such device";
  SoundPresetOptions(options);
  SoundSetDefaults();
  SoundInitialise();
  EXPECT_NE(TextRow(23).find("playing without sound"), std::string::npos) << TextRow(23);
  unsigned long ticks = TimerInterruptCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_GT(TimerInterruptCount(), ticks) << "no ticks without a device";
}

}  // namespace
