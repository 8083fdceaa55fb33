#pragma once
// trevola-convert's work once its command line is parsed: where each input's
// output goes, the conversions, messages and the exit status.

#include <iosfwd>

#include "convert/options.h"

namespace trevola::convert {

inline constexpr int kExitConverted = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitBadUsage = 2;

// Converts or describes the inputs; writes standard output to `out` and the
// messages to `messages`. `messagesAreTerminal` turns on the progress line of a batch.
int convertBatch(const Options& options, std::ostream& out, std::ostream& messages,
                 bool messagesAreTerminal);

}  // namespace trevola::convert
