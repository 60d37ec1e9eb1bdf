// The frame clock on a virtual tick source: the frame steps, the Escape
// rule, the music position, and giving the timer back.
#include <gtest/gtest.h>

#include "platform/interval_timer.h"
#include "platform/keyboard_controller.h"
#include "platform/timer_interrupt.h"
#include "platform/virtual_clock_host.h"
#include "shell/frame_clock.h"
#include "shell/lookup_tables.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "shell/sound_objects.h"

namespace {

int serviceCalls = 0;
void CountingService() { ++serviceCalls; }

class FrameClock : public testing::Test {
 protected:
  // The order matters: CountingService has to be the installed vector before StartFrameClock,
  // since StopGivesTheTimerBack expects that same handler back afterwards.
  void SetUp() override {
    SetHost(&host_);
    KeyboardReset();
    serviceCalls = 0;
    status_.position = 0;
    status_.row = 0;
    ShowPlayer = nullptr;  // the status query fails and leaves MusicStatus alone
    MusicStatus = &status_;
    SetTimerInterruptVector(CountingService);
    // Ticks left over from an earlier test would add 4 each to FrameStep4.
    TickAccum4 = 0;
    StartFrameClock();
    FrameClockRunning = true;
  }
  // The flag keeps the clock from being stopped twice: tests that end it themselves leave it
  // false. The host is detached because host_ is destroyed with the fixture, and a kept pointer
  // would dangle.
  void TearDown() override {
    if (FrameClockRunning) StopFrameClock();
    FrameClockRunning = false;
    SetTimerInterruptVector(nullptr);
    MusicStatus = nullptr;
    SetHost(nullptr);
  }
  VirtualClockHost host_;
  PlayerStatus status_;
};

// Each tick is worth 3 in FrameStep and 4 in FrameStep4, so two ticks give 6 and 8; the half and
// the double follow from the 6.
TEST_F(FrameClock, FirstFrameAfterAResetWaitsForTwoTicks) {
  uint64_t ticksBefore = host_.TicksFired();
  NextFrame();
  EXPECT_EQ(host_.TicksFired() - ticksBefore, 2u);
  EXPECT_EQ(FrameStep, 6);
  EXPECT_EQ(FrameStepHalf, 3);
  EXPECT_EQ(FrameStepDouble, 12);
  EXPECT_EQ(FrameStep4, 8);
  EXPECT_EQ(serviceCalls, 2) << "every tick chains to the service";
}

TEST_F(FrameClock, ThreeTicksAlreadyGatheredDoNotWait) {
  for (int i = 0; i < 3; ++i) host_.IdleForTick();
  uint64_t ticksBefore = host_.TicksFired();
  NextFrame();
  EXPECT_EQ(host_.TicksFired(), ticksBefore);
  EXPECT_EQ(FrameStep, 9);
  // The half is a whole number: 9 / 2 drops the remainder.
  EXPECT_EQ(FrameStepHalf, 4);
  EXPECT_EQ(FrameStepDouble, 18);
  EXPECT_EQ(FrameStep4, 12);
}

// The early tick leaves 4 in TickAccum4, but with TickAccum3 cleared NextFrame still waits for two
// more: 2 * 3 = 6, and 4 + 2 * 4 = 12.
TEST_F(FrameClock, AResetOfTickAccum3AloneKeepsTheOlderTicksInFrameStep4) {
  host_.IdleForTick();
  TickAccum3 = 0;
  NextFrame();
  EXPECT_EQ(FrameStep, 6);
  EXPECT_EQ(FrameStep4, 12);
}

TEST_F(FrameClock, SamplesTheMusicBeforeTheWaitAndPollKeepsThePosition) {
  status_.position = 0x0105;  // only the low byte counts
  status_.row = 0x0220;
  NextFrame();
  EXPECT_EQ(SongPosition, 5);
  EXPECT_EQ(PatternRow, 0x20);
  status_.position = 6;
  status_.row = 1;
  PollMusicRow();
  // PollMusicRow refreshes the row only, so the position stays 5 although the status now says 6.
  EXPECT_EQ(SongPosition, 5);
  EXPECT_EQ(PatternRow, 1);
}

TEST_F(FrameClock, EscapeReleasedOrOtherCodesDoNotEndTheShow) {
  KeyboardPressEscape();
  (void)KeyboardReadData();  // the press was taken by an earlier read
  KeyboardReleaseEscape();
  EXPECT_NO_THROW(NextFrame());
  EXPECT_EQ(FrameStep, 6);
}

TEST_F(FrameClock, EscapeEndsTheRunBeforeTheWait) {
  NextFrame();
  ASSERT_EQ(FrameStep, 6);
  // Three gathered ticks would make FrameStep 9, so a value still at 6 shows that Escape was
  // handled before the steps were computed.
  host_.IdleForTick();
  host_.IdleForTick();
  host_.IdleForTick();
  KeyboardPressEscape();
  uint64_t ticksBefore = host_.TicksFired();
  try {
    NextFrame();
    FAIL() << "NextFrame returned after Escape";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(host_.TicksFired(), ticksBefore) << "no wait";
  EXPECT_EQ(FrameStep, 6) << "steps not updated on that call";
  EXPECT_FALSE(FrameClockRunning);
  // Shutdown released the shared buffers; the other tests need them.
  AllocateSharedBuffers();
  BuildTrigTables();
  BuildSquareRowSqrtTables();
}

TEST_F(FrameClock, StopGivesTheTimerBack) {
  EXPECT_EQ(IntervalTimer.mode, 0x34);
  EXPECT_EQ(IntervalTimer.divisor, 6168u);
  NextFrame();
  StopFrameClock();
  FrameClockRunning = false;
  EXPECT_EQ(GetTimerInterruptVector(), &CountingService);
  EXPECT_EQ(IntervalTimer.divisor, 65536u);
  // With the old handler back, a tick no longer feeds the accumulators but still raises
  // serviceCalls by one.
  uint16_t accum3 = TickAccum3, accum4 = TickAccum4;
  int callsBefore = serviceCalls;
  host_.IdleForTick();
  EXPECT_EQ(TickAccum3, accum3);
  EXPECT_EQ(TickAccum4, accum4);
  EXPECT_EQ(serviceCalls, callsBefore + 1) << "the restored handler still runs";
}

}  // namespace
