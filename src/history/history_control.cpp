/*
 * Turns host events into changes of the view: a key goes through press(), a mouse column through
 * momentAt() and seek(). The dragging flag carries a gesture from one call to the next: a press
 * sets it by whether it hit the timeline, drags read it, and the release moves the moment a last
 * time and clears it.
 */
#include "history/history_control.h"

#include <array>
#include <utility>

namespace trevola::history {

Key keyNamed(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Key>, 12> kNames{{
      {"space", Key::kSpace},
      {"left", Key::kLeft},
      {"right", Key::kRight},
      {"pageup", Key::kPageUp},
      {"pagedown", Key::kPageDown},
      {"home", Key::kHome},
      {"end", Key::kEnd},
      {"+", Key::kPlus},
      {"-", Key::kMinus},
      {"enter", Key::kEnter},
      {"escape", Key::kEscape},
      {"s", Key::kSave},
  }};
  for (const auto& [named, key] : kNames)
    if (named == name) return key;
  // The match is exact, so "S" is not "s" and ends here.
  return Key::kOther;
}

Outcome HistoryControl::handle(const backends::HostEvent& event, const Places& shown) {
  using Kind = backends::HostEvent::Kind;
  switch (event.kind) {
    case Kind::kKey: {
      const Answer answer = press(view_, keyNamed(event.key), event.shift, length_);
      view_ = answer.view;
      return answer.outcome;
    }
    case Kind::kPress:
      dragging_ = onTimeline(shown, event.x, event.y);
      break;
    case Kind::kDrag:
      break;
    case Kind::kRelease:
      if (dragging_) view_ = seek(view_, momentAt(shown, event.x, length_), length_);
      dragging_ = false;
      return Outcome::kNone;
    case Kind::kClosed:
      return Outcome::kLeave;
    case Kind::kRepaint:
      return Outcome::kNone;
  }
  // A press and a drag both get here, so a press on the timeline jumps at once, before the mouse
  // has moved.
  if (dragging_) view_ = seek(view_, momentAt(shown, event.x, length_), length_);
  return Outcome::kNone;
}

}  // namespace trevola::history
