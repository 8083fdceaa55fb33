// The session journal: a recorded session replays to the same machine state,
// it tells the program's own end from the host's, resume goes on live from
// just before the input that ended it or the file operation it was cut off
// in, and damaged or foreign journals give a clear message and never a crash.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "core/program.h"
#include "journal/format.h"
#include "journal/journal_file.h"
#include "journal/recorder.h"
#include "journal/replay.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/watchdog.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;
using journal::Journal;
using journal::ReadResult;

// What must agree between a live run and its replay.
struct MachineState {
  std::vector<std::uint8_t> screen;
  machine::Micros now = 0;
  machine::MouseState mouse;
  std::uint64_t keysRemoved = 0, mouseReads = 0, keyboardPolls = 0;
  int exitCode = 0;
  bool failed = false;
  // Compared bit for bit: both runs must have made the same draws from the same seed, or the next
  // number differs.
  float nextRandom = 0;

  // The mouse state is compared field by field, and so is the struct itself. A field added to
  // MachineState must be added here too, or a replay that differs in it still passes.
  bool operator==(const MachineState& other) const {
    return screen == other.screen && now == other.now && mouse.buttons == other.mouse.buttons &&
           mouse.horizontal == other.mouse.horizontal && mouse.vertical == other.mouse.vertical &&
           keysRemoved == other.keysRemoved && mouseReads == other.mouseReads &&
           keyboardPolls == other.keyboardPolls && exitCode == other.exitCode &&
           failed == other.failed && nextRandom == other.nextRandom;
  }
};

// The machine as the program sees it at one moment, left as it is.
MachineState momentOf(const machine::Machine& m) {
  return {{m.screen().begin(), m.screen().end()},
          m.now(),
          m.mouseState(),
          m.keysRemoved(),
          m.mouseReads(),
          m.keyboardPolls(),
          0,
          m.failed()};
}

MachineState stateOf(machine::Machine& m, int exitCode) {
  MachineState state = momentOf(m);
  state.exitCode = exitCode;
  m.attach(nullptr);
  state.nextRandom = m.rnd();  // the generator's state, seeded from the recorded clock
  return state;
}

std::vector<backends::ScriptStep> scriptFile(const std::string& name) {
  std::ifstream in(fs::path(TREVOLA_TEST_DATA) / "play" / name);
  std::stringstream text;
  text << in.rdbuf();
  return testing::script(text.str());
}

// The editor's StripSlots as it ended.
using Slots = std::vector<machine::BlockBuffer>;

using Program = std::function<int(machine::Machine&)>;

// The editor, as trevolaMain runs it, keeping its StripSlots however it ends.
Program keepingSlots(Slots& slots) {
  return [&slots](machine::Machine& m) {
    const auto program = std::make_unique<core::Program>(m);
    struct Keep {
      Slots& slots;
      const core::Program& program;
      ~Keep() { slots.assign(program.strips.slots.begin(), program.strips.slots.end()); }
    } keep{slots, *program};
    return core::drive(*program);
  };
}

struct Recorded {
  std::vector<std::uint8_t> bytes;
  MachineState live;
  Slots slots;  // of the editor; none for another program
};

// Runs the steps live on the headless machine in `directory`, recording; the
// editor unless another program is given.
Recorded recordSession(const fs::path& directory, std::vector<backends::ScriptStep> steps,
                       Program program = {}) {
  Recorded recorded;
  if (!program) program = keepingSlots(recorded.slots);
  auto sink = std::make_unique<journal::MemorySink>();
  auto* bytes = sink.get();
  // Real time as the recorder sees it: 50 ms more at each look, so a block
  // (with its time mark) is written every few hundred services.
  std::int64_t realMillis = 0;
  journal::Recorder recorder(std::move(sink), journal::currentHeader(3600, 0), {},
                             [&realMillis] { return realMillis += 50; });
  machine::Machine m(directory);
  backends::HeadlessBackend headless(std::move(steps), 3600);
  journal::RecordingBackend recording(headless, recorder);
  recorder.attach(m);
  const int code = backends::runHeadless(m, headless, recording, program);
  recorder.finish(m.now());
  recorded.bytes = bytes->bytes();
  recorded.live = stateOf(m, code);
  return recorded;
}

// For journals that must be whole: even a warning about a cut tail fails the test. ASSERT cannot
// be used in a function that returns a value, so an unreadable journal is reported and an empty
// one handed back.
Journal parse(const std::vector<std::uint8_t>& bytes) {
  ReadResult read = journal::readJournal(bytes);
  EXPECT_TRUE(read.journal) << read.error;
  EXPECT_EQ(read.warning, "");
  return read.journal ? *read.journal : Journal{};
}

