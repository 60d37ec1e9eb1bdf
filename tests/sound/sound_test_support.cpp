// The sound-system fixture.
#include "sound_test_support.h"

#include "platform/dos_files.h"
#include "platform/text_screen.h"
#include "platform/timer_interrupt.h"
#include "sound/sound_system.h"

// Our host, an empty vector, no preset, drive C.
void SoundSystemFixture::SetUp() {
  SetHost(&host);
  SetTimerInterruptVector(nullptr);
  SoundClearPresetOptions();
  ASSERT_TRUE(DosDriveCreate());
}

// Closes and removes everything the test left.
void SoundSystemFixture::TearDown() {
  SoundClose();
  SoundClearPresetOptions();
  SetTimerInterruptVector(nullptr);
  DosDriveRemove();
  SetHost(nullptr);
}

// Writes the module as the program's ExtractModule would.
void SoundSystemFixture::WriteModuleFile(const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(DosDriveCreate());
  int handle = DosCreate("c:\\test.mod");
  ASSERT_GE(handle, 0);
  ASSERT_EQ(DosWrite(handle, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
  DosClose(handle);
}

// The characters of one text row.
std::string SoundSystemFixture::TextRow(int row) {
  std::string text;
  for (int column = 0; column < kTextColumns; ++column) {
    text.push_back(static_cast<char>(TextMemory()[2 * (row * kTextColumns + column)]));
  }
  return text;
}

// Virtual time passes, firing the ticks on the way.
void SoundSystemFixture::Advance(int milliseconds) {
  host.IdleUntil(host.Now() + static_cast<uint64_t>(milliseconds) * 1'000'000);
}

// Keeps every tick's samples and size.
void RecordingSink::WriteAudio(const int16_t* data, int frames, int channelCount) {
  channels = channelCount;
  tickFrames.push_back(frames);
  samples.insert(samples.end(), data, data + frames * channelCount);
}
