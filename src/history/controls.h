#pragma once
// What the history window does, without the window: the keys and the
// timeline's clicks as pure functions from the view shown to the next, the
// playing, the places of the picture and the timeline in a window of any
// size, and the name of a moment's picture.

#include <filesystem>
#include <string>

#include "backends/host/window_layout.h"
#include "machine/costs.h"

namespace trevola::history {

enum class Key {
  kSpace,
  kLeft,
  kRight,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kPlus,
  kMinus,
  kEnter,
  kEscape,
  kSave,  // "s"
  kOther,
};

// What the window does besides showing the view.
enum class Outcome { kNone, kCarryOn, kLeave, kSavePicture };

inline constexpr int kSpeeds[] = {1, 4, 16, 64};

struct View {
  machine::Micros moment = 0;
  bool playing = false;
  int speed = 1;  // one of kSpeeds
  bool operator==(const View&) const = default;
};

struct Answer {
  View view;
  Outcome outcome = Outcome::kNone;
};

// The view after `key` in a session of `length`.
Answer press(View view, Key key, bool shift, machine::Micros length);
// The view at `at`, kept within the session.
View seek(View view, machine::Micros at, machine::Micros length);
// The view after `real` microseconds of real time; playing stops at the end.
View played(View view, machine::Micros real, machine::Micros length);

using backends::Rect;

// The window's area: the picture, with the timeline under it, which holds a
// row of small frames over the bar of session time.
struct Places {
  Rect picture;
  Rect frames;
  Rect bar;
};
Places places(int width, int height);

// The moment at window column `x` of the timeline.
machine::Micros momentAt(const Places& places, int x, machine::Micros length);
// The window column of `at` on the bar.
int columnOf(const Places& places, machine::Micros at, machine::Micros length);
bool onTimeline(const Places& places, int x, int y);
// The row of small frames: how many fit, where the i-th is, and the moment it shows.
int smallFrames(const Places& places);
Rect smallFrame(const Places& places, int i);
machine::Micros smallFrameMoment(const Places& places, int i, machine::Micros length);

// The PNG of a moment, named for the session's journal and the moment, such
// as 2024-05-01T18-30-00.250Z-at-12m05.250s.png.
std::string pictureName(const std::filesystem::path& journal, machine::Micros at);

}  // namespace trevola::history
