// A scene on the virtual clock: graphics mode, drive C with the scene's mesh
// file, the scripted song, the frame clock running, and a hook after every
// frame.
//
//   TEST_F(SceneTest, Something) {
//     SongFreezeAt(0, 40);
//     int frames = RunScene(SceneOxlin, [&](int frame) { ... state after `frame` ... });
//   }
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

#include "platform/virtual_clock_host.h"
#include "scripted_song.h"

// A virtual clock that reports every frame boundary (the end of NextFrame's
// wait) and hands the retrace waits to the scripted song.
class FrameHookHost : public VirtualClockHost {
 public:
  void IdleUntil(uint64_t deadline) override {
    ApplySongChangeForRetraceWait();
    VirtualClockHost::IdleUntil(deadline);
  }
  void FrameBoundary() override {
    ++boundaries;
    if (onBoundary) onBoundary();
  }
  int boundaries = 0;
  std::function<void()> onBoundary;
};

class SceneTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `scene` until it returns. `afterFrame(k)` sees the state that frame
  // k left (k = 0: the set-up's): it is called at the boundary of frame k + 1,
  // before that frame changes anything but the music sample and the frame
  // steps, and once more after the return for the last frame. A song change
  // made in it is sampled from frame k + 2 on (frame k + 1 has sampled already);
  // SongFreezeAtNextRetraceWait keeps frame k + 1's own polls on the old one.
  // Returns the number of frames.
  int RunScene(void (*scene)(), const std::function<void(int)>& afterFrame = nullptr);

  // Decodes the embedded mesh `name` into its mesh file, as the start-up does.
  static void ParkMesh(const char* name);

  FrameHookHost host_;
};

// Palette entry i of the DAC, or of a 768-byte palette.
std::array<uint8_t, 3> DacEntry(int i);
std::array<uint8_t, 3> PaletteEntry(const uint8_t* palette, int i);

// True when no pixel of video memory rows first..last, columns
// left..right, lies within low..high.
bool ScreenRegionLacks(int first, int last, int left, int right, uint8_t low, uint8_t high);
