/*
 * Sets both signals to ignored, a disposition that programs started through exec inherit.
 */
#include "machine/write_signals.h"

#include <csignal>

namespace trevola::machine {

void ignoreWriteSignals() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace trevola::machine
