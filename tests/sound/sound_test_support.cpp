// The sound-system fixture.
#include "sound_test_support.h"

#include "platform/dos_files.h"
#include "platform/text_screen.h"
#include "platform/timer_interrupt.h"
#include "sound/sound_system.h"

void SoundSystemFixture::SetUp() {
  SetHost(&host);
  SetTimerInterruptVector(nullptr);
  SoundClearPresetOptions();
  ASSERT_TRUE(DosDriveCreate());
}

void SoundSystemFixture::TearDown() {
  SoundClose();
  SoundClearPresetOptions();
  SetTimerInterruptVector(nullptr);
  DosDriveRemove();
  SetHost(nullptr);
}

void SoundSystemFixture::WriteModuleFile(const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(DosDriveCreate());
  int handle = DosCreate("c:\\test.mod");
  ASSERT_GE(handle, 0);
  ASSERT_EQ(DosWrite(handle, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
  DosClose(handle);
}

std::string SoundSystemFixture::TextRow(int row) {
  std::string text;
  for (int column = 0; column < kTextColumns; ++column) {
    text.push_back(static_cast<char>(TextMemory()[2 * (row * kTextColumns + column)]));
  }
  return text;
}

void SoundSystemFixture::Advance(int milliseconds) {
  host.IdleUntil(host.Now() + static_cast<uint64_t>(milliseconds) * 1'000'000);
}

void RecordingSink::WriteAudio(const int16_t* data, int frames, int channelCount) {
  channels = channelCount;
  tickFrames.push_back(frames);
  samples.insert(samples.end(), data, data + frames * channelCount);
}
