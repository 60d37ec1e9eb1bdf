// Start targets: strict parsing, the scene hook, and the frame and audio
// time base a part-way start is measured on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/show_seek.h"
#include "platform/virtual_clock_host.h"

namespace {

// Takes start targets from text to a decision, with nanoseconds as the common unit.
// ParseSeekTarget gives a kind plus either an instant or a scene number. SeekTargetReached then
// compares an instant with the time passed to it, while a scene target depends on what
// ShowSceneBegins has announced so far. The remaining tests pin the rounding of printed times and
// of the conversions to frame slots and audio frames. The installed host and the current scene are
// global state, so the scene test resets both before it ends.
TEST(SeekTarget, TimesAndScenesAreReadExactly) {
  struct Case {
    const char* text;
    SeekKind kind;
    uint64_t nanoseconds;
    int scene;
  };
  // A time leaves the scene at -1 and a scene leaves the nanoseconds at 0, so the unused half of
  // the target is checked too. "0:05.25" is 5 s plus 0.25 s, 5,250,000,000 ns; the ninth decimal
  // is the finest step, exactly 1 ns.
  const Case cases[] = {
      {"60", SeekKind::kTime, 60'000'000'000, -1},
      {"0", SeekKind::kTime, 0, -1},
      {"90.5", SeekKind::kTime, 90'500'000'000, -1},
      {"0.000000001", SeekKind::kTime, 1, -1},
      {"1:30", SeekKind::kTime, 90'000'000'000, -1},
      {"0:05.25", SeekKind::kTime, 5'250'000'000, -1},
      {"2:00", SeekKind::kTime, 120'000'000'000, -1},
      {"oxlin", SeekKind::kScene, 0, 0},
      {"tunnel", SeekKind::kScene, 0, 4},
      {"sphere", SeekKind::kScene, 0, 6},
  };
  for (const Case& c : cases) {
    SeekTarget target;
    std::string error;
    ASSERT_TRUE(ParseSeekTarget(c.text, &target, &error)) << c.text << ": " << error;
    EXPECT_EQ(target.kind, c.kind) << c.text;
    EXPECT_EQ(target.nanoseconds, c.nanoseconds) << c.text;
    EXPECT_EQ(target.scene, c.scene) << c.text;
  }
}

TEST(SeekTarget, AnythingElseIsRefusedWithTheForms) {
  // Seconds after a colon need two digits below 60, and a decimal point needs digits on both
  // sides. 1440 minutes are 86,400 s, so "86400.5" and "1440:01" are just past one day and get the
  // message with the forms; "86400" itself parses and is refused below for the show's length
  // instead.
  for (const char* text : {"", "0x10", "1e2", "1e-300", "-5", "+5", " 5", "5 ", ".5", "5.",
                           "1:5", "1:60", "1::30", ":30", "1:30:00", "inf", "nan", "Mask",
                           "0.0000000001", "86400.5", "99999999999999999999", "1440:01"}) {
    SeekTarget target;
    std::string error;
    EXPECT_FALSE(ParseSeekTarget(text, &target, &error)) << '"' << text << '"';
    EXPECT_NE(error.find("1:30"), std::string::npos) << text;
  }
}

// The last instant of the show is a start; its end and anything later is
// not, and the reason names the show's length (which reads back as an
// instant of the last hundredth of a second).
TEST(SeekTarget, ATimeAtOrPastTheEndOfTheShowIsRefusedWithItsLength) {
  // Writes all nine decimals, zero-padded, so that kShowLength - 1 goes through text without
  // losing its last nanosecond.
  auto seconds = [](uint64_t nanoseconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%llu.%09llu",
                  static_cast<unsigned long long>(nanoseconds / 1'000'000'000),
                  static_cast<unsigned long long>(nanoseconds % 1'000'000'000));
    return std::string(text);
  };
  SeekTarget target;
  std::string error;
  ASSERT_TRUE(ParseSeekTarget(seconds(kShowLength - 1), &target, &error)) << error;
  EXPECT_EQ(target.nanoseconds, kShowLength - 1);
  for (const std::string& late : {seconds(kShowLength), std::string("2:16"), std::string("1440:00"),
                                  std::string("86400")}) {
    error.clear();
    EXPECT_FALSE(ParseSeekTarget(late, &target, &error)) << late;
    EXPECT_EQ(error, late + " is past the end of the show, which lasts " + ShowLengthText());
  }
  // This succeeds only because the printed length is cut below the real one: a text equal to
  // kShowLength would be refused like the first late case.
  ASSERT_TRUE(ParseSeekTarget(ShowLengthText(), &target, &error)) << ShowLengthText();
  EXPECT_LE(target.nanoseconds, kShowLength);
  EXPECT_GT(target.nanoseconds + 10'000'000, kShowLength);
  EXPECT_TRUE(ParseSeekTarget("sphere", &target, &error)) << "a scene always comes";
}

TEST(ShowTimeText, MinutesSecondsAndTheAskedDecimalsRoundedDown) {
  // Digits beyond the asked decimals are dropped: 135.549059 s prints as 2:15.54, and
  // 134.999999999 s stays 2:14.9 instead of becoming 2:15.0. Minutes do not carry into hours, so
  // 3600 s is 60:00.
  EXPECT_EQ(ShowTimeText(0, 2), "0:00.00");
  EXPECT_EQ(ShowTimeText(5'070'000'000, 2), "0:05.07");
  EXPECT_EQ(ShowTimeText(135'549'059'000, 2), "2:15.54");
  EXPECT_EQ(ShowTimeText(134'999'999'999, 1), "2:14.9");
  EXPECT_EQ(ShowTimeText(3'600'000'000'000, 3), "60:00.000");
}

// A host that sees the scene hook.
class SceneWatchingHost : public VirtualClockHost {
 public:
  void SceneBegins(int scene) override { seen.push_back(scene); }
  std::vector<int> seen;
};

TEST(SeekTarget, ASceneIsReachedWhenItOrALaterOneBegins) {
  SceneWatchingHost host;
  SetHost(&host);
  ShowSceneReset();
  SeekTarget vase;
  std::string error;
  ASSERT_TRUE(ParseSeekTarget("vase", &vase, &error));
  // With no scene begun, a scene target is not reached. "vase" is scene 3, so scene 2 falls short,
  // and scene 4 still counts, which keeps the target reached once the show has moved on.
  EXPECT_FALSE(SeekTargetReached(vase, 0));
  ShowSceneBegins(2);
  EXPECT_FALSE(SeekTargetReached(vase, host.Now()));
  // Moves the virtual clock off zero, so that the recorded beginning of scene 3 differs from an
  // untouched value.
  host.IdleUntil(30'000'000);
  ShowSceneBegins(3);
  EXPECT_TRUE(SeekTargetReached(vase, host.Now()));
  EXPECT_EQ(ShowCurrentScene(), 3);
  EXPECT_EQ(ShowSceneBeganAt(), 30'000'000u);
  ShowSceneBegins(4);
  EXPECT_TRUE(SeekTargetReached(vase, host.Now()));
  EXPECT_EQ(host.seen, (std::vector<int>{2, 3, 4}));
  // The host is a local object: the global pointer to it has to go before the test returns, or
  // later calls would use a dead object.
  ShowSceneReset();
  SetHost(nullptr);
}

TEST(SeekTarget, ATimeIsReachedAtItsInstant) {
  SeekTarget target;
  std::string error;
  ASSERT_TRUE(ParseSeekTarget("1:00", &target, &error));
  EXPECT_FALSE(SeekTargetReached(target, 59'999'999'999));
  EXPECT_TRUE(SeekTargetReached(target, 60'000'000'000));
  EXPECT_TRUE(SeekTargetReached(SeekTarget{}, 0)) << "no target: from the start";
}

TEST(ShowTimeBase, FrameSlotsAndAudioFramesOfAnInstant) {
  // FirstFrameSlotFrom rounds up to the first slot beginning at or after the instant. At 50 per
  // second slot 3000 begins at 60 s exactly, so one nanosecond later the answer is already 3001.
  EXPECT_EQ(FirstFrameSlotFrom(60'000'000'000, 50), 3000u);
  EXPECT_EQ(FirstFrameSlotFrom(60'000'000'001, 50), 3001u);
  EXPECT_EQ(FirstFrameSlotFrom(60'010'000'000, 50), 3001u);
  EXPECT_EQ(FirstFrameSlotFrom(0, 60), 0u);
  EXPECT_EQ(FirstFrameSlotFrom(1, 60), 1u);
  EXPECT_EQ(FrameSlotBegins(3000, 50), 60'000'000'000u);
  EXPECT_EQ(FrameSlotBegins(1, 60), 16'666'666u);
  // The two functions must agree: slot 7 at 70 per second begins at 100,000,000 ns, and that
  // instant must give 7 back, not the slot after it.
  EXPECT_EQ(FirstFrameSlotFrom(FrameSlotBegins(7, 70), 70), 7u) << "a slot's own beginning";
  EXPECT_EQ(AudioFramesBefore(60'000'000'000, 48000), 2'880'000u);
  // Audio frames round down: 16,666,666 ns at 44,100 per second is 734.99 frames, so 734. The next
  // line needs a result wider than 32 bits.
  EXPECT_EQ(AudioFramesBefore(16'666'666, 44100), 734u);
  EXPECT_EQ(AudioFramesBefore(86'400'000'000'000, 96000), 8'294'400'000u);
}

}  // namespace
