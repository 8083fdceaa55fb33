// The journal reader on any bytes, then a short replay of what it read: a
// torn, flipped or hostile journal gives a message or a cut tail, and its
// replay either runs or stops with ReplayDiverged, never a crash.

#include <filesystem>

#include "core/program.h"
#include "fuzz_machine.h"
#include "journal/format.h"
#include "journal/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trevola;
  const journal::ReadResult read = journal::readJournal({data, size});
  fuzz::require(read.journal.has_value() != !read.error.empty());
  if (!read.journal) return 0;
  journal::ReplayOptions options;
  options.until = 2'000'000;  // two seconds of virtual time
  journal::ReplayBackend replay(*read.journal, options);
  machine::Machine machine(std::filesystem::path("/nonexistent/trevola-fuzz"));
  machine.setFileReplay(&replay);
  try {
    machine::runAttached(machine, replay, core::runTrevola);
  } catch (const journal::ReplayDiverged&) {
  }
  return 0;
}
