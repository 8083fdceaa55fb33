#pragma once
// The session journal in the browser's storage, kept as the folder is: each
// block the recorder writes becomes a record of its own in IndexedDB, handed
// to the browser without waiting, so the program's pacing never waits on the
// storage; the end of a session waits until every block is committed. The
// page also keeps the session's bytes, for Download and for a resume after
// "q". The session runner makes the journal at the session's first input, so
// a session without input is not kept. Without the browser's storage the
// journal lives in the page alone, and the page says so. Journals are named,
// and pruned to the newest 20, as on the desktop; a session live in a tab is
// neither offered nor pruned in another.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journal/sink.h"
#include "machine/costs.h"

namespace trevola::backends {

// One run's journal, stored under `name` and live in this tab until the run ends.
class WebJournalSink final : public journal::Sink {
 public:
  explicit WebJournalSink(const std::string& name);

  bool write(std::span<const std::uint8_t> bytes, std::string& error) override;
  bool sync(std::string& error) override;
};

// A run of the program begins, with no journal yet; a resume marks the chosen
// journal, when it is a stored session, live in this tab until the run ends.
void beginRun(bool resumesChosen);
// The run ended: the sessions it marked live are let go.
void endRun();

// The journal the page chose to resume: the session that "q" ended, the last
// session before a reload, or an uploaded journal; and what the page calls it
// ("the last session", "the journal NAME").
std::vector<std::uint8_t> chosenJournal();
std::string chosenJournalName();
// The moment of session time to carry on from, when the page chose one; else
// the resume goes on from the journal's end.
std::optional<machine::Micros> chosenMoment();
// The stored sessions that may be offered, newest first: those not live in a
// tab when the page was loaded. Each read whole, or empty when it cannot be.
int previousSessionCount();
std::vector<std::uint8_t> previousSession(int index);
// Lets the page offer "Resume the last session", with a line about its work.
void offerPreviousSession(const std::string& about);
// Whether the session that just ended can be resumed ("Resume where you left off").
void setSessionResumable(bool resumable);
// Tells the user about a journal, on the page.
void showJournalMessage(const std::string& text);

}  // namespace trevola::backends
