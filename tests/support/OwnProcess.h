#pragma once
// For tests of process-wide state that a test cannot reset from inside (the game-data map that
// SyncClient opens once per process, the singletons built on it): each such test runs in a process of
// its own, so the executable passes whole just as it passes test by test.
namespace TestSupport
{
// True when this process runs only the calling test: the caller goes on with its body. Otherwise runs
// the calling test alone in a fresh run of this executable, makes its output and a failure this
// test's, and returns false: the caller returns at once.
bool InAProcessOfItsOwn();
} // namespace TestSupport
