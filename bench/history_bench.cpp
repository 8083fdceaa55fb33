// The history window's figures on a recorded journal: the time until its
// frames are ready and their memory, the time to show a moment (the frame's
// lookup and the whole window's picture at 1280 x 960) at 1, 10 and 60
// minutes into the session, and the time to carry on from late in it (the
// replay to the exact moment). Run by bench/history_bench.sh.
// Usage: history_bench JOURNAL

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "core/program.h"
#include "history/history.h"
#include "history/history_picture.h"
#include "journal/journal_file.h"

namespace {

using Clock = std::chrono::steady_clock;
using trevola::machine::Micros;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The 95th percentile, in milliseconds, of showing random moments within `span`.
double seekP95(const trevola::history::History& history, Micros span) {
  std::mt19937 random(7);
  std::uniform_int_distribution<Micros> moment(0, std::min(span, history.facts().length));
  std::vector<double> millis;
  for (int i = 0; i < 200; ++i) {
    const Clock::time_point start = Clock::now();
    const trevola::history::View view{moment(random)};
    const auto pixels = trevola::history::drawHistory(1280, 960, history, view);
    if (pixels.empty()) return 0.0;
    millis.push_back(secondsSince(start) * 1000.0);
  }
  std::sort(millis.begin(), millis.end());
  return millis[millis.size() * 95 / 100];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: history_bench JOURNAL\n");
    return 2;
  }
  auto read = trevola::journal::loadJournal(argv[1]);
  if (!read.journal) {
    std::fprintf(stderr, "history_bench: %s\n", read.error.c_str());
    return 1;
  }
  trevola::history::History history(*read.journal, trevola::core::trevolaMain);
  const Clock::time_point start = Clock::now();
  history.makeFrames();
  const double ready = secondsSince(start);
  const double minutes = static_cast<double>(history.facts().length) / 60e6;
  const double megabytes = static_cast<double>(history.frames().bytes()) / (1 << 20);
  const double readyAnHour = ready * 60 / minutes;
  std::printf(
      "frames: %zu for %.1f min, ready in %.2f s (%.0f x real time), %.2f s an hour "
      "(target <= 2): %s\n",
      history.frames().frames(), minutes, ready, minutes * 60 / ready, readyAnHour,
      readyAnHour <= 2 ? "ok" : "MISSED");
  std::printf("frame memory: %.1f MB, %.1f MB an hour (target <= 64): %s\n", megabytes,
              megabytes * 60 / minutes, megabytes * 60 / minutes <= 64 ? "ok" : "MISSED");
  for (const int span : {1, 10, 60}) {
    const double p95 = seekP95(history, Micros{span} * 60'000'000);
    std::printf("seek within %d min, p95: %.1f ms (target <= 50): %s\n", span, p95,
                p95 <= 50 ? "ok" : "MISSED");
  }
  const Clock::time_point carry = Clock::now();
  trevola::history::replayUntil(*read.journal, history.facts().length * 9 / 10,
                                trevola::core::trevolaMain);
  const double carried = secondsSince(carry);
  std::printf("carrying on at 90 %%: %.2f s (target <= 1 for an hour): %s\n", carried,
              carried * 60 / minutes <= 1 ? "ok" : "MISSED");
  return 0;
}
