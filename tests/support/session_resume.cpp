#include "support/session_resume.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "backends/headless/headless.h"
#include "core/program.h"
#include "journal/format.h"
#include "journal/replay.h"
#include "journal/session_runner.h"
#include "journal/sink.h"
#include "support/kept_sink.h"

namespace trevola::testing {

namespace fs = std::filesystem;
using machine::Machine;
using machine::Micros;

namespace {

// splitmix64, for kill points that are the same on every platform.
std::uint64_t mixed(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// What the user does once the resume is live: lets go of the mouse (a kill
// may have cut a drag, whose loop reads no keys), a key, and a pause.
std::vector<backends::ScriptStep> liveInput() {
  std::vector<backends::ScriptStep> steps;
  std::string error;
  for (const char* line : {"release", "key space", "wait 500"})
    backends::parseScriptLine(line, steps, error);
  return steps;
}

// What the resume showed and did when it went live.
struct Live {
  bool reached = false;
  Micros at = 0;
  std::uint32_t screen = 0;
  std::uint64_t keysBefore = 0;
  std::uint64_t mouseReadsBefore = 0;
  std::size_t replayed = 0;     // records
  std::size_t keysWaiting = 0;  // put in by the replay, not yet taken by the program
};

// Whether the first `replayed` records leave a file operation going on: an
// open that succeeded with no close after it. A resume that went live there
// would finish, on the disk, an operation that the replay began.
bool insideFileOperation(const journal::Journal& journal, std::size_t replayed) {
  using machine::FileService;
  bool open = false;
  for (std::size_t i = 0; i < std::min(replayed, journal.records.size()); ++i) {
    const journal::Record& record = journal.records[i];
    if (record.kind != journal::RecordKind::kFile) continue;
    if (record.service == FileService::kCloseAll) open = false;
    const bool opens = record.service == FileService::kOpenTextOutput ||
                       record.service == FileService::kOpenBinary ||
                       record.service == FileService::kOpenForReading;
    if (opens && record.file.error == machine::FileError::kNone) open = true;
  }
  return open;
}

// The records before the journal's end record, or all of them when a kill left none.
std::size_t beforeEnd(const journal::Journal& journal) {
  const auto end = std::find_if(journal.records.begin(), journal.records.end(), [](const auto& r) {
    return r.kind == journal::RecordKind::kProgramEnd || r.kind == journal::RecordKind::kHostEnd;
  });
  return static_cast<std::size_t>(end - journal.records.begin());
}

bool programEnded(const journal::Journal& journal) {
  const std::size_t end = beforeEnd(journal);
  return end < journal.records.size() &&
         journal.records[end].kind == journal::RecordKind::kProgramEnd;
}

bool isInput(const journal::Record& record) {
  return record.kind == journal::RecordKind::kKey || record.kind == journal::RecordKind::kMouse ||
         record.kind == journal::RecordKind::kCapsLock;
}

std::size_t inputsIn(const journal::Journal& journal) {
  return static_cast<std::size_t>(
      std::count_if(journal.records.begin(), journal.records.end(), isInput));
}

// A cut that lost the program's end but kept all the input the live session
// ended on (a kill while it quit): its resume leaves the ending input out too.
bool endsWithoutItsEnd(const journal::Journal& cut, const journal::Journal& full) {
  return !programEnded(cut) && beforeEnd(cut) == cut.records.size() && programEnded(full) &&
         inputsIn(cut) == inputsIn(full);
}

// A resume leaves out only the program's ending input and a cut-off file
// operation: otherwise it replays every record the journal kept.
bool leftOutInput(const journal::Journal& journal, bool endedWithoutItsEnd, std::size_t replayed) {
  const std::size_t end = beforeEnd(journal);
  return !programEnded(journal) && !endedWithoutItsEnd && !insideFileOperation(journal, end) &&
         replayed < end;
}

std::string timeText(Micros at) {
  return std::to_string(at / 1000) + " ms";
}

// The resumed session's own journal replays to the screen the resumed session ended on.
std::string replaysAlike(const std::vector<std::uint8_t>& bytes, std::uint32_t finalScreen) {
  const journal::ReadResult read = journal::readJournal(bytes);
  if (!read.journal) return "the resumed session's journal cannot be read: " + read.error;
  Machine m(fs::path("/nonexistent/trevola-resumed-session"));
  journal::ReplayBackend replay(*read.journal, {});
  m.setFileReplay(&replay);
  try {
    machine::runAttached(m, replay, core::trevolaMain);
  } catch (const journal::ReplayDiverged& diverged) {
    return std::string("the resumed session's journal goes astray: ") + diverged.what();
  }
  if (journal::screenSum(m.screen()) != finalScreen)
    return "the resumed session's journal replays to another screen";
  return "";
}

// Where a resume of `journal` should go live: where the journal reached, or
// before the ending input or a cut-off file operation.
Micros goesLiveAt(const journal::Journal& journal, bool endedWithoutItsEnd) {
  journal::ReplayOptions options;
  options.dropFinalQuit = true;
  options.endsWithoutEndRecord = [endedWithoutItsEnd] { return endedWithoutItsEnd; };
  options.goLive = [] { return nullptr; };
  return journal::ReplayBackend(journal, std::move(options)).endTime();
}

std::optional<journal::Journal> cutJournal(const SessionOutcome& live, std::size_t keep,
                                           std::string& problem) {
  const auto kept = std::span(live.journal).first(std::min(keep, live.journal.size()));
  journal::Replayable cut = journal::replayable(journal::readJournal(kept));
  if (!cut.journal) problem = "the cut journal is refused: " + cut.refusal;
  return std::move(cut.journal);
}

ResumeCheck resumeOne(const journal::Journal& cut, bool endedWithoutItsEnd,
                      std::optional<std::uint32_t> expected, const fs::path& directory) {
  ResumeCheck check;
  Machine m(directory);
  backends::HeadlessBackend user(liveInput());
  Live resumed;
  journal::ResumeHooks hooks;
  hooks.goLive = [&](const journal::Resumed& at) -> machine::Backend* {
    resumed = {
        true,      m.now(),        journal::screenSum(m.screen()), m.keysRemoved(), m.mouseReads(),
        at.events, m.keysWaiting()};
    return &user;
  };
  hooks.refused = [&check](const std::string& why) { check.problem = "refused: " + why; };
  hooks.notice = [&check](const std::string&) { check.redoesFileOperation = true; };
  std::optional<std::vector<std::uint8_t>> written;
  journal::SessionJournal own;
  own.make = [&written](std::int64_t, std::string&) -> std::unique_ptr<journal::Sink> {
    return std::make_unique<KeptSink>(written.emplace());
  };
  journal::resumeSession(m, cut, hooks, own, core::trevolaMain);
  if (!check.problem.empty()) return check;
  if (!resumed.reached) return check.problem = "the resume never went live", check;
  check.wentLive = resumed.at;
  if (leftOutInput(cut, endedWithoutItsEnd, resumed.replayed))
    return check.problem = "went live at " + timeText(resumed.at) + " after " +
                           std::to_string(resumed.replayed) + " of the journal's " +
                           std::to_string(beforeEnd(cut)) + " records",
           check;
  if (insideFileOperation(cut, resumed.replayed))
    return check.problem = "went live at " + timeText(resumed.at) + " inside a file operation",
           check;
  if (resumed.screen != expected)
    return check.problem = "went live at " + timeText(resumed.at) +
                           " on a screen the live session did not show then",
           check;
  // Some screens (a click on the StripColumn waiting for the next) read only the mouse.
  check.tookKey = m.keysRemoved() > resumed.keysBefore;
  if (!check.tookKey && m.mouseReads() <= resumed.mouseReadsBefore)
    return check.problem = "the resumed session took no input once live", check;
  if (!written && resumed.keysWaiting > 0)
    return check.problem =
               "the program ended as it went live, taking a key that the replay had "
               "put in and the program had not yet read (the ending key, recorded "
               "in a block before the program's end)",
           check;
  if (!written) return check.problem = "the resumed session made no journal of its own", check;
  check.problem = replaysAlike(*written, journal::screenSum(m.screen()));
  return check;
}

}  // namespace

std::vector<std::size_t> killPoints(std::span<const std::uint8_t> journal, std::uint64_t seed,
                                    int count) {
  const std::size_t header = journal::encodeHeader(journal::currentHeader(0.0, 0)).size();
  std::vector<std::size_t> points;
  if (journal.size() <= header) return points;
  std::uint64_t state = seed;
  for (int i = 0; i < count; ++i)
    points.push_back(header + mixed(state) % (journal.size() - header + 1));
  std::sort(points.begin(), points.end());
  return points;
}

std::vector<ResumeCheck> checkResumes(const RandomSession& session, const SessionOutcome& live,
                                      std::span<const std::size_t> cuts, const fs::path& scratch) {
  std::vector<ResumeCheck> checks(cuts.size());
  std::vector<std::optional<journal::Journal>> journals;
  std::vector<bool> endedWithoutItsEnd;
  std::vector<Micros> times;
  const journal::ReadResult full = journal::readJournal(live.journal);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    checks[i].bytesKept = cuts[i];
    journals.push_back(cutJournal(live, cuts[i], checks[i].problem));
    endedWithoutItsEnd.push_back(journals.back() && full.journal &&
                                 endsWithoutItsEnd(*journals.back(), *full.journal));
    if (journals.back()) times.push_back(goesLiveAt(*journals.back(), endedWithoutItsEnd.back()));
  }
  ScreensAt screens(times);
  const SessionOutcome again = runLiveSession(session, scratch / "live", &screens);
  if (again.journal != live.journal) {
    for (ResumeCheck& check : checks) check.problem = "the live run records another journal";
    return checks;
  }
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    if (!journals[i]) continue;
    const fs::path directory = scratch / std::to_string(i);
    fs::create_directories(directory);
    const Micros at = goesLiveAt(*journals[i], endedWithoutItsEnd[i]);
    const std::size_t kept = checks[i].bytesKept;
    checks[i] = resumeOne(*journals[i], endedWithoutItsEnd[i], screens.at(at), directory);
    checks[i].bytesKept = kept;
  }
  return checks;
}

}  // namespace trevola::testing
