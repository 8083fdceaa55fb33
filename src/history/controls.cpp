/*
 * Works out what the history window does with keys, passing time and pointer positions, without
 * drawing or keeping state. A View goes in and a changed one comes back, its moment held between 0
 * and the session's length by seek. The layout from places is what the timeline functions measure
 * against, so drawing and hit tests must be given the same one.
 */
#include "history/controls.h"

#include <algorithm>
#include <cstdio>

namespace trevola::history {

namespace {

constexpr machine::Micros kSecond = 1'000'000;

machine::Micros stepOf(Key key, bool shift) {
  switch (key) {
    case Key::kLeft:
      return -(shift ? 10 : 1) * kSecond;
    case Key::kRight:
      return (shift ? 10 : 1) * kSecond;
    case Key::kPageUp:
      return -60 * kSecond;
    case Key::kPageDown:
      return 60 * kSecond;
    default:
      return 0;
  }
}

// The next speed up (`by` 1) or down (-1), kept within the table.
int nextSpeed(int speed, int by) {
  constexpr int kCount = static_cast<int>(std::size(kSpeeds));
  // Finds the first entry not below the current speed, which needs the table in ascending order; a
  // speed between two entries counts as the larger.
  int index = 0;
  while (index + 1 < kCount && kSpeeds[index] < speed) ++index;
  return kSpeeds[std::clamp(index + by, 0, kCount - 1)];
}

// At the end, playing starts again from the start.
View toggledPlaying(View view, machine::Micros length) {
  view.playing = !view.playing;
  if (view.playing && view.moment >= length) view.moment = 0;
  return view;
}

}  // namespace

View seek(View view, machine::Micros at, machine::Micros length) {
  // The inner max keeps the upper bound from falling below 0, since std::clamp needs ordered
  // bounds.
  view.moment = std::clamp<machine::Micros>(at, 0, std::max<machine::Micros>(length, 0));
  return view;
}

Answer press(View view, Key key, bool shift, machine::Micros length) {
  switch (key) {
    case Key::kSpace:
      return {toggledPlaying(view, length)};
    case Key::kHome:
      return {seek(view, 0, length)};
    case Key::kEnd:
      return {seek(view, length, length)};
    case Key::kPlus:
    case Key::kMinus:
      view.speed = nextSpeed(view.speed, key == Key::kPlus ? 1 : -1);
      return {view};
    case Key::kEnter:
      view.playing = false;
      return {view, Outcome::kCarryOn};
    case Key::kEscape:
      return {view, Outcome::kLeave};
    case Key::kSave:
      return {view, Outcome::kSavePicture};
    default:
      // The step keys end here; for a key without a step stepOf gives 0 and the moment stays.
      return {seek(view, view.moment + stepOf(key, shift), length)};
  }
}

View played(View view, machine::Micros real, machine::Micros length) {
  if (!view.playing) return view;
  view = seek(view, view.moment + real * view.speed, length);
  if (view.moment >= length) view.playing = false;
  return view;
}

Places places(int width, int height) {
  // A fifth of the height or a quarter of the width, whichever is less, but at least 12 and never
  // over half the height: 640 x 480 gives 96, split into 64 for the frames and 32 for the bar.
  const int timeline = std::min(std::max(12, std::min(height / 5, width / 4)), height / 2);
  const int framesHeight = timeline * 2 / 3;
  Places result;
  result.picture = backends::letterbox(width, height - timeline);
  result.frames = {0, height - timeline, width, framesHeight};
  result.bar = {0, height - timeline + framesHeight, width, timeline - framesHeight};
  return result;
}

machine::Micros momentAt(const Places& places, int x, machine::Micros length) {
  // The last column is width - 1, so a click there gives exactly the full length; the minimum of 1
  // avoids dividing by zero.
  const int span = std::max(places.bar.width - 1, 1);
  const int column = std::clamp(x - places.bar.x, 0, span);
  return length * column / span;
}

int columnOf(const Places& places, machine::Micros at, machine::Micros length) {
  // An empty session has no scale to divide by, so its marker stays at the left end.
  if (length <= 0) return places.bar.x;
  const int span = std::max(places.bar.width - 1, 1);
  return places.bar.x +
         static_cast<int>(std::clamp<machine::Micros>(at, 0, length) * span / length);
}

bool onTimeline(const Places& places, int x, int y) {
  const int top = places.frames.y;
  const int bottom = places.bar.y + places.bar.height;
  return y >= top && y < bottom && x >= places.bar.x && x < places.bar.x + places.bar.width;
}

int smallFrames(const Places& places) {
  const int frameWidth = std::max(places.frames.height * 4 / 3, 1);
  return std::max(places.frames.width / frameWidth, 1);
}

Rect smallFrame(const Places& places, int i) {
  const int count = smallFrames(places);
  // Both edges come from the same formula, so neighbours meet without gaps: 7 frames over 640
  // pixels start at 0, 91, 182, 274 and so on.
  const int left = places.frames.x + places.frames.width * i / count;
  const int right = places.frames.x + places.frames.width * (i + 1) / count;
  return {left, places.frames.y, right - left, places.frames.height};
}

machine::Micros smallFrameMoment(const Places& places, int i, machine::Micros length) {
  const int count = smallFrames(places);
  // The middle of the frame's share of the session: of 7 frames, the first shows 1/14 of the
  // length and the fourth half of it.
  return length * (2 * i + 1) / (2 * count);
}

std::string pictureName(const std::filesystem::path& journal, machine::Micros at) {
  // Microseconds are cut to milliseconds: 83,456,789 gives "-at-1m23.456s.png".
  const auto millis = at / 1000;
  char moment[48];
  std::snprintf(moment, sizeof moment, "-at-%lldm%02lld.%03llds.png",
                static_cast<long long>(millis / 60'000), static_cast<long long>(millis / 1000 % 60),
                static_cast<long long>(millis % 1000));
  return journal.stem().string() + moment;
}

}  // namespace trevola::history
