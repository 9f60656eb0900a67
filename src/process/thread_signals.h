// The program's shutdown signals (SIGTERM, SIGINT) belong to the user-interface thread, whose
// handler turns them into a close of the main window: every other thread blocks them.
// Tested by tests/directory/get_list_thread_test.cpp and the end-to-end runs (SIGTERM).
#pragma once

namespace tavimo {

// Blocks SIGTERM and SIGINT in the calling thread; threads it starts later inherit that.
void BlockShutdownSignals();
// Lets the calling thread receive them again.
void UnblockShutdownSignals();

}  // namespace tavimo