// Replays in a directory that does not exist: nothing may come from the disk.
MachineState replaySession(const Journal& recorded, journal::ReplayOptions options = {}) {
  machine::Machine m(fs::path("/nonexistent/trevola-replay"));
  journal::ReplayBackend replay(recorded, std::move(options));
  m.setFileReplay(&replay);
  const int code = machine::runAttached(m, replay, core::trevolaMain);
  return stateOf(m, code);
}

struct SessionCase {
  const char* script;
  bool readOnlyTarget;  // the save's target is read-only, so the save fails
};

class ReplayEqualsLive : public ::testing::TestWithParam<SessionCase> {};

TEST_P(ReplayEqualsLive, ScreenClockAndCounters) {
  const testing::TempDir work;
  if (GetParam().readOnlyTarget) {
    // The temporary stream closes the file at the end of this statement, before its write
    // permission is taken away. The session's own save then meets a file it may not replace.
    std::ofstream(work.path() / "ART.TRV") << "x";
    fs::permissions(work.path() / "ART.TRV", fs::perms::owner_read | fs::perms::group_read);
  }
  const Recorded recorded = recordSession(work.path(), scriptFile(GetParam().script));
  const MachineState replayed = replaySession(parse(recorded.bytes));
  // This covers the counters, exit code and random state as well. The two checks after it repeat
  // screen and clock so that a failure shows which of them went wrong.
  EXPECT_TRUE(replayed == recorded.live) << "replay differs from the live run";
  EXPECT_EQ(replayed.screen, recorded.live.screen);
  EXPECT_EQ(replayed.now, recorded.live.now);
}

// files_save_export.play runs twice, once with a writable target and once with a read-only one, so
// a failed save has to replay as faithfully as a successful one.
INSTANTIATE_TEST_SUITE_P(Sessions, ReplayEqualsLive,
                         ::testing::Values(SessionCase{"paint.play", false},
                                           SessionCase{"strip_round_trip.play", false},
                                           SessionCase{"strip_preview.play", false},
                                           SessionCase{"help_session.play", false},
                                           SessionCase{"album_session.play", false},
                                           SessionCase{"screen_saver.play", false},
                                           SessionCase{"full_screen_editor.play", false},
                                           SessionCase{"files_save_export.play", false},
                                           SessionCase{"files_load_export.play", false},
                                           SessionCase{"files_dialog.play", false},
                                           SessionCase{"files_save_export.play", true}));

