// A file opened at start: the input that loads it goes through the machine's
// input on a live session, so the Strip or album shows and the session's
// journal replays to the same screen; names and contents the program cannot
// open are refused.

#include "core/open_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "backends/headless/start_input.h"
#include "core/program.h"
#include "formats/trv_format.h"
#include "journal/format.h"
#include "journal/replay.h"
#include "journal/session_runner.h"
#include "support/files.h"
#include "support/harness.h"
#include "support/kept_sink.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;
using testing::operator+;

// A picture whose every pixel tells its strip and place.
formats::TrvPicture picture(int strip) {
  formats::TrvPicture p{};
  for (int y = 0; y < formats::kTrvHeight; ++y)
    for (int x = 0; x < formats::kTrvWidth; ++x)
      p[static_cast<std::size_t>(y * formats::kTrvWidth + x)] =
          static_cast<std::uint8_t>((3 * x + y + 5 * strip) % 16);
  return p;
}

std::vector<std::uint8_t> trvFile(int strips) {
  std::vector<formats::RunWords> runs;
  for (int s = 0; s < strips; ++s) {
    std::vector<std::int16_t> buffer(formats::kTrvBufferSize, 0);
    formats::packPicture(picture(s), buffer);
    runs.push_back(formats::encodeRuns(buffer));
  }
  return formats::trvFileBytes(runs);
}

std::vector<backends::ScriptStep> steps(const std::string& script) {
  std::istringstream in(script);
  std::vector<backends::ScriptStep> out;
  backends::ScriptError error;
  EXPECT_TRUE(backends::parseScript(in, out, error)) << error.message;
  return out;
}

// The live back-end of the test: no input of its own; it ends the session a
// while after the start input is done.
struct AfterOpening final : machine::Backend {
  void tick(machine::HostPort& host) override {
    if (opening == nullptr || !opening->finished()) return;
    if (doneAt < 0) doneAt = host.now();
    if (host.now() - doneAt > 500'000) throw machine::MachineHalt{0};
  }
  double secondsSinceMidnight() override { return 3600; }
  const backends::StartInput* opening = nullptr;
  machine::Micros doneAt = -1;
};

// Opens `name` in `folder` as the window program does, recorded into a journal.
std::vector<std::uint8_t> openLive(const fs::path& folder, const std::string& name,
                                   std::vector<std::uint8_t>& journalBytes) {
  const auto input = core::openInput(name, testing::readFile(folder / name));
  EXPECT_EQ(input.refusal, "");
  machine::Machine m(folder);
  AfterOpening live;
  backends::StartInput opening(steps(input.script), live);
  live.opening = &opening;
  journal::SessionJournal journal;
  journal.make = [&](std::int64_t, std::string&) -> std::unique_ptr<journal::Sink> {
    return std::make_unique<testing::KeptSink>(journalBytes);
  };
  journal::runSession(m, opening, journal, core::trevolaMain);
  EXPECT_TRUE(opening.finished()) << "the start input was not all taken";
  return {m.screen().begin(), m.screen().end()};
}

std::vector<std::uint8_t> replayed(const std::vector<std::uint8_t>& journalBytes) {
  auto read = journal::readJournal(journalBytes);
  EXPECT_TRUE(read.journal) << read.error;
  if (!read.journal) return {};
  // Nowhere on the disk: the journal answers every file service.
  machine::Machine m(fs::path("/nonexistent/trevola-replay"));
  journal::ReplayBackend replay(*read.journal, {});
  m.setFileReplay(&replay);
  machine::runAttached(m, replay, core::trevolaMain);
  return {m.screen().begin(), m.screen().end()};
}

int at(const std::vector<std::uint8_t>& screen, int x, int y) {
  return screen[static_cast<std::size_t>(y * machine::kScreenWidth + x)];
}

// Whether the StripColumn shows `strip` of the test's pictures.
bool stripColumnShows(const std::vector<std::uint8_t>& screen, int strip) {
  const auto expected = picture(strip);
  for (int y = 0; y < formats::kTrvHeight; ++y)
    for (int x = 0; x < formats::kTrvWidth; ++x)
      if (at(screen, 240 + x, y) != expected[static_cast<std::size_t>(y * 80 + x)]) return false;
  return true;
}

struct StripsCase {
  const char* name;
  int strips;
  bool albumAtStart;  // trevola.pix in the folder: the strip preview runs first
};

void PrintTo(const StripsCase& c, std::ostream* os) {
  *os << c.name << (c.albumAtStart ? " beside trevola.pix" : "");
}

class OpenStrips : public ::testing::TestWithParam<StripsCase> {};

TEST_P(OpenStrips, ShowsTheFirstStripAndTheJournalReplaysToIt) {
  const StripsCase& c = GetParam();
  const testing::TempDir folder;
  folder.write(c.name, trvFile(c.strips));
  if (c.albumAtStart) testing::writeAlbum(folder.path());
  std::vector<std::uint8_t> journalBytes;
  const auto screen = openLive(folder.path(), c.name, journalBytes);
  EXPECT_TRUE(stripColumnShows(screen, 0));
  EXPECT_EQ(replayed(journalBytes), screen);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenStrips,
                         ::testing::Values(StripsCase{"one.trv", 1, false},
                                           StripsCase{"one.trv", 1, true},
                                           StripsCase{"five.trv", 5, false},
                                           StripsCase{"a b.trv", 1, false},
                                           StripsCase{"LOUD.TRV", 5, true}));

TEST(OpenStrips, FiveStripsFillTheFiveStripSlots) {
  const testing::TempDir folder;
  folder.write("five.trv", trvFile(5));
  // Step through the slots once the file is loaded: each shows its strip.
  const auto input = core::openInput("five.trv", trvFile(5));
  testing::ProgramRun run(folder.path());
  run.run(steps(input.script + "wait 200\n") + testing::script("key 4\nwait 100\n") +
          std::vector{testing::probe([](machine::Machine& m) {
            const std::vector<std::uint8_t> screen(m.screen().begin(), m.screen().end());
            EXPECT_TRUE(stripColumnShows(screen, 3));
          })});
  for (int slot = 1; slot <= 5; ++slot) {
    const auto expected = picture(slot - 1);
    EXPECT_EQ(run.slotPixel(slot, 7, 33), expected[33 * 80 + 7]) << "StripSlot " << slot;
  }
}

TEST(OpenAlbum, ShowsTheAlbumAndTheJournalReplaysToIt) {
  const testing::TempDir folder;
  testing::writeAlbum(folder.path(), "pic.pix");
  std::vector<std::uint8_t> journalBytes;
  const auto screen = openLive(folder.path(), "pic.pix", journalBytes);
  // The album screen shows the loaded album alone: after "l" neither the
  // floating Strip nor the frame is drawn until the pointer moves on.
  int differ = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) differ += at(screen, x, y) != testing::albumColour(x, y);
  EXPECT_EQ(differ, 0) << "pixels that are not the album's";
  EXPECT_EQ(replayed(journalBytes), screen);
}

