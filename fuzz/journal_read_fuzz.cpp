// The journal reader on any bytes, then a short replay of what it read: a
// torn, flipped or hostile journal gives a message or a cut tail, and its
// replay either runs or stops with ReplayDiverged, never a crash. The bytes
// come in pieces of every size, as reads from a file may, and must read as
// they do in one piece.

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>

#include "core/program.h"
#include "fuzz_machine.h"
#include "journal/format.h"
#include "journal/replay.h"

namespace {

// Hands out its bytes a few at a time, in pieces of changing size.
class PieceSource final : public trevola::journal::Source {
 public:
  explicit PieceSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool read(std::span<std::uint8_t> into, std::size_t& got, std::string& error) override {
    piece_ = piece_ % 61 + 1;
    return bytes_.read(into.first(std::min(into.size(), piece_)), got, error);
  }
  std::uint64_t size() const override { return bytes_.size(); }

 private:
  trevola::journal::MemorySource bytes_;
  std::size_t piece_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trevola;
  PieceSource pieces({data, size});
  const journal::ReadResult read = journal::readJournal(pieces);
  fuzz::require(read.journal.has_value() != !read.error.empty());
  const journal::ReadResult whole = journal::readJournal({data, size});
  fuzz::require(whole.error == read.error && whole.warning == read.warning &&
                whole.wholeBlocks == read.wholeBlocks);
  if (!read.journal) return 0;
  journal::ReplayOptions options;
  options.until = 2'000'000;  // two seconds of virtual time
  journal::ReplayBackend replay(*read.journal, options);
  machine::Machine machine(std::filesystem::path("/nonexistent/trevola-fuzz"));
  machine.setFileReplay(&replay);
  try {
    machine::runAttached(machine, replay, core::trevolaMain);
  } catch (const journal::ReplayDiverged&) {
  }
  return 0;
}
