#pragma once
// The signals a write can raise, made into write errors: a file-size limit
// (SIGXFSZ) fails the write with EFBIG, a closed pipe (SIGPIPE) with EPIPE, so
// that a save reports "Disk full" and keeps the work, and a program whose
// reader went away says so, in place of being ended on the spot.

namespace trevola::machine {

// For the whole process; each program calls it first thing.
void ignoreWriteSignals();

}  // namespace trevola::machine