struct Refused {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* refusal;
};

void PrintTo(const Refused& c, std::ostream* os) {
  *os << c.name;
}

class OpenRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(OpenRefused, SaysWhy) {
  const Refused& c = GetParam();
  const auto input = core::openInput(c.name, c.bytes);
  EXPECT_EQ(input.refusal, c.refusal);
  EXPECT_EQ(input.script, "");
}

std::vector<std::uint8_t> withoutTail(std::vector<std::uint8_t> bytes, std::size_t cut) {
  bytes.resize(bytes.size() - cut);
  return bytes;
}

// One strip that counts, and holds, more run words than a reader keeps.
std::vector<std::uint8_t> overlongStrip() {
  std::vector<std::uint8_t> bytes{1, 0, 0xff, 0x7f};
  bytes.resize(bytes.size() + 2 * 0x7fff, 0);
  return bytes;
}

const char* const kNotDos = "is not a DOS file name (up to 8 characters, a dot and 3)";

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenRefused,
    ::testing::Values(
        Refused{"toolongname.trv", trvFile(1), kNotDos}, Refused{"a.b.trv", trvFile(1), kNotDos},
        Refused{"pic.trvx", trvFile(1), kNotDos}, Refused{"con.trv", trvFile(1), kNotDos},
        Refused{"a+b.trv", trvFile(1), kNotDos}, Refused{".trv", trvFile(1), kNotDos},
        Refused{"pic.png", trvFile(1), "is neither a TRV picture (.trv) nor an album (.pix)"},
        Refused{"pic", trvFile(1), "is neither a TRV picture (.trv) nor an album (.pix)"},
        Refused{"s.TRVJ",
                {'T', 'R', 'E', 'V', 'O', 'L', 'A', 'J'},
                "is a session journal, which trevola --history FILE opens"},
        Refused{"a`b.trv", trvFile(1), "has a name the save/load dialog cannot type"},
        Refused{"a~b.pix", std::vector<std::uint8_t>(64000), "has a name the album cannot type"},
        Refused{"empty.trv", {}, "is damaged: it holds not even a strip count"},
        Refused{"cut.trv", withoutTail(trvFile(5), 9),
                "is damaged: its data ends before its strips do"},
        Refused{"count.trv", overlongStrip(),
                "is damaged: a strip counts more run words than a strip holds"},
        Refused{"short.pix", std::vector<std::uint8_t>(63999),
                "is damaged: it is 63999 bytes long, where an album is 64000"},
        Refused{"long.pix", std::vector<std::uint8_t>(64001),
                "is damaged: it is 64001 bytes long, where an album is 64000"}));

}  // namespace
}  // namespace trevola
