// Keeping virtual time in step with real time: waits, dropped backlogs, the
// lead after input and the frame boundaries. Times are given, never measured.

#include "backends/host/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace trevola::backends {
namespace {

constexpr machine::Micros kFrame = machine::kFrameMicros;

TEST(FramePacerTest, WaitsUntilRealTimeCatchesUpWithVirtualTime) {
  FramePacer pacer;
  EXPECT_FALSE(pacer.started());
  pacer.anchor(/*virtualNow=*/2'000, /*realNow=*/50'000);  // virtual v is due at 48'000 + v
  EXPECT_TRUE(pacer.started());
  struct Case {
    machine::Micros virtualNow, realNow, wait;
  };
  const Case cases[] = {
      {2'000, 50'000, 0},                // in step
      {2'000 + kFrame, 50'000, kFrame},  // a frame ahead
      {12'000, 55'000, 5'000},           // ahead, some real time gone
      {12'000, 60'000, 0},               // exactly due
      {12'000, 60'001, 0},               // behind: no wait
      {12'000, 90'000, 0},               // well behind
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pacer.waitNeeded(c.virtualNow, c.realNow, false), c.wait)
        << "virtual " << c.virtualNow << ", real " << c.realNow;
  }
}

TEST(FramePacerTest, InputLetsVirtualTimeRunAtMostOneFrameAhead) {
  FramePacer pacer;
  pacer.anchor(0, 0);
  struct Case {
    machine::Micros virtualNow, realNow, wait;
  };
  const Case cases[] = {
      {kFrame, 0, 0},                // one frame ahead: go on at once
      {kFrame + 1, 0, 1},            // more than that: wait off the excess
      {3 * kFrame, 0, 2 * kFrame},   // three frames ahead: wait two
      {3 * kFrame, kFrame, kFrame},  // and a frame later, one
      {0, 1'000, 0},                 // behind
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pacer.waitNeeded(c.virtualNow, c.realNow, true), c.wait)
        << "virtual " << c.virtualNow << ", real " << c.realNow;
  }
}

// The back-end's loop at each frame boundary, with a program that takes no real
// time: only the waits move real time on.
struct PacedRun {
  FramePacer pacer;
  machine::Micros virtualNow = 0;
  machine::Micros realNow = 1'000'000;

  machine::Micros frame(bool input) {
    virtualNow += kFrame;
    if (!pacer.started()) pacer.anchor(virtualNow, realNow);
    pacer.dropBacklog(virtualNow, realNow);
    const machine::Micros wait = pacer.waitNeeded(virtualNow, realNow, input);
    realNow += wait;
    return wait;
  }
  // How far virtual time is ahead of real time.
  machine::Micros lead() const { return pacer.dueAt(virtualNow) - realNow; }
};

TEST(FramePacerTest, TheLeadAfterInputIsPaidBackByTheNextWaits) {
  PacedRun run;
  run.frame(false);
  EXPECT_EQ(run.frame(false), kFrame);
  EXPECT_EQ(run.lead(), 0);

  EXPECT_EQ(run.frame(true), 0);  // the reaction to the input is shown at once
  EXPECT_EQ(run.lead(), kFrame);
  EXPECT_EQ(run.frame(false), 2 * kFrame);  // and paid back at the next boundary
  EXPECT_EQ(run.lead(), 0);

  // However long input keeps coming, virtual time never gets further ahead.
  for (int i = 0; i < 50; ++i) {
    run.frame(true);
    ASSERT_EQ(run.lead(), kFrame);
  }
  run.frame(false);
  EXPECT_EQ(run.lead(), 0);
  // Over the whole run real time kept up with virtual time exactly.
  EXPECT_EQ(run.realNow - 1'000'000, run.virtualNow - kFrame);
}

TEST(FramePacerTest, ABacklogOfMoreThanATenthOfASecondIsDropped) {
  struct Case {
    machine::Micros behind;
    bool dropped;
  };
  const Case cases[] = {
      {0, false},
      {50'000, false},
      {FramePacer::kMaxLag, false},
      {FramePacer::kMaxLag + 1, true},
      {5'000'000, true},  // the program was stopped for seconds
  };
  for (const Case& c : cases) {
    FramePacer pacer;
    pacer.anchor(10'000, 10'000);  // due at real time = virtual time
    const machine::Micros virtualNow = 200'000;
    pacer.dropBacklog(virtualNow, virtualNow + c.behind);
    const machine::Micros due = c.dropped ? virtualNow + c.behind : virtualNow;
    EXPECT_EQ(pacer.dueAt(virtualNow), due) << "behind by " << c.behind;
    // A frame further on is due a frame after that, either way.
    EXPECT_EQ(pacer.waitNeeded(virtualNow + kFrame, virtualNow + c.behind, false),
              c.dropped ? kFrame : std::max<machine::Micros>(0, kFrame - c.behind))
        << "behind by " << c.behind;
  }
}

TEST(FramePacerTest, AfterADroppedBacklogThePaceResumesFromNow) {
  PacedRun run;
  run.frame(false);
  run.frame(false);
  run.realNow += 400'000;  // the program was busy
  EXPECT_EQ(run.frame(false), 0);
  EXPECT_EQ(run.lead(), 0);
  EXPECT_EQ(run.frame(false), kFrame);  // not run off at full speed
  EXPECT_EQ(run.frame(false), kFrame);

  // A shorter stall is caught up at full speed instead.
  run.realNow += 3 * kFrame + kFrame / 2;
  EXPECT_EQ(run.frame(false), 0);
  EXPECT_EQ(run.frame(false), 0);
  EXPECT_EQ(run.frame(false), 0);
  EXPECT_EQ(run.frame(false), kFrame / 2 + kFrame % 2);
  EXPECT_EQ(run.lead(), 0);
}

TEST(FramePacerTest, FrameBoundariesAreOneSeventiethOfASecondApart) {
  EXPECT_LE(70 * kFrame, 1'000'000);
  EXPECT_GT(70 * (kFrame + 1), 1'000'000);
  struct Case {
    machine::Micros virtualNow, next;
  };
  const Case cases[] = {
      {0, kFrame},
      {1, kFrame},
      {kFrame - 1, kFrame},
      {kFrame, 2 * kFrame},  // a boundary reached: the next one
      {kFrame + 1, 2 * kFrame},
      {70 * kFrame - 1, 70 * kFrame},
      {3'600'000'000, (3'600'000'000 / kFrame + 1) * kFrame},  // an hour in
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramePacer::nextFrameBoundary(c.virtualNow), c.next) << c.virtualNow;
  }
}

