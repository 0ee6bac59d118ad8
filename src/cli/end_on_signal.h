#pragma once

// duplora-cli ended by SIGINT, SIGTERM or SIGHUP.
namespace duplora::Cli {

// From now on SIGINT, SIGTERM and SIGHUP end the program only after the temporaries of
// the copies under way are removed (Copy::RemoveInFlightTemporariesForGood), and then by
// the same signal, so a shell sees the usual status 128 + its number. The signals are
// blocked in this thread and in the threads it starts later and taken by a thread of
// their own, so the clean-up is free to take locks; call it before any other thread is
// started. A signal ignored when the program starts (nohup) stays ignored. Answers 0 or
// the errno of a failure, after which the signals act as before.
int EndOnSignalAfterCleanup();

}  // namespace duplora::Cli
