// The resume's figures on a recorded journal: the journal is cut where a kill
// would cut it (the end record lost) and resumed headlessly, as the window
// does, to the moment it would go live; each figure is the best of five runs.
// The replay alone (trevola-play --journal's work) is printed beside it.
// Run by bench/journal_bench.sh.
// Usage: resume_bench JOURNAL

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "core/program.h"
#include "journal/journal_file.h"
#include "journal/replay.h"
#include "journal/session_runner.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace journal = trevola::journal;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

trevola::machine::Machine machineWithNoFolder() {
  return trevola::machine::Machine(std::filesystem::temp_directory_path() /
                                   "trevola-resume-bench-has-no-folder");
}

// The resume up to going live, which halts it there.
double resumeTime(const journal::Journal& cut) {
  auto machine = machineWithNoFolder();
  journal::ResumeHooks hooks;
  double took = 0;
  hooks.goLive = [&](const journal::Resumed& resumed) -> trevola::machine::Backend* {
    took = resumed.seconds;
    return nullptr;
  };
  journal::resumeSession(machine, cut, hooks, {}, trevola::core::trevolaMain);
  return took;
}

double replayTime(const journal::Journal& recorded) {
  auto machine = machineWithNoFolder();
  const Clock::time_point start = Clock::now();
  journal::ReplayBackend replay(recorded, {});
  machine.setFileReplay(&replay);
  trevola::machine::runAttached(machine, replay, trevola::core::trevolaMain);
  return secondsSince(start);
}

template <typename Run>
double best(Run run) {
  double fastest = std::numeric_limits<double>::max();
  for (int i = 0; i < 5; ++i) fastest = std::min(fastest, run());
  return fastest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: resume_bench JOURNAL\n");
    return 2;
  }
  auto read = journal::loadJournal(argv[1]);
  if (!read.journal) {
    std::fprintf(stderr, "resume_bench: %s\n", read.error.c_str());
    return 1;
  }
  journal::Journal cut = *read.journal;
  std::erase_if(cut.records, [](const journal::Record& record) {
    return record.kind == journal::RecordKind::kProgramEnd ||
           record.kind == journal::RecordKind::kHostEnd;
  });
  const double replay = best([&] { return replayTime(*read.journal); });
  const double resume = best([&] { return resumeTime(cut); });
  std::printf(
      "resume of the session killed at its end: %.3f s to go live (the replay alone %.3f s)\n",
      resume, replay);
}