TEST(Replay, StopsAtTheTimeAsked) {
  const testing::TempDir work;
  const Recorded recorded = recordSession(work.path(), scriptFile("paint.play"));
  journal::ReplayOptions options;
  // In virtual microseconds, so 0.4 s. The replay may overrun this by less than 20,000, since the
  // clock moves in steps and need not land on the exact value.
  options.until = 400'000;
  const MachineState early = replaySession(parse(recorded.bytes), options);
  EXPECT_GE(early.now, 400'000);
  EXPECT_LT(early.now, 420'000);
  // Shows that the replay stopped midway: paint.play must go on changing the screen after 0.4 s
  // for this to hold.
  EXPECT_NE(early.screen, recorded.live.screen);
}

// ---------------------------------------------------------------- the end

journal::RecordKind endOf(const Journal& recorded) {
  for (const journal::Record& record : recorded.records) {
    if (record.kind == journal::RecordKind::kProgramEnd ||
        record.kind == journal::RecordKind::kHostEnd)
      return record.kind;
  }
  ADD_FAILURE() << "the journal has no end";
  return journal::RecordKind::kTimeMark;
}

int untilKey(machine::Machine& m, std::string_view key) {
  while (m.pollKeyboard() != key) {
  }
  return 0;
}

struct EndCase {
  const char* name;
  Program program;
  const char* script;
  journal::RecordKind end;
};

void PrintTo(const EndCase& ending, std::ostream* out) {
  *out << ending.name;
}

class JournalEnd : public ::testing::TestWithParam<EndCase> {};

// The program's own end (a return, endProgram, the failure screen) is told
// apart from the host's (the script running out, as a window closed).
TEST_P(JournalEnd, SaysWhoEndedTheSession) {
  const testing::TempDir work;
  const Recorded recorded =
      recordSession(work.path(), testing::script(GetParam().script), GetParam().program);
  EXPECT_EQ(endOf(parse(recorded.bytes)), GetParam().end);
}

using journal::RecordKind;
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalEnd,
    ::testing::Values(EndCase{"QuitKey", core::trevolaMain, "key space\nclick left 100 50\nkey q\n",
                              RecordKind::kProgramEnd},
                      EndCase{"QuitClicked", core::trevolaMain,
                              "key space\nwait 50\nclick left 150 195\n", RecordKind::kProgramEnd},
                      EndCase{"ScriptRanOut", core::trevolaMain, "key space\nclick left 100 50\n",
                              RecordKind::kHostEnd},
                      EndCase{"Returned", [](machine::Machine& m) { return untilKey(m, "q"); },
                              "key a\nkey q\n", RecordKind::kProgramEnd},
                      EndCase{"EndProgram",
                              [](machine::Machine& m) -> int {
                                untilKey(m, "q");
                                m.endProgram();
                              },
                              "key q\n", RecordKind::kProgramEnd},
                      EndCase{"FailureScreen",
                              [](machine::Machine& m) -> int { m.fail("Overflow", "testing"); },
                              "key a\n", RecordKind::kProgramEnd},
                      EndCase{"ProgramStillWaiting",
                              [](machine::Machine& m) { return untilKey(m, "q"); }, "key a\n",
                              RecordKind::kHostEnd}),
    [](const auto& test) { return std::string(test.param.name); });

// Input recorded just after a clock reading reaches the program at its own
// time, whichever record the replay was waiting for before the reading.
TEST(Replay, InputRightAfterAClockReadingKeepsItsTime) {
  const testing::TempDir work;
  const Program readsTheClock = [](machine::Machine& m) {
    m.timer();
    return untilKey(m, "q");
  };
  const Recorded recorded =
      recordSession(work.path(), testing::script("wait 20\nkey q\n"), readsTheClock);
  const Journal journal = parse(recorded.bytes);
  machine::Machine m(fs::path("/nonexistent/trevola-replay"));
  journal::ReplayBackend replay(journal, {});
  const int code = machine::runAttached(m, replay, readsTheClock);
  const MachineState replayed = stateOf(m, code);
  EXPECT_EQ(replayed.now, recorded.live.now);
  EXPECT_EQ(replayed.keyboardPolls, recorded.live.keyboardPolls);
}

// ---------------------------------------------------------------- resume

// A tap that notes the keys put in and whether the program ended itself.
struct EndWatch final : machine::QuietTap {
  void keyPushed(machine::Micros, std::string_view key) override { keys.emplace_back(key); }
  void programEnded(machine::Micros) override { ended = true; }
  std::vector<std::string> keys;
  bool ended = false;
};

struct Resumed {
  MachineState handedOver;  // as the replay handed the machine on
  MachineState end;         // when the live script ran out
  Slots slots;
  std::vector<std::string> keys;  // put in by the replay and the live session
  bool programEnded = false;
  std::vector<std::string> reports;
};

// Resumes `recorded` in `directory` as trevola --resume does, with the live
// session scripted.
Resumed resumeSession(const fs::path& directory, const Journal& recorded,
                      std::vector<backends::ScriptStep> live, Program program = {}) {
  machine::Machine m(directory);
  backends::HeadlessBackend liveBackend(std::move(live), 3600);
  Resumed resumed;
  journal::ReplayOptions options;
  options.dropFinalQuit = true;
  options.goLive = [&]() -> machine::Backend* {
    resumed.handedOver = momentOf(m);
    return &liveBackend;
  };
  options.report = [&](const std::string& message) { resumed.reports.push_back(message); };
  journal::ReplayBackend replay(recorded, options);
  m.setFileReplay(&replay);
  EndWatch watch;
  m.setTap(&watch);
  if (!program) program = keepingSlots(resumed.slots);
  const int code = backends::runHeadless(m, liveBackend, replay, program);
  resumed.programEnded = watch.ended;
  resumed.keys = watch.keys;
  resumed.end = stateOf(m, code);
  return resumed;
}

std::vector<backends::ScriptStep> paintACell() {
  using testing::operator+;
  return testing::pastTitle() + testing::script(
                                    "click left 210 185\nmove 30 30\npress left\n"
                                    "wait 300\nrelease\nwait 200\n");
}

constexpr std::size_t kPaintedCell = 30 * 320 + 30;

struct EndingCase {
  const char* name;
  const char* lead;    // what comes before it
  const char* ending;  // the input that ends the program
};

void PrintTo(const EndingCase& ending, std::ostream* out) {
  *out << ending.name;
}

class ResumeAfterTheEnd : public ::testing::TestWithParam<EndingCase> {};

// The input that ended the session is left out: the live session goes on from
// the state just before it, and takes its own input.
TEST_P(ResumeAfterTheEnd, GoesOnLiveFromJustBeforeTheEndingInput) {
  const testing::TempDir work;
  using testing::operator+;
  MachineState beforeTheEnd;
  const auto before = testing::probe([&](machine::Machine& m) { beforeTheEnd = momentOf(m); });
  const Recorded ended =
      recordSession(work.path(), paintACell() + testing::script(GetParam().lead) +
                                     std::vector{before} + testing::script(GetParam().ending));
  const Journal recorded = parse(ended.bytes);
  ASSERT_EQ(endOf(recorded), RecordKind::kProgramEnd);

  const Resumed resumed =
      resumeSession(work.path(), recorded, testing::script("key c\nwait 300\n"));
  EXPECT_TRUE(resumed.handedOver == beforeTheEnd) << "the replay stopped elsewhere";
  EXPECT_EQ(resumed.handedOver.screen[kPaintedCell], 12);
  EXPECT_FALSE(resumed.programEnded);
  EXPECT_EQ(std::count(resumed.keys.begin(), resumed.keys.end(), "q"), 0);
  EXPECT_EQ(resumed.end.keysRemoved, resumed.handedOver.keysRemoved + 1) << "the live key was lost";
  EXPECT_NE(resumed.end.screen[kPaintedCell], 12) << "the live \"c\" did not clear the Canvas";
}

INSTANTIATE_TEST_SUITE_P(Endings, ResumeAfterTheEnd,
                         ::testing::Values(EndingCase{"QuitKey", "", "key q\n"},
                                           EndingCase{"QuitClicked", "move 150 195\nwait 100\n",
                                                      "press left\nwait 100\nrelease\n"}),
                         [](const auto& test) { return std::string(test.param.name); });

// The key that left the failure screen is left out too: the live session
// opens on the failure screen, and its own key ends the program.
TEST(Resume, GoesOnLiveOnTheFailureScreen) {
  const testing::TempDir work;
  const Program failing = [](machine::Machine& m) -> int { m.fail("Overflow", "testing"); };
  const Recorded failed = recordSession(work.path(), testing::script("key a\n"), failing);
  const Resumed resumed =
      resumeSession(work.path(), parse(failed.bytes), testing::script("key b\n"), failing);
  EXPECT_TRUE(resumed.handedOver.failed);
  EXPECT_EQ(resumed.keys, std::vector<std::string>{"b"});
  EXPECT_EQ(resumed.end.keysRemoved, 1u);
  EXPECT_TRUE(resumed.programEnded);
  EXPECT_EQ(resumed.end.exitCode, 1);
}

class ResumePastTheEnd : public ::testing::TestWithParam<bool> {};

// A clock read or file service past the end of a resumed journal, before its
// time has run out, goes to the live session; whichever comes first.
TEST_P(ResumePastTheEnd, WhatTheProgramAsksForComesFromTheLiveSession) {
  const bool fileFirst = GetParam();
  const testing::TempDir work;
  work.write("ART.TRV", "x");
  Journal recorded;
  recorded.header = journal::currentHeader(0, 0);
  journal::Record clock;
  clock.kind = RecordKind::kClock;
  clock.at = 10'000'000;  // the journal's time runs on past what the program asks for
  clock.seconds = 100;
  recorded.records.push_back(clock);

  machine::Machine m(work.path());
  backends::HeadlessBackend live({}, 777);
  journal::ReplayOptions options;
  options.goLive = [&]() -> machine::Backend* { return &live; };
  journal::ReplayBackend replay(recorded, options);
  m.setFileReplay(&replay);
  std::vector<double> clocks;
  std::optional<machine::FindRecord> found;
  machine::runAttached(m, replay, [&](machine::Machine& program) {
    clocks.push_back(program.timer());
    if (fileFirst) found = program.findFirst("*.TRV", 0);
    clocks.push_back(program.timer());
    if (!fileFirst) found = program.findFirst("*.TRV", 0);
    return 0;
  });
  EXPECT_EQ(clocks, (std::vector<double>{100, 777}));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "ART.TRV");
}

