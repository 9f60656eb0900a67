// SPDX-License-Identifier: GPL-3.0-or-later
// The program's shutdown signals (SIGTERM, SIGINT) and its threads: the program's own worker
// threads block them, and no process the program starts inherits that block. Tested by
// tests/process/child_signals_test.cpp, tests/directory/get_list_thread_test.cpp and the
// end-to-end runs (SIGTERM, tests/app/child_signals_end_to_end.py).
#pragma once

namespace tavimo {

// Blocks SIGTERM and SIGINT in the calling thread; threads it starts later inherit that.
// Only for the program's own workers, never before a library starts its threads: a child
// made by posix_spawn, vfork or clone(), or by a library that puts the thread's mask back in
// its child itself (libdbus's autolaunch does), keeps the block.
void BlockShutdownSignals();
// Lets the calling thread receive them again.
void UnblockShutdownSignals();

// Takes the calling thread's mask as the one the program started with, and makes every child
// that fork() makes, from any thread, start with SIGTERM and SIGINT unblocked unless they
// were blocked then (GLib's g_spawn forks unless told to leave the descriptors open). Call
// it in main() before any thread starts; a second call changes nothing.
void KeepShutdownSignalsForChildren();

}  // namespace tavimo
