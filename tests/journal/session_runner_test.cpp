// The session runner: a session's journal is made at its first input, a
// resume makes its new journal only once it is live and used, and a resume
// that fails leaves the sessions as they were.

#include "journal/session_runner.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>

#include "core/program.h"
#include "journal/format.h"
#include "journal/replay.h"
#include "journal/session_files.h"
#include "support/files.h"
#include "support/harness.h"
#include "support/kept_sink.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;
using testing::operator+;

using testing::KeptSink;

// Journals made in memory; counts how many were asked for.
struct MemoryJournals {
  std::deque<std::vector<std::uint8_t>> made;
  std::string refusal;  // when set, making one fails with it

  journal::SessionJournal session() {
    journal::SessionJournal journal;
    journal.make = [this](std::int64_t, std::string& error) -> std::unique_ptr<journal::Sink> {
      if (!refusal.empty()) {
        error = refusal;
        return nullptr;
      }
      return std::make_unique<KeptSink>(made.emplace_back());
    };
    journal.report = [this](const std::string& message) { reports.push_back(message); };
    return journal;
  }
  std::vector<std::string> reports;
};

std::vector<backends::ScriptStep> painting() {
  return testing::pastTitle() +
         testing::script(
             "click left 210 185\nmove 30 30\npress left\nwait 300\nrelease\n"
             "wait 200\n");
}

// Runs `steps` live in `directory`, recorded by `journals`; the final screen.
std::vector<std::uint8_t> runLive(const fs::path& directory,
                                  std::vector<backends::ScriptStep> steps,
                                  MemoryJournals& journals) {
  machine::Machine m(directory);
  backends::HeadlessBackend live(std::move(steps), 3600);
  journal::runSession(m, live, journals.session(), core::trevolaMain);
  return {m.screen().begin(), m.screen().end()};
}

journal::Journal recordedJournal(const fs::path& directory) {
  MemoryJournals journals;
  runLive(directory, painting(), journals);
  EXPECT_EQ(journals.made.size(), 1u);
  auto read = journal::readJournal(journals.made.at(0));
  EXPECT_TRUE(read.journal) << read.error;
  return std::move(*read.journal);
}

TEST(Session, NoInputLeavesNoJournal) {
  const testing::TempDir work;
  MemoryJournals journals;
  runLive(work.path(), testing::script("wait 2000\n"), journals);
  EXPECT_TRUE(journals.made.empty());
  const auto liveScreen = runLive(work.path(), painting(), journals);
  ASSERT_EQ(journals.made.size(), 1u);
  const auto read = journal::readJournal(journals.made[0]);
  ASSERT_TRUE(read.journal) << read.error;
  // Made at the first input, the journal still holds all from the start.
  machine::Machine m(fs::path("/nonexistent/trevola-replay"));
  journal::ReplayBackend replay(*read.journal, {});
  m.setFileReplay(&replay);
  machine::runAttached(m, replay, core::trevolaMain);
  EXPECT_EQ(std::vector<std::uint8_t>(m.screen().begin(), m.screen().end()), liveScreen);
}

TEST(Session, AJournalThatCannotBeMadeIsReportedOnceAndTheSessionGoesOn) {
  const testing::TempDir work;
  MemoryJournals journals;
  journals.refusal = "no session journal in 'x': Permission denied";
  const auto screen = runLive(work.path(), painting(), journals);
  EXPECT_EQ(journals.reports, std::vector<std::string>{journals.refusal});
  EXPECT_EQ(screen[30 * 320 + 30], 12);
}

struct ResumeRun {
  int exitCode = 0;
  bool wentLive = false;
  std::vector<std::string> refusals;
  std::vector<std::uint8_t> screen;
};

ResumeRun resume(const journal::Journal& recorded, MemoryJournals& journals,
                 std::optional<std::vector<backends::ScriptStep>> live) {
  const testing::TempDir work;
  machine::Machine m(work.path());
  std::unique_ptr<backends::HeadlessBackend> backend;
  ResumeRun run;
  journal::ResumeHooks hooks;
  hooks.goLive = [&](const journal::Resumed&) -> machine::Backend* {
    run.wentLive = true;
    if (live) backend = std::make_unique<backends::HeadlessBackend>(std::move(*live), 3600);
    return backend.get();
  };
  hooks.refused = [&](const std::string& why) { run.refusals.push_back(why); };
  run.exitCode = journal::resumeSession(m, recorded, hooks, journals.session(), core::trevolaMain);
  run.screen.assign(m.screen().begin(), m.screen().end());
  return run;
}

TEST(Resume, ANewJournalIsMadeOnlyOnceLiveAndUsed) {
  const testing::TempDir work;
  const journal::Journal recorded = recordedJournal(work.path());
  MemoryJournals journals;
  EXPECT_TRUE(resume(recorded, journals, testing::script("wait 500\n")).wentLive);
  EXPECT_TRUE(journals.made.empty()) << "a resume left alone made a journal";

  const ResumeRun used = resume(recorded, journals, testing::script("move 90 90\nwait 200\n"));
  ASSERT_EQ(journals.made.size(), 1u);
  // The new journal holds the replay and what came after: it replays to the same screen.
  const auto again = journal::readJournal(journals.made[0]);
  ASSERT_TRUE(again.journal) << again.error;
  MemoryJournals unused;
  const ResumeRun replayed = resume(*again.journal, unused, testing::script("wait 100\n"));
  EXPECT_EQ(replayed.screen, used.screen);
  EXPECT_EQ(used.screen[30 * 320 + 30], 12);
}