INSTANTIATE_TEST_SUITE_P(Order, ResumePastTheEnd, ::testing::Values(false, true),
                         [](const auto& test) {
                           return std::string(test.param ? "FileFirst" : "ClockFirst");
                         });

// ---------------------------------------------------------------- cut off in a file operation

bool opensFile(const journal::Record& record) {
  using machine::FileService;
  return record.kind == RecordKind::kFile && (record.service == FileService::kOpenBinary ||
                                              record.service == FileService::kOpenForReading ||
                                              record.service == FileService::kOpenTextOutput);
}

bool closesFiles(const journal::Record& record) {
  return record.kind == RecordKind::kFile && record.service == machine::FileService::kCloseAll;
}

// The journal a kill leaves between the open of the file operation and its
// close: the records up to the open, and `part` of those between.
Journal cutInsideTheFileOperation(Journal recorded, double part) {
  auto& records = recorded.records;
  const auto open = std::find_if(records.begin(), records.end(), opensFile);
  const auto close = std::find_if(open, records.end(), closesFiles);
  EXPECT_NE(close, records.end()) << "the session has no whole file operation";
  const auto between = static_cast<double>(close - open - 1);
  records.erase(open + 1 + static_cast<long>(between * part), records.end());
  return recorded;
}

struct CutCase {
  const char* name;
  const char* operation;  // the steps of the save or load, with a wait after it
  const char* message;
  double part;  // of the operation's records in the journal
};

