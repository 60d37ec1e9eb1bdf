// Which termination signals the program takes over: all three, except one
// that its parent left ignored (a background job of a non-interactive shell
// ignores SIGINT, nohup ignores SIGHUP), which stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The signal's end in a child process: the default action while nothing
// needs cleaning up, otherwise noted for the main flow.
int ChildRaising(bool atOnce) {
  pid_t child = fork();
  if (child == 0) {
    InstallTerminationSignalHandlers();
    SetSignalsEndAtOnce(atOnce);
    raise(SIGTERM);
    static int served = 0;
    SetTerminationHandler([](int) { served = 1; });
    ServicePendingSignal();
    _exit(served == 1 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(TerminationSignalsBeforeTheRun, EndTheProcessAtOnceOnlyWhileAsked) {
  int atOnce = ChildRaising(true);
  EXPECT_TRUE(WIFSIGNALED(atOnce) && WTERMSIG(atOnce) == SIGTERM) << atOnce;
  int noted = ChildRaising(false);
  EXPECT_TRUE(WIFEXITED(noted) && WEXITSTATUS(noted) == 0) << noted;
}

}  // namespace