TEST(Resume, AResumeThatFailsMakesNoJournal) {
  const testing::TempDir work;
  journal::Journal astray = recordedJournal(work.path());
  MemoryJournals journals;
  const ResumeRun noWindow = resume(astray, journals, std::nullopt);
  EXPECT_EQ(noWindow.exitCode, 1);
  EXPECT_TRUE(noWindow.wentLive);

  // A clock reading where the program calls a file service: the replay goes astray.
  for (auto& record : astray.records)
    if (record.kind == journal::RecordKind::kClock) record.kind = journal::RecordKind::kFile;
  const ResumeRun diverged = resume(astray, journals, testing::script("wait 100\n"));
  EXPECT_EQ(diverged.exitCode, 1);
  EXPECT_FALSE(diverged.wentLive);
  ASSERT_EQ(diverged.refusals.size(), 1u);
  EXPECT_NE(diverged.refusals[0].find("went astray"), std::string::npos) << diverged.refusals[0];
  EXPECT_TRUE(journals.made.empty());
}

// The replays a resume makes are watched tick by tick up to the moment it
// goes live, and the live session is not: a host runs them in slices. A
// journal without an end is replayed twice (once to learn whether the program
// ended itself), and both are watched.
TEST(Resume, ItsReplaysAreWatchedUntilItGoesLive) {
  const testing::TempDir work;
  const journal::Journal ended = recordedJournal(work.path());
  journal::Journal cut = ended;
  std::erase_if(cut.records, [](const journal::Record& record) {
    return record.kind == journal::RecordKind::kProgramEnd ||
           record.kind == journal::RecordKind::kHostEnd;
  });
  for (const auto& [recorded, passes] : {std::pair{&ended, 1}, std::pair{&std::as_const(cut), 2}}) {
    machine::Machine m(work.path());
    backends::HeadlessBackend live(testing::script("wait 300\n"), 3600);
    std::vector<machine::Micros> watched;
    machine::Micros wentLiveAt = -1;
    journal::ResumeHooks hooks;
    hooks.goLive = [&](const journal::Resumed& resumed) -> machine::Backend* {
      wentLiveAt = resumed.work;
      return &live;
    };
    hooks.watch = [&](const machine::HostPort& host) {
      EXPECT_LT(wentLiveAt, 0) << "a live tick was watched";
      watched.push_back(host.now());
    };
    MemoryJournals journals;
    journal::resumeSession(m, *recorded, hooks, journals.session(), core::trevolaMain);
    ASSERT_GT(wentLiveAt, 0);
    ASSERT_FALSE(watched.empty());
    int starts = 1;
    for (std::size_t i = 1; i < watched.size(); ++i) starts += watched[i] < watched[i - 1];
    EXPECT_EQ(starts, passes);
    EXPECT_EQ(watched.back(), wentLiveAt);
  }
}

// Retried over and over without a window, a resume never pushes out the
// session it was asked for, nor any other.
TEST(Resume, RetriesLeaveTheSessionsFolderAsItWas) {
  const testing::TempDir work;
  const testing::TempDir folder;
  const journal::Journal recorded = recordedJournal(work.path());
  std::string error;
  auto sink = journal::createJournalFile(folder.path(), 1000, error);
  ASSERT_TRUE(sink) << error;
  {
    journal::Recorder copy(std::move(sink), recorded.header, {});
    for (const auto& record : recorded.records)
      if (record.kind == journal::RecordKind::kKey) copy.keyPushed(record.at, record.key);
    copy.finish(recorded.records.back().at);
  }
  const auto before = journal::sessionsIn(folder.path());
  ASSERT_EQ(before.size(), 1u);
  for (int attempt = 0; attempt < 25; ++attempt) {
    machine::Machine m(work.path());
    journal::SessionJournal session;
    session.make = [&](std::int64_t start, std::string& why) {
      return journal::makeSessionJournal(folder.path(), work.path(), start, before[0].file, why);
    };
    journal::ResumeHooks hooks;
    hooks.goLive = [](const journal::Resumed&) -> machine::Backend* { return nullptr; };
    EXPECT_EQ(journal::resumeSession(m, recorded, hooks, session, core::trevolaMain), 1);
  }
  const auto after = journal::sessionsIn(folder.path());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].file, before[0].file);
}

TEST(SessionWording, DurationsAndTheResumeReport) {
  EXPECT_EQ(journal::minutesAndSeconds(0), "0:00");
  EXPECT_EQ(journal::minutesAndSeconds(65'900'000), "1:05");
  EXPECT_EQ(journal::minutesAndSeconds(3'600'000'000), "60:00");
  EXPECT_EQ(journal::minutesAndSecondsInWords(125'000'000), "2 min 5 s");
  EXPECT_EQ(journal::describeResumed({125'000'000, 12'345, 0.31}),
            "resumed 2 min 5 s of work (12,345 events) in 0.3 s");
  EXPECT_EQ(journal::asSentence("the session journal stopped: No space left on device"),
            "The session journal stopped: No space left on device");
  EXPECT_EQ(journal::asSentence("2 files"), "2 files");
  EXPECT_EQ(journal::asSentence(""), "");
}

}  // namespace
}  // namespace trevola
