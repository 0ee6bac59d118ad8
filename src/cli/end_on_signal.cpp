#include "cli/end_on_signal.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "copy/in_flight_temporary.h"

namespace duplora::Cli {

namespace {

sigset_t taken;

void* WaitForSignal(void*) {
  int sig = 0;
  while (::sigwait(&taken, &sig) != 0) {
  }
  Copy::RemoveInFlightTemporariesForGood();
  // Raised again with the default action: it is pending here until unblocked, and ends
  // the process as the signal would have.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  sigset_t one;
  ::sigemptyset(&one);
  ::sigaddset(&one, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::_exit(128 + sig);
}

}  // namespace

int EndOnSignalAfterCleanup() {
  ::sigemptyset(&taken);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN)
      ::sigaddset(&taken, sig);
  }
  if (::sigisemptyset(&taken))
    return 0;
  if (const int err = ::pthread_sigmask(SIG_BLOCK, &taken, nullptr); err != 0)
    return err;
  pthread_t waiter;
  if (const int err = ::pthread_create(&waiter, nullptr, WaitForSignal, nullptr); err != 0) {
    ::pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
    return err;
  }
  ::pthread_detach(waiter);
  return 0;
}

}  // namespace duplora::Cli
