// The history of a recorded session: its frames show what the live session
// showed at each moment, pointer included, and carrying on from a moment
// makes a journal that holds the replay up to there and goes on.

#include "history/history.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "core/program.h"
#include "history/controls.h"
#include "history/history_picture.h"
#include "journal/replay.h"
#include "support/files.h"
#include "support/harness.h"
#include "support/kept_sink.h"
#include "support/process.h"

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
      shown[next_] = {next_, {screen.begin(), screen.end()}, host.pointerVisible(), host.pointer()};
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
  journal::runSession(m, live, inMemory(bytes), core::trevolaMain);
  return {readBack(bytes), std::move(live.shown), {m.screen().begin(), m.screen().end()}};
}

int pixel(const std::vector<std::uint8_t>& screen, int x, int y) {
  return screen.at(static_cast<std::size_t>(y * machine::kScreenWidth + x));
}

TEST(History, EveryFrameIsTheLiveScreenAndPointerOfItsMoment) {
  const Recorded session = record(twoStrokes());
  history::History history(session.journal, core::trevolaMain);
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
    EXPECT_EQ(frame->pointer, live.pointer) << at;
    EXPECT_EQ(history::picture(*frame), history::picture(live)) << at;
  }
  // The exact replay to a moment, as trevola-play --until gives it, agrees.
  const Micros middle = std::next(session.shown.begin(), 12)->first;
  EXPECT_EQ(history::replayUntil(session.journal, middle, core::trevolaMain).screen,
            session.shown.at(middle).screen);
}

TEST(History, AMomentBetweenFramesShowsTheFrameBefore) {
  const Recorded session = record(twoStrokes());
  history::History history(session.journal, core::trevolaMain);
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
  history::History history(session.journal, core::trevolaMain);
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
  history::History history(session.journal, core::trevolaMain);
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
  journal::resumeSession(m, session.journal, hooks, carried, core::trevolaMain, at);
  const std::vector<std::uint8_t> liveEnd(m.screen().begin(), m.screen().end());
  EXPECT_EQ(pixel(liveEnd, 30, 30), 12);
  EXPECT_NE(pixel(liveEnd, 150, 120), 12);

  const journal::Journal again = readBack(bytes);
  EXPECT_EQ(history::replayUntil(again, at, core::trevolaMain).screen, shown->screen);
  EXPECT_GT(history::sessionFacts(again).length, at + 500'000);
  EXPECT_EQ(
      history::replayUntil(again, history::sessionFacts(again).length, core::trevolaMain).screen,
      liveEnd);
}

// trevola-play --until shows what the history window shows at that moment.
TEST(History, TheScreenOfAMomentIsTrevolaPlaysUntilThere) {
  const testing::TempDir work;
  std::vector<std::uint8_t> bytes;
  {
    machine::Machine m(work.path());
    backends::HeadlessBackend script(twoStrokes(), 3600);
    journal::runSession(m, script, inMemory(bytes), core::trevolaMain);
  }
  work.write("session.trvj", bytes);
  history::History history(readBack(bytes), core::trevolaMain);
  history.makeFrames();
  for (const Micros at : {Micros{1'750'000}, Micros{2'500'000}, history.facts().length}) {
    const std::string until = std::to_string(at / 1000);
    const auto ran = testing::Command({TREVOLA_PLAY, "--journal", "session.trvj", "--until", until,
                                       "--screen", "at.raw", "--force"})
                         .in(work.path())
                         .run();
    ASSERT_EQ(ran.status, 0) << ran.errors;
    EXPECT_EQ(work.read("at.raw"), history.frames().at(at)->screen) << "at " << until << " ms";
  }
}

// The window's picture: the moment's screen scaled into its place, the
// moment's line on the timeline, and the small frames in order.
TEST(History, TheWindowShowsTheMomentOverItsTimeline) {
  const Recorded session = record(twoStrokes());
  history::History history(session.journal, core::trevolaMain);
  history.makeFrames();
  const Micros length = history.facts().length;
  const history::View view{length};
  for (const auto& [width, height] : {std::pair{640, 480}, {1920, 1080}, {333, 251}}) {
    const auto pixels = history::drawHistory(width, height, history, view);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
    const history::Places shown = history::places(width, height);
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; };
    const auto colour = [](int index) {
      const auto rgb = machine::paletteRgb(index);
      return 0xff000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
    };
    // Screen pixel (30, 30), painted by the first stroke, in the middle of its window pixels.
    const int x = shown.picture.x + (2 * 30 + 1) * shown.picture.width / 640;
    const int y = shown.picture.y + (2 * 30 + 1) * shown.picture.height / 400;
    EXPECT_EQ(at(x, y), colour(12)) << width;
    // The program's pointer of that moment, its tip at (150, 120): white at (151, 122),
    // where the picture is large enough to show every screen pixel.
    if (shown.picture.width >= machine::kScreenWidth) {
      EXPECT_EQ(at(shown.picture.x + (2 * 151 + 1) * shown.picture.width / 640,
                   shown.picture.y + (2 * 122 + 1) * shown.picture.height / 400),
                colour(15))
          << width;
    }
    EXPECT_EQ(at(width - 1, shown.bar.y + 1), 0xffffffffu) << "the moment's line at the end";
    EXPECT_NE(at(width / 2, shown.bar.y + 1), 0xffffffffu);
  }
  EXPECT_NE(history::historyTitle(history, view).find("history at"), std::string::npos);
}

