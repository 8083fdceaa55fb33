// The session journal: a recorded session replays to the same machine state,
// resume leaves out the "q" that ended it, and damaged or foreign journals
// give a clear message and never a crash.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/program.h"
#include "journal/format.h"
#include "journal/recorder.h"
#include "journal/replay.h"
#include "support/harness.h"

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
  float nextRandom = 0;

  bool operator==(const MachineState& other) const {
    return screen == other.screen && now == other.now && mouse.buttons == other.mouse.buttons &&
           mouse.horizontal == other.mouse.horizontal && mouse.vertical == other.mouse.vertical &&
           keysRemoved == other.keysRemoved && mouseReads == other.mouseReads &&
           keyboardPolls == other.keyboardPolls && exitCode == other.exitCode &&
           failed == other.failed && nextRandom == other.nextRandom;
  }
};

MachineState stateOf(machine::Machine& m, int exitCode) {
  MachineState state{{m.screen().begin(), m.screen().end()},
                     m.now(),
                     m.mouseState(),
                     m.keysRemoved(),
                     m.mouseReads(),
                     m.keyboardPolls(),
                     exitCode,
                     m.failed()};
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

struct Recorded {
  std::vector<std::uint8_t> bytes;
  MachineState live;
};

// Runs the steps live on the headless machine in `directory`, recording.
Recorded recordSession(const fs::path& directory, std::vector<backends::ScriptStep> steps) {
  auto sink = std::make_unique<journal::MemorySink>();
  auto* bytes = sink.get();
  journal::Recorder recorder(std::move(sink), journal::currentHeader(3600, 0), {});
  machine::Machine m(directory);
  backends::HeadlessBackend headless(std::move(steps), 3600);
  journal::RecordingBackend recording(headless, recorder);
  recorder.attach(m);
  const int code = machine::runAttached(m, recording, core::runTrevola);
  recorder.finish(m.now());
  return {bytes->bytes(), stateOf(m, code)};
}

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
  const int code = machine::runAttached(m, replay, core::runTrevola);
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
    std::ofstream(work.path() / "ART.TRV") << "x";
    fs::permissions(work.path() / "ART.TRV", fs::perms::owner_read | fs::perms::group_read);
  }
  const Recorded recorded = recordSession(work.path(), scriptFile(GetParam().script));
  const MachineState replayed = replaySession(parse(recorded.bytes));
  EXPECT_TRUE(replayed == recorded.live) << "replay differs from the live run";
  EXPECT_EQ(replayed.screen, recorded.live.screen);
  EXPECT_EQ(replayed.now, recorded.live.now);
}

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
  options.until = 400'000;
  const MachineState early = replaySession(parse(recorded.bytes), options);
  EXPECT_GE(early.now, 400'000);
  EXPECT_LT(early.now, 420'000);
  EXPECT_NE(early.screen, recorded.live.screen);
}

// A "q" that ended the journal is left out, and the live back-end takes over
// from just before it: the session goes on where it was.
TEST(Resume, LeavesOutTheFinalQuitAndGoesOnLive) {
  const testing::TempDir work;
  using testing::operator+;
  const auto paint = testing::pastTitle() + testing::script(
                                                "click left 210 185\nmove 30 30\npress left\n"
                                                "wait 300\nrelease\nwait 200\n");
  const Recorded quit = recordSession(work.path(), paint + testing::script("key q\n"));
  const Journal recorded = parse(quit.bytes);
  ASSERT_EQ(recorded.records.size() > 2, true);

  machine::Machine m(work.path());
  backends::HeadlessBackend live(testing::script("move 90 90\nwait 200\n"), 3600);
  bool wentLive = false;
  journal::ReplayOptions options;
  options.dropFinalQuit = true;
  options.goLive = [&]() -> machine::Backend* {
    wentLive = true;
    return &live;
  };
  journal::ReplayBackend replay(recorded, options);
  m.setFileReplay(&replay);
  machine::runAttached(m, replay, core::runTrevola);
  EXPECT_TRUE(wentLive);
  EXPECT_EQ(m.screen()[30 * 320 + 30], 12);   // the painted cell survived
  EXPECT_EQ(m.mouseState().horizontal, 180);  // and the live input arrived
}

// ---------------------------------------------------------------- damage

std::vector<std::uint8_t> sampleJournal() {
  const testing::TempDir work;
  return recordSession(work.path(), scriptFile("files_save_export.play")).bytes;
}

TEST(DamagedJournal, ATornTailIsCutAtTheLastWholeBlock) {
  const auto whole = sampleJournal();
  const ReadResult full = journal::readJournal(whole);
  ASSERT_TRUE(full.journal);
  ASSERT_GE(full.wholeBlocks, 1u);
  auto torn = whole;
  torn.resize(torn.size() - 3);
  const ReadResult cut = journal::readJournal(torn);
  ASSERT_TRUE(cut.journal);
  EXPECT_NE(cut.warning.find("damaged"), std::string::npos) << cut.warning;
  EXPECT_EQ(cut.wholeBlocks, full.wholeBlocks - 1);
  EXPECT_LT(cut.journal->records.size(), full.journal->records.size());
}

TEST(DamagedJournal, AFlippedByteCutsFromItsBlock) {
  auto bytes = sampleJournal();
  bytes[bytes.size() / 2] ^= 0x10;
  const ReadResult read = journal::readJournal(bytes);
  ASSERT_TRUE(read.journal);
  EXPECT_NE(read.warning.find("checksum"), std::string::npos) << read.warning;
}

struct RefusedCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> spoil;
  const char* message;
};

class RefusedJournal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedJournal, GivesAClearMessage) {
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
  EXPECT_EQ(journal::incompatibility(header), "");
  header.programVersion = "0.1";
  EXPECT_NE(journal::incompatibility(header).find("TREVOLA 0.1"), std::string::npos);
  header = journal::currentHeader(0, 0);
  header.costFingerprint ^= 1;
  EXPECT_NE(journal::incompatibility(header).find("cost table"), std::string::npos);
}

// A replay that the program leaves (a journal of another session's files)
// ends with a message, not a crash.
TEST(ForeignJournal, ADivergingReplayStopsWithAMessage) {
  Journal wrong;
  wrong.header = journal::currentHeader(0, 0);
  journal::Record file;
  file.kind = journal::RecordKind::kFile;
  file.service = machine::FileService::kReplace;
  wrong.records.push_back(file);
  EXPECT_THROW(replaySession(wrong), journal::ReplayDiverged);
}

}  // namespace
}  // namespace trevola
