// The configuration screen: what it shows, how the keys change it, and
// what Enter, Escape and a missing terminal leave for initialise.
#include <gtest/gtest.h>

#include <deque>

#include "platform/text_screen.h"
#include "sound/sound_settings.h"
#include "sound/sound_setup_screen.h"
#include "sound/sound_system.h"
#include "sound_test_support.h"

namespace {

// A virtual clock with a person at the keyboard.
class KeyboardHost : public VirtualClockHost {
 public:
  bool HasInteractiveTerminal() const override { return true; }
  // Hands out the scripted keys in order, then kTextKeyNone. The argument is ignored, so the call
  // does not wait; the scripts below therefore end in Enter or Escape, which close the screen.
  TextKey ReadTextKey(bool) override {
    if (keys.empty()) return kTextKeyNone;
    TextKey key = keys.front();
    keys.pop_front();
    return key;
  }
  std::deque<TextKey> keys;
};

class SetupScreenTest : public SoundSystemFixture {};

// Text memory holds two bytes for each cell, the character and then its attribute, row after row.
// With 80 columns, row 3, column 8 is at 2 * (3 * 80 + 8) = 496, and its attribute at 497.
uint8_t CharacterAt(int row, int column) { return TextMemory()[2 * (row * kTextColumns + column)]; }
uint8_t AttributeAt(int row, int column) { return TextMemory()[2 * (row * kTextColumns + column) + 1]; }

// Two devices and no sound.
std::vector<SetupScreen::Output> TwoDevices() {
  // The order matters: the arrow tests count their steps through this list, starting at the
  // default device.
  return {{"Default device (dummy)", "", false}, {"Speakers", "Speakers", false}, {"No sound", "", true}};
}

TEST_F(SetupScreenTest, DrawsTitleBoxesAndValuesAndLeavesTheLastRowBlank) {
  SetupScreen screen = MakeSetupScreen(TwoDevices(), SoundOptions{}, "No audio device here.");
  DrawSetupScreen(screen);
  EXPECT_NE(TextRow(0).find("oxlin sound setup"), std::string::npos);
  // These are box-drawing codes of code page 437. The outer box covers columns 8 to 71, which is
  // 64 columns, the same width a notice is wrapped to.
  EXPECT_EQ(CharacterAt(3, 8), 0xC9);   // double-line corner
  EXPECT_EQ(CharacterAt(3, 71), 0xBB);
  EXPECT_EQ(CharacterAt(11, 8), 0xC8);
  EXPECT_EQ(CharacterAt(13, 8), 0xDA);  // the keys box is single-lined
  // Column 5 lies left of the box, so this checks the backdrop. The attribute's upper four bits
  // are the background colour.
  EXPECT_EQ(AttributeAt(5, 5) >> 4, 1); // blue background
  // Rows 5 to 9 show the five fields in the order the Down key visits them: output, rate, mode,
  // interpolation and separation.
  EXPECT_NE(TextRow(5).find("Default device (dummy)"), std::string::npos);
  EXPECT_NE(TextRow(6).find("48000 Hz"), std::string::npos);
  EXPECT_NE(TextRow(7).find("Stereo"), std::string::npos);
  EXPECT_NE(TextRow(8).find("Band-limited"), std::string::npos);
  EXPECT_NE(TextRow(9).find("60 %"), std::string::npos);
  EXPECT_NE(TextRow(20).find("No audio device here."), std::string::npos);
  EXPECT_EQ(TextRow(24), std::string(80, ' '));
}

TEST_F(SetupScreenTest, ALongNoticeBreaksBetweenWordsOntoASecondRow) {
  const std::string notice =
      "No audio device (ALSA: Couldn't open audio device: No such file or directory): the music runs without "
      "sound.";
  DrawSetupScreen(MakeSetupScreen(TwoDevices(), SoundOptions{}, notice));
  std::string first = TextRow(20).substr(8, 64);
  std::string second = TextRow(21).substr(8, 64);
  // The first 63 characters end with "file". A space and "or" would make 66, more than the 64
  // columns, so "or" moves down and one blank fills the row.
  EXPECT_EQ(first, "No audio device (ALSA: Couldn't open audio device: No such file" + std::string(1, ' '));
  EXPECT_EQ(second.substr(0, 46), "or directory): the music runs without sound.  ");
}

TEST_F(SetupScreenTest, ArrowsMoveBetweenFieldsAndChangeTheirValues) {
  SetupScreen screen = MakeSetupScreen(TwoDevices(), SoundOptions{}, "");
  // Right picks "Speakers". Down and two Rights take the rate from 48000 over 44100 to 32000. Down
  // and Left give mono, Down and Left give linear, and Down with five Rights pushes the separation
  // from 60 to its limit.
  for (TextKey key : {kTextKeyRight, kTextKeyDown, kTextKeyRight, kTextKeyRight, kTextKeyDown, kTextKeyLeft,
                      kTextKeyDown, kTextKeyLeft, kTextKeyDown, kTextKeyRight, kTextKeyRight, kTextKeyRight,
                      kTextKeyRight, kTextKeyRight}) {
    ApplySetupKey(screen, key);
  }
  SoundOptions options;
  StoreSetupChoice(screen, options);
  EXPECT_EQ(options.output, SoundOutputKind::kSdl);
  EXPECT_EQ(options.sdlDeviceName, "Speakers");
  EXPECT_EQ(options.mixRate, 32000);
  EXPECT_FALSE(options.stereo);
  EXPECT_EQ(options.interpolation, SoundInterpolation::kLinear);
  EXPECT_EQ(options.stereoSeparationPercent, 100);  // held at the top
  // Four Ups lead from the separation, the fifth field, back to the output, the first.
  ApplySetupKey(screen, kTextKeyUp);
  ApplySetupKey(screen, kTextKeyUp);
  ApplySetupKey(screen, kTextKeyUp);
  ApplySetupKey(screen, kTextKeyUp);
  ApplySetupKey(screen, kTextKeyLeft);
  ApplySetupKey(screen, kTextKeyLeft);  // from "Speakers" round past the first to "No sound"
  StoreSetupChoice(screen, options);
  EXPECT_EQ(options.output, SoundOutputKind::kNoSound);
}

TEST_F(SetupScreenTest, EnterKeepsTheChoiceAndEscapeGoesBackToTheAutomaticOne) {
  KeyboardHost keyboard;
  SetHost(&keyboard);
  SoundSetDefaults();
  // Down reaches the rate and Right moves it from 48000 to 44100 before Enter accepts it.
  keyboard.keys = {kTextKeyDown, kTextKeyRight, kTextKeyEnter};
  EXPECT_TRUE(SoundConfigure());
  EXPECT_EQ(ActiveSoundOptions().mixRate, 44100);
  SoundSetDefaults();
  // Both the rate and the mode are changed before Escape, so the checks below show that each of
  // them falls back.
  keyboard.keys = {kTextKeyDown, kTextKeyRight, kTextKeyDown, kTextKeyRight, kTextKeyEscape};
  EXPECT_FALSE(SoundConfigure());
  EXPECT_EQ(ActiveSoundOptions().mixRate, 48000);
  EXPECT_TRUE(ActiveSoundOptions().stereo);
  EXPECT_NE(TextRow(6).find("48000 Hz"), std::string::npos);  // the screen shows what stays
  // `keyboard` is a local of this test, so the other host has to be back in place before it is
  // destroyed.
  SetHost(&host);
}

TEST_F(SetupScreenTest, WithoutATerminalTheScreenIsShownAndCountsAsCancelled) {
  SoundSetDefaults();
  // False is the same answer Escape gives, and the automatic options stay active.
  EXPECT_FALSE(SoundConfigure());
  EXPECT_NE(TextRow(0).find("oxlin sound setup"), std::string::npos);
  // A virtual clock offers no device: no sound.
  EXPECT_NE(TextRow(5).find("No sound"), std::string::npos);
  EXPECT_EQ(ActiveSoundOptions().output, SoundOutputKind::kNoSound);
}

TEST_F(SetupScreenTest, APresetSkipsTheScreen) {
  // Cleared first, so that a blank row 0 afterwards proves the screen was not drawn, rather than
  // showing what an earlier test left.
  TextScreenClear();
  SoundOptions options;
  options.mixRate = 22050;
  SoundPresetOptions(options);
  SoundSetDefaults();
  // Skipping the screen counts as a confirmed choice, so the result is true as after Enter.
  EXPECT_TRUE(SoundConfigure());
  EXPECT_EQ(TextRow(0), std::string(80, ' '));
  EXPECT_EQ(ActiveSoundOptions().mixRate, 22050);
}

// RecordConfirmed cannot reach a test's locals, so the list is global and each test using it must
// clear it first.
std::vector<SoundOptions> confirmedChoices;
void RecordConfirmed(const SoundOptions& options) { confirmedChoices.push_back(options); }

TEST_F(SetupScreenTest, APlayersChoiceIsTheAutomaticOneAndOnlyEnterHandsItOn) {
  KeyboardHost keyboard;
  SetHost(&keyboard);
  confirmedChoices.clear();
  SoundOptions saved;
  saved.mixRate = 22050;
  saved.stereoSeparationPercent = 30;
  // With true the screen is still shown, starting from the saved choice; the test after this one
  // passes false to skip it. The callback gets the options only on Enter.
  SoundSetPlayerChoice(saved, true, RecordConfirmed);
  SoundSetDefaults();
  EXPECT_EQ(ActiveSoundOptions().mixRate, 22050);
  keyboard.keys = {kTextKeyDown, kTextKeyRight, kTextKeyEnter};  // 22050 -> 16000
  EXPECT_TRUE(SoundConfigure());
  ASSERT_EQ(confirmedChoices.size(), 1u);
  EXPECT_EQ(confirmedChoices[0].mixRate, 16000);
  // A field the player did not touch is handed on with its saved value, not the default of 60.
  EXPECT_EQ(confirmedChoices[0].stereoSeparationPercent, 30);

  // Escape goes back to the player's choice and confirms nothing.
  SoundSetDefaults();
  keyboard.keys = {kTextKeyDown, kTextKeyRight, kTextKeyEscape};
  EXPECT_FALSE(SoundConfigure());
  EXPECT_EQ(ActiveSoundOptions().mixRate, 22050);
  // The one entry is still that of the Enter above.
  EXPECT_EQ(confirmedChoices.size(), 1u);
  SetHost(&host);
}

TEST_F(SetupScreenTest, APlayerWithItsSettingsSkipsTheScreen) {
  TextScreenClear();
  confirmedChoices.clear();
  SoundOptions saved;
  saved.mixRate = 11025;
  SoundSetPlayerChoice(saved, false, RecordConfirmed);
  SoundSetDefaults();
  EXPECT_TRUE(SoundConfigure());
  EXPECT_EQ(TextRow(0), std::string(80, ' '));
  EXPECT_EQ(ActiveSoundOptions().mixRate, 11025);
  // The choice came from the player's settings already, so there is nothing new to hand on,
  // although the result is true.
  EXPECT_TRUE(confirmedChoices.empty());
}

}  // namespace