// A journal that the program no longer replays as recorded: the frames up to
// where it goes astray are kept, and the reason is given.
TEST(History, AReplayGoneAstrayKeepsItsFramesAndSaysWhy) {
  Recorded session = record(twoStrokes());
  auto& records = session.journal.records;
  // A reading of the clock at 1 s, where the program reads none.
  journal::Record clock;
  clock.kind = journal::RecordKind::kClock;
  clock.at = 1'000'000;
  records.insert(std::find_if(records.begin(), records.end(),
                              [](const journal::Record& r) { return r.at > 1'000'000; }),
                 clock);
  history::History history(session.journal, core::trevolaMain);
  history.makeFrames();
  EXPECT_TRUE(history.frames().finished());
  EXPECT_NE(history.failure().find("differs from the journal"), std::string::npos)
      << history.failure();
  EXPECT_GE(history.frames().madeUntil(), 750'000);
  EXPECT_LT(history.frames().madeUntil(), history.facts().length);
}

// Made on a thread while the window reads them, the frames come out as those
// made in one go, and every frame read meanwhile was already its final self.
TEST(History, FramesReadWhileTheyAreMadeAreTheFinalOnes) {
  const Recorded session = record(twoStrokes());
  history::History here(session.journal, core::trevolaMain);
  here.makeFrames();
  history::History there(session.journal, core::trevolaMain);
  there.start();
  std::vector<history::Moment> seen;
  while (!there.frames().finished()) {
    if (auto frame = there.frames().at(there.frames().madeUntil())) seen.push_back(*frame);
    std::this_thread::yield();
  }
  ASSERT_EQ(there.frames().frames(), here.frames().frames());
  for (Micros at = 0; at <= here.frames().madeUntil(); at += history::kFrameEvery)
    EXPECT_EQ(there.frames().at(at)->screen, here.frames().at(at)->screen) << at;
  for (const auto& frame : seen) EXPECT_EQ(frame.screen, here.frames().at(frame.at)->screen);
}

// Made in slices, as the web page makes them: the host's hook sees every
// tick with the frames made so far, and a stop asked between two slices ends
// the replay at once, the frames made kept.
TEST(History, MadeInSlicesTheHookSeesEveryTickAndMayStopIt) {
  const Recorded session = record(twoStrokes());
  history::History history(session.journal, core::trevolaMain);
  Micros last = -1;
  std::size_t ticks = 0;
  history.makeFrames([&](const machine::HostPort& host) {
    EXPECT_GE(host.now(), last);
    EXPECT_GE(history.frames().madeUntil() + history::kFrameEvery, host.now());
    last = host.now();
    ++ticks;
    if (host.now() >= 2'000'000) history.stop();
  });
  EXPECT_GT(ticks, 100u);
  EXPECT_TRUE(history.frames().finished());
  EXPECT_EQ(history.failure(), "");
  EXPECT_GE(history.frames().madeUntil(), 1'750'000);
  EXPECT_LT(history.frames().madeUntil(), 2'500'000);
  EXPECT_EQ(history.frames().at(1'750'000)->screen, session.shown.at(1'750'000).screen);
}

TEST(History, StoppedWhileMakingItsFramesItEndsAtOnce) {
  const Recorded session = record(testing::pastTitle() + testing::script("wait 60000\n"));
  auto history = std::make_unique<history::History>(session.journal, core::trevolaMain);
  history->start();
  history.reset();  // joins the replay's thread; hangs here if it were not stopped
  SUCCEED();
}

}  // namespace
}  // namespace trevola
