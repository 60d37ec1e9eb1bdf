// Which termination signals the program takes over: all three, except one
// that its parent left ignored (a background job of a non-interactive shell
// ignores SIGINT, nohup ignores SIGHUP), which stays ignored.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/host.h"

namespace {

void (*Disposition(int signalNumber))(int) {
  struct sigaction current = {};
  sigaction(signalNumber, nullptr, &current);
  return current.sa_handler;
}

class TerminationSignals : public testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) signal(signalNumber, SIG_DFL);
  }
};

TEST_P(TerminationSignals, AnInheritedIgnoreStaysAndTheOthersAreTakenOver) {
  const int ignored = GetParam();
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    signal(signalNumber, signalNumber == ignored ? SIG_IGN : SIG_DFL);
  }
  InstallTerminationSignalHandlers();
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    if (signalNumber == ignored) {
      EXPECT_EQ(Disposition(signalNumber), SIG_IGN) << signalNumber;
    } else {
      EXPECT_NE(Disposition(signalNumber), SIG_IGN) << signalNumber;
      EXPECT_NE(Disposition(signalNumber), SIG_DFL) << signalNumber;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignals, testing::Values(SIGINT, SIGTERM, SIGHUP));

}  // namespace