void PrintTo(const CutCase& cut, std::ostream* out) {
  *out << cut.name;
}

class ResumeInsideAFileOperation : public ::testing::TestWithParam<CutCase> {};

// A session killed in the middle of a save or load resumes from just before
// it: the live session does the whole operation on the disk, and reaches what
// the uncut session reached.
TEST_P(ResumeInsideAFileOperation, RedoesItLive) {
  const testing::TempDir recordedIn, resumedIn;
  const auto five = testing::readFile(fs::path(TREVOLA_TEST_DATA) / "files" / "five_patterns.trv");
  recordedIn.write("loaded.trv", five);
  using testing::operator+;
  const Recorded whole =
      recordSession(recordedIn.path(), paintACell() + testing::script(GetParam().operation));
  const auto saved = recordedIn.read("saved.trv");
  // A kill leaves the file being written part-written.
  if (!saved.empty()) resumedIn.write("saved.trv", std::span(saved).first(saved.size() / 2));
  resumedIn.write("loaded.trv", five);

  const Journal cut = cutInsideTheFileOperation(parse(whole.bytes), GetParam().part);
  const Resumed resumed = resumeSession(resumedIn.path(), cut, testing::script("wait 3000\n"));
  EXPECT_EQ(resumedIn.read("saved.trv"), saved);
  EXPECT_EQ(resumedIn.read("loaded.trv"), five);
  EXPECT_TRUE(resumed.end.screen == whole.live.screen) << "the resumed session went elsewhere";
  EXPECT_TRUE(resumed.slots == whole.slots) << "the StripSlots differ";
  EXPECT_EQ(resumed.reports, std::vector<std::string>{GetParam().message});
}

constexpr const char* kSave = "key l\nkey tab\ntype saved\nkey enter\nwait 3000\n";
constexpr const char* kLoad = "key l\nkey tab\ntype loaded\nclick left 120 165\nwait 3000\n";
constexpr const char* kSaveCut = "the save of SAVED.TRV was cut off; resumed from just before it";
constexpr const char* kLoadCut = "the load of LOADED.TRV was cut off; resumed from just before it";

