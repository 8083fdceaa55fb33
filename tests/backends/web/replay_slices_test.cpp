// Replays in slices on the page: a pause only once a slice's real time is
// over, the share of the goal reached at each, the start and the end told
// once; the journal's bytes read whole in slices too. The page's side is
// played here by recording functions, real time by a clock of the test's.

#include "backends/web/replay_slices.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/host_port.h"
#include "support/files.h"

namespace {

// What the page heard: the page's side is plain C functions, so what they hear
// is kept where they can reach it.
struct PageHeard {
  int begun = 0;
  int ended = 0;
  std::vector<double> pauses;
};
PageHeard heard;

}  // namespace

extern "C" {
void trevola_replay_begin() {
  ++heard.begun;
}
void trevola_replay_pause(double done) {
  heard.pauses.push_back(done);
}
void trevola_replay_end() {
  ++heard.ended;
}
}

namespace trevola {
namespace {

using backends::ReplaySlices;

TEST(ReplaySlices, PausesOnlyAfterASliceWithTheShareDone) {
  heard = {};
  const testing::TempDir work;
  machine::Machine m(work.path());
  machine::HostPort host(m);
  machine::Micros real = 0;
  {
    ReplaySlices slices([&real] { return real; });
    slices.setGoal(4'000'000);
    EXPECT_EQ(heard.begun, 1);
    // Quick ticks: a thousand of them within a slice.
    for (int i = 0; i < 1000; ++i) {
      real += 20;
      slices.tick(host);
    }
    EXPECT_TRUE(heard.pauses.empty());
    host.advance(1'000'000);
    // Slow ticks: a pause once the slice is over, at a quarter of the goal.
    for (int i = 0; i < 1024 && heard.pauses.empty(); ++i) {
      real += 200;
      slices.tick(host);
    }
    ASSERT_EQ(heard.pauses.size(), 1u);
    EXPECT_DOUBLE_EQ(heard.pauses[0], 0.25);
    // Past the goal the share stays whole.
    host.advance(9'000'000);
    real += 30'000;
    for (int i = 0; i < 256; ++i) slices.tick(host);
    ASSERT_EQ(heard.pauses.size(), 2u);
    EXPECT_DOUBLE_EQ(heard.pauses[1], 1.0);
    slices.finish();
    slices.finish();
  }
  EXPECT_EQ(heard.ended, 1);
}

TEST(ReplaySlices, TheJournalIsReadWholeWithPausesBetweenReads) {
  heard = {};
  std::vector<std::uint8_t> bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  machine::Micros real = 0;
  ReplaySlices slices([&real] { return real; });
  backends::SlicedSource source(bytes, slices);
  EXPECT_EQ(source.size(), bytes.size());
  std::vector<std::uint8_t> read;
  std::uint8_t piece[64];
  for (;;) {
    std::size_t got = 0;
    std::string error;
    ASSERT_TRUE(source.read(piece, got, error)) << error;
    if (got == 0) break;
    read.insert(read.end(), piece, piece + got);
    real += read.size() == 512 ? 30'000 : 100;
  }
  EXPECT_EQ(read, bytes);
  // One pause, after the slow read, before the next; reading shows no share of a replay.
  EXPECT_EQ(heard.pauses, std::vector<double>{0.0});
}

}  // namespace
}  // namespace trevola
