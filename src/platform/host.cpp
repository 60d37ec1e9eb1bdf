// The current host, the process exit and the termination-signal relay.
#include "platform/host.h"

#include <signal.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/virtual_clock_host.h"

namespace {

VirtualClockHost& DefaultHost() {
  static VirtualClockHost host;
  return host;
}

Host* currentHost = nullptr;
TerminationHandler terminationHandler = nullptr;
volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t endAtOnce = 0;

}  // namespace

// Ends the process with `status`.
void Host::ExitProcess(int status) { std::exit(status); }

void Host::ReportNotice(const char* line) { std::fprintf(stderr, "%s\n", line); }

// Dies of the signal, so that the parent sees the usual status for it.
void Host::ExitBySignal(int signalNumber) {
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
  std::_Exit(128 + signalNumber);
}

// The host in use.
Host& CurrentHost() { return currentHost != nullptr ? *currentHost : DefaultHost(); }

// Installs `host` (nullptr: back to the default virtual clock).
void SetHost(Host* host) { currentHost = host; }

// Ends the process through the current host.
void ExitProcess(int status) {
  CurrentHost().ExitProcess(status);
  std::abort();  // a host's ExitProcess never returns; this keeps the promise if one did
}

// Ends the process through the current host, as the signal would.
void ExitBySignal(int signalNumber) {
  CurrentHost().ExitBySignal(signalNumber);
  std::abort();
}

// Sets what a pending termination signal runs.
void SetTerminationHandler(TerminationHandler handler) { terminationHandler = handler; }

// Records a signal; safe inside a signal handler.
void NoteTerminationSignal(int signalNumber) { pendingSignal = signalNumber; }

// While nothing needs cleaning up, the signal's default action, at once.
void SetSignalsEndAtOnce(bool atOnce) { endAtOnce = atOnce ? 1 : 0; }

// Signal handler: records the signal for the main flow to act on, or lets
// it end the process (it is delivered again as the handler returns).
static void OnTerminationSignal(int signalNumber) {
  if (endAtOnce != 0) {
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    return;
  }
  NoteTerminationSignal(signalNumber);
}

// sigaction without SA_RESTART, so that a blocking wait wakes up early. A
// signal that the parent left ignored stays ignored: a background job of a
// non-interactive shell ignores SIGINT, and `nohup` SIGHUP, on purpose.
void InstallTerminationSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction inherited = {};
    if (sigaction(signalNumber, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signalNumber, &action, nullptr);
  }
}

int TakePendingSignal() {
  int signalNumber = pendingSignal;
  pendingSignal = 0;
  return signalNumber;
}

// Runs the termination handler once for a pending signal.
void ServicePendingSignal() {
  int signalNumber = pendingSignal;
  if (signalNumber == 0 || terminationHandler == nullptr) return;
  pendingSignal = 0;
  terminationHandler(signalNumber);
}
