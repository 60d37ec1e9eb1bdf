// A fixture for tests of the sound system's operations: a virtual-clock
// host of its own, drive C, the timer vector empty, and everything closed
// and removed afterwards.
//
//   TEST_F(SoundSystemFixture, ...) { WriteModuleFile(bytes); SoundSetDefaults(); ... }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual_clock_host.h"
#include "sound/sound_options.h"

class SoundSystemFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes `bytes` to "c:\test.mod".
  void WriteModuleFile(const std::vector<uint8_t>& bytes);
  // Text row `row` of the text page, as characters.
  static std::string TextRow(int row);
  // Lets `milliseconds` of virtual time pass (firing the 10 ms ticks).
  void Advance(int milliseconds);

  VirtualClockHost host;
};

// Collects what the capture output hands over.
class RecordingSink : public AudioSink {
 public:
  void WriteAudio(const int16_t* samples, int frames, int channels) override;
  std::vector<int16_t> samples;
  std::vector<int> tickFrames;
  int channels = 0;
};
