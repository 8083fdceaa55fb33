// The history of a recorded session: its frames show what the live session
// showed at each moment, pointer included, and carrying on from a moment
// makes a journal that holds the replay up to there and goes on.

#include "history/history.h"

#include <gtest/gtest.h>

#include <map>

#include "core/program.h"
#include "history/controls.h"
#include "journal/replay.h"
#include "support/files.h"
#include "support/harness.h"
#include "support/memory_sink.h"

namespace trevola {
namespace {

using testing::operator+;
using machine::Micros;

// Passes the ticks on to a live back-end and keeps what was shown at each
// stretch of session time.
class LiveFrames final : public machine::Backend {
 public:
  explicit LiveFrames(machine::Backend& live) : live_(live) {}
  void tick(machine::HostPort& host) override {
    live_.tick(host);
    while (next_ <= host.now()) {
      const auto screen = host.screen();
      shown[next_] = {
          next_, {screen.begin(), screen.end()}, host.pointerVisible(), host.mouseState()};
      next_ += history::kFrameEvery;
    }
  }
  double secondsSinceMidnight() override { return live_.secondsSinceMidnight(); }
  std::map<Micros, history::Moment> shown;

 private:
  machine::Backend& live_;
  Micros next_ = 0;
};

// Two strokes in red, far apart, with a rest between them.
std::vector<backends::ScriptStep> twoStrokes() {
  return testing::pastTitle() +
         testing::script(
             "click left 210 185\nmove 30 30\npress left\nwait 300\nmove 60 40\nwait 300\n"
             "release\nwait 1500\nmove 150 120\npress left\nwait 400\nrelease\nwait 600\n");
}

struct Recorded {
  journal::Journal journal;
  std::map<Micros, history::Moment> shown;
  std::vector<std::uint8_t> endScreen;
};

journal::SessionJournal inMemory(std::vector<std::uint8_t>& bytes) {
  journal::SessionJournal session;
  session.make = [&bytes](std::int64_t, std::string&) -> std::unique_ptr<journal::Sink> {
    bytes.clear();
    return std::make_unique<testing::KeptSink>(bytes);
  };
  session.makeAtOnce = true;
  return session;
}

journal::Journal readBack(const std::vector<std::uint8_t>& bytes) {
  auto read = journal::readJournal(bytes);
  EXPECT_TRUE(read.journal) << read.error;
  return read.journal ? std::move(*read.journal) : journal::Journal{};
}

Recorded record(std::vector<backends::ScriptStep> steps) {
  const testing::TempDir work;
  machine::Machine m(work.path());
  backends::HeadlessBackend script(std::move(steps), 3600);
  LiveFrames live(script);
  std::vector<std::uint8_t> bytes;
  journal::runSession(m, live, inMemory(bytes), core::runTrevola);
  return {readBack(bytes), std::move(live.shown), {m.screen().begin(), m.screen().end()}};
}

int pixel(const std::vector<std::uint8_t>& screen, int x, int y) {
  return screen.at(static_cast<std::size_t>(y * machine::kScreenWidth + x));
}

TEST(History, EveryFrameIsTheLiveScreenAndPointerOfItsMoment) {
  const Recorded session = record(twoStrokes());
  history::History history(session.journal, core::runTrevola);
  history.makeFrames();
  ASSERT_TRUE(history.frames().finished());
  EXPECT_EQ(history.failure(), "");
  ASSERT_GE(session.shown.size(), 14u);
  for (const auto& [at, live] : session.shown) {
    const auto frame = history.frames().at(at);
    ASSERT_TRUE(frame) << at;
    EXPECT_EQ(frame->at, at);
    EXPECT_EQ(frame->screen, live.screen) << "at " << journal::sessionTimeText(at);
    EXPECT_EQ(frame->pointerVisible, live.pointerVisible) << at;
    EXPECT_EQ(frame->mouse.horizontal, live.mouse.horizontal) << at;
    EXPECT_EQ(frame->mouse.vertical, live.mouse.vertical) << at;
    EXPECT_EQ(history::picture(*frame), history::picture(live)) << at;
  }
  // The exact replay to a moment, as trevola-play --until gives it, agrees.
  const Micros middle = std::next(session.shown.begin(), 12)->first;
  EXPECT_EQ(history::replayUntil(session.journal, middle, core::runTrevola).screen,
            session.shown.at(middle).screen);
}

TEST(History, AMomentBetweenFramesShowsTheFrameBefore) {
  const Recorded session = record(twoStrokes());
  history::History history(session.journal, core::runTrevola);
  history.makeFrames();
  const auto& frames = history.frames();
  EXPECT_FALSE(frames.at(-1));
  EXPECT_EQ(frames.at(0)->at, 0);
  EXPECT_EQ(frames.at(history::kFrameEvery - 1)->at, 0);
  EXPECT_EQ(frames.at(3 * history::kFrameEvery + 1)->at, 3 * history::kFrameEvery);
  // Past the frames made, the last one.
  EXPECT_EQ(frames.at(history.facts().length * 10)->at, frames.madeUntil());
  EXPECT_EQ(frames.at(history.facts().length)->screen, session.endScreen);
}

TEST(History, FramesThatShowTheSameScreenKeepItOnce) {
  const Recorded session = record(testing::pastTitle() + testing::script("wait 20000\n"));
  history::History history(session.journal, core::runTrevola);
  history.makeFrames();
  EXPECT_GT(history.frames().frames(), 80u);
  // Some screens of the title and the editor, each packed; far below 80 whole screens.
  EXPECT_LT(history.frames().bytes(), 20u * machine::kScreenBytes);
}

TEST(History, TheLengthIsWhereTheSessionEndedAndWritesAreWhereFilesClosed) {
  const Recorded quiet = record(testing::pastTitle() + testing::script("wait 3000\n"));
  const auto facts = history::sessionFacts(quiet.journal);
  EXPECT_TRUE(facts.written.empty());
  EXPECT_GE(facts.length, 3'000'000);
  EXPECT_EQ(facts.length, quiet.journal.records.back().at);
}

// Many screens, each a pixel more than the one before, some kept for a run of
// frames: every frame is its screen, across the screens kept whole.
TEST(History, EveryFrameOfALongRunOfScreensIsItsOwn) {
  const testing::TempDir work;
  machine::Machine m(work.path());
  machine::HostPort host(m);
  m.setMode13h();
  history::FrameStore frames(1000);
  std::map<Micros, std::vector<std::uint8_t>> shown;
  for (int step = 0; step < 300; ++step) {
    if (step % 3 != 0) m.setPixel(step % 320, step / 3, 1 + step % 15);
    frames.take(host);
    shown[host.now()] = {m.screen().begin(), m.screen().end()};
    host.advance(1000);
  }
  frames.finish();
  for (const auto& [at, screen] : shown) ASSERT_EQ(frames.at(at)->screen, screen) << at;
  EXPECT_LT(frames.bytes(), 40u * machine::kScreenBytes / 10);
}

TEST(History, RunsPacksAndUnpacksAnyScreen) {
  std::vector<std::uint8_t> screen(machine::kScreenBytes, 7);
  for (int i = 0; i < 600; ++i) screen[static_cast<std::size_t>(i * 97)] = std::uint8_t(i);
  EXPECT_EQ(history::unpackRuns(history::packRuns(screen)), screen);
  const std::vector<std::uint8_t> flat(machine::kScreenBytes, 0);
  EXPECT_EQ(history::packRuns(flat).size(), 2u * (machine::kScreenBytes / 255 + 1));
}

// Enter at a moment between the strokes: the session carried on from there
// has the first stroke and not the second, and its journal replays the old
// one up to the moment, then what came after.
TEST(History, CarryingOnFromAMomentGoesOnFromItsScreen) {
  const Recorded session = record(twoStrokes());
  ASSERT_EQ(pixel(session.endScreen, 150, 120), 12);
  history::History history(session.journal, core::runTrevola);
  history.makeFrames();
  history::View view = history::press({}, history::Key::kEnd, false, history.facts().length).view;
  view = history::press(view, history::Key::kLeft, false, history.facts().length).view;
  view = history::press(view, history::Key::kLeft, false, history.facts().length).view;
  const history::Answer enter =
      history::press(view, history::Key::kEnter, false, history.facts().length);
  ASSERT_EQ(enter.outcome, history::Outcome::kCarryOn);
  const Micros at = enter.view.moment;
  const auto shown = history.frames().at(at);
  ASSERT_TRUE(shown);
  ASSERT_EQ(pixel(shown->screen, 30, 30), 12);
  ASSERT_NE(pixel(shown->screen, 150, 120), 12);

  const testing::TempDir work;
  machine::Machine m(work.path());
  std::unique_ptr<backends::HeadlessBackend> live;
  journal::ResumeHooks hooks;
  hooks.goLive = [&](const journal::Resumed&) -> machine::Backend* {
    live = std::make_unique<backends::HeadlessBackend>(
        testing::script("move 200 20\nwait 300\nmove 210 30\nwait 300\n"), 3600);
    return live.get();
  };
  std::vector<std::uint8_t> bytes;
  auto carried = journal::SessionJournal(inMemory(bytes));
  carried.makeAtOnce = false;
  journal::resumeSession(m, session.journal, hooks, carried, core::runTrevola, at);
  const std::vector<std::uint8_t> liveEnd(m.screen().begin(), m.screen().end());
  EXPECT_EQ(pixel(liveEnd, 30, 30), 12);
  EXPECT_NE(pixel(liveEnd, 150, 120), 12);

  const journal::Journal again = readBack(bytes);
  EXPECT_EQ(history::replayUntil(again, at, core::runTrevola).screen, shown->screen);
  EXPECT_GT(history::sessionFacts(again).length, at + 500'000);
  EXPECT_EQ(
      history::replayUntil(again, history::sessionFacts(again).length, core::runTrevola).screen,
      liveEnd);
}

TEST(History, StoppedWhileMakingItsFramesItEndsAtOnce) {
  const Recorded session = record(testing::pastTitle() + testing::script("wait 60000\n"));
  auto history = std::make_unique<history::History>(session.journal, core::runTrevola);
  history->start();
  history.reset();  // joins the replay's thread; hangs here if it were not stopped
  SUCCEED();
}

}  // namespace
}  // namespace trevola