TEST(FramePacerIdleTest, AfterHalfASecondOfStillFramesWaitsAtEveryFourthFrameOnly) {
  FramePacer pacer;
  for (int i = 0; i < FramePacer::kStillFrames - 1; ++i) {
    pacer.frameDone(false);
    EXPECT_TRUE(pacer.waitsThisFrame()) << i;
  }
  std::string waits;
  for (int i = 0; i < 9; ++i) {
    pacer.frameDone(false);
    waits += pacer.waitsThisFrame() ? 'w' : '.';
  }
  EXPECT_TRUE(pacer.idle());
  EXPECT_EQ(waits.size(), 9u);
  EXPECT_EQ(std::count(waits.begin(), waits.end(), 'w'), 2);  // one in four, never two in a row
  EXPECT_EQ(waits.find("ww"), std::string::npos);
  pacer.frameDone(true);  // something shown: waiting every frame again
  EXPECT_FALSE(pacer.idle());
  EXPECT_TRUE(pacer.waitsThisFrame());
}

TEST(FramePacerIdleTest, InputWhileIdlingLetsTheProgramGoOnAtOnce) {
  FramePacer pacer;
  pacer.anchor(0, 1'000'000);
  for (int i = 0; i < FramePacer::kStillFrames + 3; ++i) pacer.frameDone(false);
  ASSERT_TRUE(pacer.idle());
  // The program ran three frames ahead of the clock; input comes while it waits.
  const machine::Micros ahead = 3 * kFrame;
  ASSERT_GT(pacer.waitNeeded(ahead, 1'000'000, true), 0);
  pacer.wake(ahead, 1'000'000);
  EXPECT_FALSE(pacer.idle());
  EXPECT_EQ(pacer.waitNeeded(ahead, 1'000'000, true), 0);
  EXPECT_EQ(pacer.dueAt(ahead + kFrame), 1'000'000 + kFrame);  // the clock runs on from there
}

TEST(FramePacerIdleTest, InputWhileBusyKeepsTheClock) {
  FramePacer pacer;
  pacer.anchor(0, 1'000'000);
  pacer.frameDone(false);
  pacer.wake(kFrame, 1'000'000);
  EXPECT_EQ(pacer.dueAt(kFrame), 1'000'000 + kFrame);
}

}  // namespace
}  // namespace trevola::backends
