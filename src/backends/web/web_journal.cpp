/*
 * Carries the session journal between the program and the page: blocks, names and flags go out as
 * plain C arguments, and buffers the page allocated come back copied into C++ containers and freed
 * here. A stored session takes two calls, one to make the page read it and one to fetch its bytes.
 */
#include "backends/web/web_journal.h"

#include <cstdlib>

#include "backends/web/web_library.h"

namespace trevola::backends {

namespace {

// A copy of bytes the page allocated with malloc, which is then freed.
std::vector<std::uint8_t> takeBytes(std::uint8_t* bytes, int size) {
  std::vector<std::uint8_t> copy;
  // A null pointer gives an empty vector, and free() accepts null too.
  if (bytes != nullptr) copy.assign(bytes, bytes + size);
  std::free(bytes);
  return copy;
}

std::vector<std::uint8_t> journalBytes(int which) {
  int size = 0;
  std::uint8_t* bytes = trevola_journal_bytes(which, &size);
  return takeBytes(bytes, size);
}

}  // namespace

WebJournalSink::WebJournalSink(const std::string& name) {
  trevola_journal_begin(name.c_str());
}

// The page keeps every block even when the browser's storage refuses one; it
// then says that the journal no longer outlasts a reload.
bool WebJournalSink::write(std::span<const std::uint8_t> bytes, std::string&) {
  trevola_journal_append(bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

bool WebJournalSink::sync(std::string&) {
  trevola_journal_sync();
  return true;
}

void beginRun(bool resumesChosen) {
  trevola_journal_run(resumesChosen ? 1 : 0);
}

void endRun() {
  trevola_journal_end();
}

std::vector<std::uint8_t> chosenJournal() {
  return journalBytes(kChosenJournal);
}

std::string chosenJournalName() {
  char* name = trevola_journal_chosen_name();
  std::string copy = name != nullptr ? name : "the journal";
  std::free(name);
  return copy;
}

std::optional<machine::Micros> chosenMoment() {
  const double millis = trevola_journal_chosen_at();
  // The negated comparison also turns NaN into "no moment chosen"; 1500 ms becomes 1'500'000
  // microseconds.
  if (!(millis >= 0)) return std::nullopt;
  return static_cast<machine::Micros>(millis * 1000.0);
}

int previousSessionCount() {
  return trevola_journal_candidates();
}

std::vector<std::uint8_t> previousSession(int index) {
  // The fetch below carries no index, so it depends on this read having just succeeded.
  if (trevola_journal_read_candidate(index) == 0) return {};
  return journalBytes(kCandidateRead);
}

void offerPreviousSession(const std::string& about) {
  trevola_journal_offer(about.c_str());
}

void setSessionResumable(bool resumable) {
  trevola_journal_resumable(resumable ? 1 : 0);
}

void showJournalMessage(const std::string& text) {
  trevola_journal_message(text.c_str());
}

}  // namespace trevola::backends
