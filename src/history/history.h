#pragma once
// A kept session as the history window sees it: its length, where it wrote
// files, and the frames of one replay at full speed, made on a thread of their
// own while the window already shows what is made. A moment's exact screen,
// for carrying on or for trevola-play --until, is one more replay to there.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "history/frame_store.h"
#include "journal/format.h"
#include "journal/session_runner.h"

namespace trevola::history {

inline constexpr machine::Micros kFrameEvery = 250'000;

struct SessionFacts {
  machine::Micros length = 0;            // session time until the program or the host ended it
  std::vector<machine::Micros> written;  // when each file written was closed
};
SessionFacts sessionFacts(const journal::Journal& journal);

// The screen and pointer at `at` of a replay of `journal` (its end when
// `at` is past it). Throws journal::ReplayDiverged.
Moment replayUntil(const journal::Journal& journal, machine::Micros at,
                   const journal::Program& program);

class History {
 public:
  History(journal::Journal journal, journal::Program program, machine::Micros every = kFrameEvery);
  ~History();  // stops the replay
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Makes the frames on a thread of its own.
  void start();
  // Stops making frames; those made are kept.
  void stop();
  // Makes the frames here, for the tests, the benchmark and the web page,
  // which passes `alsoOnEachTick` to run the replay in slices.
  void makeFrames(const std::function<void(const machine::HostPort&)>& alsoOnEachTick = {});

  const journal::Journal& journal() const { return journal_; }
  const SessionFacts& facts() const { return facts_; }
  const FrameStore& frames() const { return frames_; }
  // Why the replay stopped short; empty while it runs or when it reached the end.
  std::string failure() const;

 private:
  const journal::Journal journal_;
  const journal::Program program_;
  const SessionFacts facts_;
  FrameStore frames_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex failureMutex_;
  std::string failure_;
  std::thread replay_;
};

}  // namespace trevola::history