INSTANTIATE_TEST_SUITE_P(Cuts, ResumeInsideAFileOperation,
                         ::testing::Values(CutCase{"SaveAtItsOpen", kSave, kSaveCut, 0.0},
                                           CutCase{"SaveHalfWritten", kSave, kSaveCut, 0.5},
                                           CutCase{"SaveBeforeItsClose", kSave, kSaveCut, 1.0},
                                           CutCase{"LoadAtItsOpen", kLoad, kLoadCut, 0.0},
                                           CutCase{"LoadHalfRead", kLoad, kLoadCut, 0.5},
                                           CutCase{"LoadBeforeItsClose", kLoad, kLoadCut, 1.0}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- damage

std::vector<std::uint8_t> sampleJournal() {
  // The directory is gone when this returns; the journal lives on in the returned bytes alone.
  const testing::TempDir work;
  return recordSession(work.path(), scriptFile("files_save_export.play")).bytes;
}

TEST(DamagedJournal, ATornTailIsCutAtTheLastWholeBlock) {
  const auto whole = sampleJournal();
  const ReadResult full = journal::readJournal(whole);
  ASSERT_TRUE(full.journal);
  // At least one block is needed, or there would be none to lose in the count below.
  ASSERT_GE(full.wholeBlocks, 1u);
  auto torn = whole;
  // Three missing bytes spoil only the last block. The reader must keep the blocks before it and
  // answer with a journal and a warning, not an error.
  torn.resize(torn.size() - 3);
  const ReadResult cut = journal::readJournal(torn);
  ASSERT_TRUE(cut.journal);
  EXPECT_NE(cut.warning.find("damaged"), std::string::npos) << cut.warning;
  EXPECT_EQ(cut.wholeBlocks, full.wholeBlocks - 1);
  EXPECT_LT(cut.journal->records.size(), full.journal->records.size());
}

TEST(DamagedJournal, AFlippedByteCutsFromItsBlock) {
  auto bytes = sampleJournal();
  // One bit flipped halfway through. The byte must lie beyond the header, since damage there gives
  // no journal at all, as the HeaderDamaged case shows.
  bytes[bytes.size() / 2] ^= 0x10;
  const ReadResult read = journal::readJournal(bytes);
  ASSERT_TRUE(read.journal);
  EXPECT_NE(read.warning.find("checksum"), std::string::npos) << read.warning;
}

// `spoil` changes a good journal in place, and `message` is a part of the error expected, not the
// whole text. `name` becomes the test's name, so it may hold only letters, digits and underscores.
struct RefusedCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> spoil;
  const char* message;
};

class RefusedJournal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedJournal, GivesAClearMessage) {
  // Recorded afresh for each case, so one case's damage never reaches the next.
  auto bytes = sampleJournal();
  GetParam().spoil(bytes);
  const ReadResult read = journal::readJournal(bytes);
  EXPECT_FALSE(read.journal);
  EXPECT_NE(read.error.find(GetParam().message), std::string::npos) << read.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedJournal,
    ::testing::Values(
        RefusedCase{"Empty", [](auto& b) { b.clear(); }, "empty"},
        RefusedCase{"NoJournal", [](auto& b) { b.assign(100, 'x'); }, "not a TREVOLA"},
        RefusedCase{"OtherFormat", [](auto& b) { b[8] = 9; }, "format 9"},
        RefusedCase{"HeaderDamaged", [](auto& b) { b[13] ^= 1; }, "header is damaged"},
        RefusedCase{"HeaderCut", [](auto& b) { b.resize(12); }, "ends inside"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ForeignJournal, AnotherVersionOrCostTableIsRefused) {
  journal::Header header = journal::currentHeader(0, 0);
  // An unchanged header must pass first; otherwise the refusals below would not prove that the
  // altered field caused them.
  EXPECT_EQ(journal::incompatibility(header), "");
  header.programVersion = "0.1";
  EXPECT_NE(journal::incompatibility(header).find("TREVOLA 0.1"), std::string::npos);
  // Starts again from a good header, so that the old version number cannot be the reason for the
  // second refusal.
  header = journal::currentHeader(0, 0);
  header.costFingerprint ^= 1;
  EXPECT_NE(journal::incompatibility(header).find("cost table"), std::string::npos);
}

// A replay that the program leaves (a journal of another session's files)
// ends with a message, not a crash.
TEST(ForeignJournal, ADivergingReplayStopsWithAMessage) {
  // A journal with a single record, the result of a file replacement. The program asks for
  // something else first, and the exception must come out through runAttached() to the caller.
  Journal wrong;
  wrong.header = journal::currentHeader(0, 0);
  journal::Record file;
  file.kind = journal::RecordKind::kFile;
  file.service = machine::FileService::kReplace;
  wrong.records.push_back(file);
  EXPECT_THROW(replaySession(wrong), journal::ReplayDiverged);
}

// ---------------------------------------------------------------- astray

std::string sessionTime(machine::Micros at) {
  char time[32];
  std::snprintf(time, sizeof time, "at %d:%02d.%03d of session time",
                static_cast<int>(at / 60'000'000), static_cast<int>(at / 1'000'000 % 60),
                static_cast<int>(at / 1000 % 1000));
  return time;
}

journal::Record untakenRecord(journal::RecordKind kind, machine::Micros at) {
  journal::Record record;
  record.kind = kind;
  record.at = at;
  record.service = machine::FileService::kFindFirst;
  return record;
}

// The first record at or after `at`.
std::size_t recordAt(const Journal& recorded, machine::Micros at) {
  std::size_t i = 0;
  while (i < recorded.records.size() && recorded.records[i].at < at) ++i;
  return i;
}

struct UntakenCase {
  const char* name;
  journal::RecordKind kind;
  machine::Micros at;  // where it goes; past the last input when beyond the session
};

class UntakenRecord : public ::testing::TestWithParam<UntakenCase> {};

// A clock reading or file result that the program never asks for ends the
// replay with the session time where it lies, not a replay that runs forever.
TEST_P(UntakenRecord, EndsTheReplayWithTheSessionTime) {
  const testing::Watchdog bound{std::chrono::seconds(20)};
  const testing::TempDir work;
  Journal recorded = parse(recordSession(work.path(), scriptFile("paint.play")).bytes);
  const std::size_t end = recorded.records.size() - 2;  // before the end record and its mark
  const std::size_t at = std::min(recordAt(recorded, GetParam().at), end);
  const machine::Micros when = recorded.records[at].at;
  recorded.records.insert(recorded.records.begin() + static_cast<std::ptrdiff_t>(at),
                          untakenRecord(GetParam().kind, when));
  try {
    replaySession(recorded);
    ADD_FAILURE() << "the replay ran on";
  } catch (const journal::ReplayDiverged& diverged) {
    const std::string message = diverged.what();
    const std::string time = sessionTime(when);
    EXPECT_NE(message.find("the replay differs from the journal"), std::string::npos) << message;
    EXPECT_NE(message.find(time), std::string::npos) << message << " (expected " << time << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntakenRecord,
    ::testing::Values(UntakenCase{"ClockInTheMiddle", journal::RecordKind::kClock, 600'000},
                      UntakenCase{"FindFirstInTheMiddle", journal::RecordKind::kFile, 600'000},
                      UntakenCase{"ClockAfterTheInput", journal::RecordKind::kClock,
                                  std::numeric_limits<machine::Micros>::max()},
                      UntakenCase{"FindFirstAfterTheInput", journal::RecordKind::kFile,
                                  std::numeric_limits<machine::Micros>::max()}),
    [](const auto& test) { return std::string(test.param.name); });

// The journal keeps the mouse as the program read it, in the driver's units
// (two to a screen pixel across), and a replay hands the program the same.
TEST(Journal, KeepsTheMouseAsTheProgramReadIt) {
  const auto readingThree = [](std::vector<int>& seen) -> Program {
    return [&seen](machine::Machine& m) {
      int last = 0;
      while (seen.size() < 3) {
        const int horizontal = m.mouse(machine::Machine::kReadState).horizontal;
        if (horizontal != last) seen.push_back(last = horizontal);
      }
      m.pollKeyboard();  // ends after the read, so a replay lets it be taken
      return 0;
    };
  };
  const testing::TempDir work;
  std::vector<int> live;
  const Journal recorded =
      parse(recordSession(work.path(), testing::script("move 1 1\nmove 159 100\nmove 319 199\n"),
                          readingThree(live))
                .bytes);
  EXPECT_EQ(live, (std::vector<int>{2, 318, 638}));
  std::vector<int> kept;
  for (const journal::Record& record : recorded.records)
    if (record.kind == journal::RecordKind::kMouse) kept.push_back(record.mouse.horizontal);
  EXPECT_EQ(kept, live);
  std::vector<int> replayed;
  machine::Machine m(fs::path("/nonexistent/trevola-replay"));
  journal::ReplayBackend replay(recorded, {});
  m.setFileReplay(&replay);
  machine::runAttached(m, replay, readingThree(replayed));
  EXPECT_EQ(replayed, live);
}

// In the window a tick may be a whole frame (a stroke waits for the mouse
// frame by frame), so what is recorded must reach the sink within a quarter
// second of real time however few ticks there are.
TEST(Recorder, WritesABlockWithinAQuarterSecondOfFrameLongTicks) {
  constexpr machine::Micros kFrame = 14'000;
  std::int64_t realMillis = 0;
  auto sink = std::make_unique<journal::MemorySink>();
  const auto* bytes = sink.get();
  journal::Recorder recorder(std::move(sink), journal::currentHeader(3600, 0), {},
                             [&realMillis] { return realMillis; });
  const std::size_t headerSize = bytes->bytes().size();
  recorder.mouseChanged(0, machine::MouseState{1, 200, 50});
  machine::Micros now = 0;
  while (bytes->bytes().size() == headerSize && realMillis < 1000) {
    now += kFrame;
    realMillis += kFrame / 1000;
    recorder.poll(now);
  }
  EXPECT_LE(realMillis, journal::Recorder::kFlushMillis + 2 * kFrame / 1000);
}

TEST(ScreenChecksum, EveryTimeMarkCarriesTheScreensChecksum) {
  const testing::TempDir work;
  const Journal recorded = parse(recordSession(work.path(), scriptFile("paint.play")).bytes);
  std::size_t marks = 0;
  for (const journal::Record& record : recorded.records) {
    if (record.kind != journal::RecordKind::kTimeMark) continue;
    ++marks;
    EXPECT_TRUE(record.screenSum) << "time mark at " << record.at;
  }
  EXPECT_GE(marks, 1u);
}

// A stroke moved aside paints elsewhere: the replay stops at a time mark of
// the stroke, saying when, and never runs on to the end.
TEST(ScreenChecksum, AReplayThatGoesAstrayStopsAtATimeMarkOfTheStroke) {
  const testing::TempDir work;
  Journal recorded = parse(recordSession(work.path(), scriptFile("paint.play")).bytes);
  auto& records = recorded.records;
  const auto press = std::find_if(records.begin(), records.end(), [](const journal::Record& r) {
    return r.kind == journal::RecordKind::kMouse && r.mouse.buttons == 1 && r.mouse.vertical < 100;
  });
  ASSERT_NE(press, records.end());
  std::vector<std::string> strokeMarks;
  for (auto r = press; r != records.end(); ++r) {
    if (r->kind == journal::RecordKind::kMouse) r->mouse.vertical += 40;
    if (r->kind == journal::RecordKind::kTimeMark && r->at < press->at + 400'000)
      strokeMarks.push_back(sessionTime(r->at));
  }
  ASSERT_FALSE(strokeMarks.empty());
  try {
    replaySession(recorded);
    ADD_FAILURE() << "the replay went astray unnoticed";
  } catch (const journal::ReplayDiverged& diverged) {
    const std::string message = diverged.what();
    EXPECT_NE(message.find("the replay differs from the journal at"), std::string::npos) << message;
    EXPECT_TRUE(std::any_of(strokeMarks.begin(), strokeMarks.end(), [&](const std::string& time) {
      return message.find(time) != std::string::npos;
    })) << message;
  }
}

// ---------------------------------------------------------------- format 1

// Journals of format 1, recorded before format 2: each replays to the screen
// it ended on, or is refused up front naming both versions.
class FormatOneJournal : public ::testing::TestWithParam<const char*> {};

TEST_P(FormatOneJournal, ReplaysToItsFinalScreenOrIsRefusedUpFront) {
  const fs::path folder = fs::path(TREVOLA_TEST_DATA) / "journal";
  const std::string name = std::string("v1_") + GetParam();
  const ReadResult read = journal::loadJournal(folder / (name + ".trvj"));
  if (!read.journal) {
    EXPECT_NE(read.error.find("journal format 1"), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(std::to_string(journal::kFormatVersion)), std::string::npos);
    return;
  }
  EXPECT_EQ(read.warning, "");
  EXPECT_EQ(read.journal->header.formatVersion, 1);
  if (const auto why = journal::incompatibility(read.journal->header); !why.empty()) {
    EXPECT_NE(why.find(read.journal->header.programVersion), std::string::npos) << why;
    EXPECT_NE(why.find(journal::programVersion()), std::string::npos) << why;
    return;
  }
  const MachineState replayed = replaySession(*read.journal);
  EXPECT_TRUE(testing::compareWithGolden(replayed.screen, folder / (name + ".rle"), false));
}

INSTANTIATE_TEST_SUITE_P(Recorded, FormatOneJournal,
                         ::testing::Values("paint", "files_save_export", "album_session"));

std::vector<std::uint8_t> formatOneJournal(std::initializer_list<machine::FileService> services) {
  journal::Header header = journal::currentHeader(0, 0);
  header.formatVersion = 1;
  auto bytes = journal::encodeHeader(header);
  journal::RecordEncoder encoder;
  std::vector<std::uint8_t> payload;
  for (const machine::FileService service : services) {
    journal::Record record = untakenRecord(journal::RecordKind::kFile, 0);
    record.service = service;
    encoder.encode(record, payload);
  }
  const auto block = journal::encodeBlock(payload);
  bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

// Format 1 gained the open-for-reading service without a new version: a
// journal that reads a file it opened otherwise is from before, and refused.
TEST(FormatOneJournalFiles, FromBeforeOpenForReadingIsRefusedUpFront) {
  using machine::FileService;
  const ReadResult before = journal::readJournal(
      formatOneJournal({FileService::kOpenBinary, FileService::kReadWord, FileService::kCloseAll}));
  EXPECT_FALSE(before.journal);
  EXPECT_NE(before.error.find("journal format 1"), std::string::npos) << before.error;
  EXPECT_NE(before.error.find("writes 2"), std::string::npos) << before.error;
  const ReadResult after = journal::readJournal(formatOneJournal(
      {FileService::kOpenForReading, FileService::kReadWord, FileService::kCloseAll}));
  ASSERT_TRUE(after.journal) << after.error;
  EXPECT_EQ(after.journal->records.size(), 3u);
}

}  // namespace
}  // namespace trevola
