#pragma once
// Runs a session with its journal, alike in the window, in trevola-play and on
// the web page: a new session, whose journal is made at its first input, and
// a resume, which replays a journal without showing it and goes on live from
// there, its new journal holding the replay too so that it can be resumed in
// turn. The new journal is made only once the resumed session goes live and
// takes input, so a resume that fails leaves the sessions as they were.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/format.h"
#include "journal/recorder.h"
#include "journal/sink.h"
#include "machine/machine.h"

namespace trevola::journal {

using Program = std::function<int(machine::Machine&)>;
// Makes the session's journal; nullptr with the reason in `error`.
using MakeJournal =
    std::function<std::unique_ptr<Sink>(std::int64_t startUnixMs, std::string& error)>;

// "M:SS" of session time.
std::string minutesAndSeconds(machine::Micros micros);
// "N min S s" of session time, for sentences.
std::string minutesAndSecondsInWords(machine::Micros micros);

// When each file the session wrote was closed: an open, a write and the close after them.
std::vector<machine::Micros> writesIn(const Journal& journal);

// What the list of sessions shows of one: its number in the list (1 is the
// newest), the start in local time, the length of work, the inputs, the files
// it wrote and the journal's name.
struct SessionLine {
  int number = 0;
  std::int64_t startUnixMs = 0;
  Work work;
  std::size_t filesWritten = 0;
  std::string name;
};
SessionLine sessionLine(int number, const std::string& name, const Journal& journal);
std::string describeSessionLine(const SessionLine& line);

// A journal ready to replay under this program, or why not.
struct Replayable {
  std::optional<Journal> journal;
  std::string refusal;  // why it cannot be replayed
  std::string warning;  // a damaged tail that was cut
};
Replayable replayable(ReadResult read);

// The journal of a session: where it goes and what it says of itself.
struct SessionJournal {
  MakeJournal make;  // empty: the session keeps no journal
  double seed = 0.0;
  std::int64_t startUnixMs = 0;
  // Made at once rather than at the first input, for a journal asked for by name.
  bool makeAtOnce = false;
  Report report;  // a journal that cannot be made or stopped
};

// Runs the program live on `backend`, recorded into the session's journal.
int runSession(machine::Machine& machine, machine::Backend& backend, const SessionJournal& journal,
               const Program& program);

// What a resume reached when it went live.
struct Resumed {
  machine::Micros work = 0;  // session time replayed
  std::size_t events = 0;    // records replayed
  double seconds = 0.0;      // real time the replay took
};
std::string describeResumed(const Resumed& resumed);

// A message as the user reads it where it stands alone (a title, a box, a
// line on the page): its first letter a capital.
std::string asSentence(std::string message);

struct ResumeHooks {
  // Opens the live back-end when the replay is done; nullptr when it cannot.
  std::function<machine::Backend*(const Resumed&)> goLive;
  Report refused;  // a journal that the program does not replay as recorded
  Report notice;   // what the resume left out for the live session to redo
  // Called on every tick of the replays the resume makes, for a host that
  // shows their progress or runs them in slices.
  std::function<void(const machine::HostPort&)> watch;
};

// Replays `recorded`, leaving out the input that ended it, and goes on live.
// Exit code 1, with the reason given to `hooks.refused`, when the replay goes
// astray or no live back-end can be had.
// With `at`, the replay stops at that moment of session time and goes on live
// from there; the old journal is never changed.
int resumeSession(machine::Machine& machine, const Journal& recorded, const ResumeHooks& hooks,
                  const SessionJournal& journal, const Program& program,
                  std::optional<machine::Micros> at = std::nullopt);

}  // namespace trevola::journal
