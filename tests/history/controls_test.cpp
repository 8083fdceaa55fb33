// The history window's keys, playing and timeline, without a window.

#include "history/controls.h"

#include <gtest/gtest.h>

#include "history/history_control.h"

namespace trevola::history {
namespace {

// Two groups of tests share a five-minute session, with every time counted in microseconds. The
// first calls free functions that take a view or a window layout and give back a result, so its
// checks need no set-up or order. The second sends host events to a HistoryControl, which keeps
// its view and whether a drag is being followed from one event to the next. There the order of the
// events matters, and each expected moment builds on the one before.
constexpr machine::Micros kSecond = 1'000'000;
constexpr machine::Micros kLength = 5 * 60 * kSecond;

// One row of the key table. A view written with a moment alone is paused at speed 1, which is why
// the speed rows spell out all three values.
struct PressCase {
  const char* name;
  View before;
  Key key;
  bool shift;
  View after;
  Outcome outcome;
};

// Steps are cut off at both ends of the session: page up from 20 s would reach -40 s and gives 0.
// Speeds go 1, 4, 16, 64 and stay put at either end. Enter stops the playing but leaves the speed
// as it was.
TEST(HistoryKeys, EachKeyMovesTheViewAsItSays) {
  const View at90{90 * kSecond};
  const PressCase cases[] = {
      {"right 1 s", at90, Key::kRight, false, {91 * kSecond}, Outcome::kNone},
      {"left 1 s", at90, Key::kLeft, false, {89 * kSecond}, Outcome::kNone},
      {"shift right 10 s", at90, Key::kRight, true, {100 * kSecond}, Outcome::kNone},
      {"shift left 10 s", at90, Key::kLeft, true, {80 * kSecond}, Outcome::kNone},
      {"page down 1 min", at90, Key::kPageDown, false, {150 * kSecond}, Outcome::kNone},
      {"page up 1 min", at90, Key::kPageUp, false, {30 * kSecond}, Outcome::kNone},
      {"page up stops at the start", {20 * kSecond}, Key::kPageUp, false, {0}, Outcome::kNone},
      {"page down stops at the end",
       {kLength - kSecond},
       Key::kPageDown,
       false,
       {kLength},
       Outcome::kNone},
      {"left at the start stays", {0}, Key::kLeft, true, {0}, Outcome::kNone},
      {"home", at90, Key::kHome, false, {0}, Outcome::kNone},
      {"end", at90, Key::kEnd, false, {kLength}, Outcome::kNone},
      {"space plays", at90, Key::kSpace, false, {90 * kSecond, true}, Outcome::kNone},
      {"space pauses", {90 * kSecond, true}, Key::kSpace, false, at90, Outcome::kNone},
      {"space at the end plays from the start",
       {kLength},
       Key::kSpace,
       false,
       {0, true},
       Outcome::kNone},
      {"a step while playing keeps playing",
       {90 * kSecond, true},
       Key::kRight,
       false,
       {91 * kSecond, true},
       Outcome::kNone},
      {"plus", at90, Key::kPlus, false, {90 * kSecond, false, 4}, Outcome::kNone},
      {"plus at 16", {0, false, 16}, Key::kPlus, false, {0, false, 64}, Outcome::kNone},
      {"plus at 64 stays", {0, false, 64}, Key::kPlus, false, {0, false, 64}, Outcome::kNone},
      {"minus at 4", {0, false, 4}, Key::kMinus, false, {0, false, 1}, Outcome::kNone},
      {"minus at 1 stays", {0}, Key::kMinus, false, {0}, Outcome::kNone},
      {"enter carries on and stops playing",
       {90 * kSecond, true, 4},
       Key::kEnter,
       false,
       {90 * kSecond, false, 4},
       Outcome::kCarryOn},
      {"escape leaves", at90, Key::kEscape, false, at90, Outcome::kLeave},
      {"s saves the picture", at90, Key::kSave, false, at90, Outcome::kSavePicture},
      {"another key does nothing", at90, Key::kOther, true, at90, Outcome::kNone},
  };
  for (const PressCase& c : cases) {
    const Answer answer = press(c.before, c.key, c.shift, kLength);
    EXPECT_EQ(answer.view, c.after) << c.name;
    EXPECT_EQ(answer.outcome, c.outcome) << c.name;
  }
}

TEST(HistoryKeys, PlayingRunsAtItsSpeedAndStopsAtTheEnd) {
  // A paused view stays where it is however much real time passes.
  EXPECT_EQ(played({10 * kSecond}, kSecond, kLength), View{10 * kSecond});
  // The expected view needs its own parentheses, or the macro would split its arguments at the
  // comma inside the braces.
  EXPECT_EQ(played({10 * kSecond, true}, kSecond, kLength), (View{11 * kSecond, true}));
  // Real time is multiplied by the speed: 10 s + 1 s * 64 = 74 s.
  EXPECT_EQ(played({10 * kSecond, true, 64}, kSecond, kLength), (View{74 * kSecond, true, 64}));
  // 299 s + 16 s would be 315 s, so the moment stops at 300 s and playing ends, while the speed
  // stays 16.
  EXPECT_EQ(played({kLength - kSecond, true, 16}, kSecond, kLength), (View{kLength, false, 16}));
}

TEST(HistoryTimeline, AClickGoesToItsMomentAtEveryWindowSize) {
  // The first pair names its type because the bare braces after it can't be deduced by themselves.
  for (const auto& [width, height] :
       {std::pair{640, 480}, {1920, 1080}, {200, 90}, {3840, 2160}, {100, 1000}}) {
    const Places p = places(width, height);
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    // The picture and the timeline fit the window, one above the other.
    EXPECT_GE(p.picture.y, 0);
    EXPECT_LE(p.picture.y + p.picture.height, p.frames.y);
    EXPECT_EQ(p.bar.y + p.bar.height, height);
    EXPECT_GE(p.bar.height, 4);
    EXPECT_GE(p.frames.height, 8);
    EXPECT_EQ(momentAt(p, 0, kLength), 0);
    // The last column must give the very end, so the columns span width - 1 steps, not width.
    EXPECT_EQ(momentAt(p, width - 1, kLength), kLength);
    EXPECT_EQ(momentAt(p, -50, kLength), 0);
    EXPECT_EQ(momentAt(p, width + 50, kLength), kLength);
    const int middle = columnOf(p, kLength / 2, kLength);
    // Going from moment to column and back may lose up to one column's worth of time, 468,750
    // microseconds at a width of 640.
    EXPECT_NEAR(static_cast<double>(momentAt(p, middle, kLength)), kLength / 2.0,
                static_cast<double>(kLength) / width);
    EXPECT_TRUE(onTimeline(p, width / 2, p.frames.y));
    EXPECT_TRUE(onTimeline(p, width / 2, height - 1));
    EXPECT_FALSE(onTimeline(p, width / 2, p.frames.y - 1));
    // The small frames tile the row and show moments in order.
    const int count = smallFrames(p);
    EXPECT_EQ(smallFrame(p, 0).x, 0);
    // The last frame must end exactly at the window's edge, also where the width doesn't divide
    // evenly by the count.
    EXPECT_EQ(smallFrame(p, count - 1).x + smallFrame(p, count - 1).width, width);
    // This needs at least two small frames, even in the window 100 wide.
    EXPECT_LT(smallFrameMoment(p, 0, kLength), smallFrameMoment(p, count - 1, kLength));
  }
}

TEST(HistoryPicture, NamedForTheSessionAndTheMoment) {
  // 725 s and 250,000 microseconds become 12m05.250s; the folder and the .trvj ending are dropped.
  EXPECT_EQ(pictureName("/s/2024-05-01T18-30-00.250Z.trvj", (12 * 60 + 5) * kSecond + 250'000),
            "2024-05-01T18-30-00.250Z-at-12m05.250s.png");
  EXPECT_EQ(pictureName("old.trvj", 0), "old-at-0m00.000s.png");
  // Minutes run past 60 without turning into hours, and 999 microseconds are cut off, not rounded
  // up to a millisecond.
  EXPECT_EQ(pictureName("long.trvj", 125 * 60 * kSecond + 999), "long-at-125m00.000s.png");
}

}  // namespace
}  // namespace trevola::history

namespace trevola::history {
namespace {

using backends::HostEvent;

HostEvent mouse(HostEvent::Kind kind, int x, int y) {
  HostEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  return event;
}

TEST(HistoryControl, ADragThatBeganOnTheTimelineSeeksAndOneElsewhereDoesNot) {
  const Places shown = places(800, 600);
  HistoryControl control(kLength);
  const int barY = shown.bar.y + 1;
  control.handle(mouse(HostEvent::Kind::kPress, 400, 100), shown);  // on the picture
  // This point is on the bar at the last column, so a followed drag would have jumped to the end.
  control.handle(mouse(HostEvent::Kind::kDrag, 799, barY), shown);
  EXPECT_EQ(control.view().moment, 0);
  control.handle(mouse(HostEvent::Kind::kPress, 0, barY), shown);
  EXPECT_EQ(control.view().moment, 0);
  control.handle(mouse(HostEvent::Kind::kDrag, 799, 10), shown);  // dragged off, still followed
  EXPECT_EQ(control.view().moment, kLength);
  // The release seeks too, to its own column at about 75 s, even though its row is off the
  // timeline.
  control.handle(mouse(HostEvent::Kind::kRelease, columnOf(shown, kLength / 4, kLength), 10),
                 shown);
  EXPECT_NEAR(static_cast<double>(control.view().moment), kLength / 4.0, kLength / 799.0);
  const auto after = control.view().moment;
  control.handle(mouse(HostEvent::Kind::kDrag, 0, barY), shown);  // released: no longer followed
  EXPECT_EQ(control.view().moment, after);
}

TEST(HistoryControl, KeysByTheHostsNames) {
  HistoryControl control(kLength);
  HostEvent key;
  key.kind = HostEvent::Kind::kKey;
  // Each key acts on the moment the last one left: 300 s, 299 s, 0, 60 s, 61 s, and still 61 s
  // after the unknown key.
  for (const auto& [name, expected] : {std::pair{"end", kLength},
                                       {"left", kLength - kSecond},
                                       {"home", 0},
                                       {"pagedown", 60 * kSecond},
                                       {"right", 61 * kSecond},
                                       {"x", 61 * kSecond}}) {
    key.key = name;
    EXPECT_EQ(control.handle(key, places(640, 480)), Outcome::kNone) << name;
    EXPECT_EQ(control.view().moment, expected) << name;
  }
  key.key = "s";
  EXPECT_EQ(control.handle(key, places(640, 480)), Outcome::kSavePicture);
  key.key = "enter";
  EXPECT_EQ(control.handle(key, places(640, 480)), Outcome::kCarryOn);
  key.key = "escape";
  EXPECT_EQ(control.handle(key, places(640, 480)), Outcome::kLeave);
  EXPECT_EQ(control.handle(mouse(HostEvent::Kind::kClosed, 0, 0), places(640, 480)),
            Outcome::kLeave);
  key.key = "space";
  control.handle(key, places(640, 480));
  // Space set it playing at speed 1 from 61 s, so two seconds lead to 63 s.
  control.realTimePassed(2 * kSecond);
  EXPECT_EQ(control.view().moment, 63 * kSecond);
}

}  // namespace
}  // namespace trevola::history
