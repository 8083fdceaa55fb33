#pragma once
// The history window's input: the host's events as the view shown and what
// the window does next. A drag that began on the timeline follows the mouse
// anywhere; a press elsewhere does nothing.

#include <string_view>

#include "backends/host/host_event.h"
#include "history/controls.h"

namespace trevola::history {

// The window's key of a host key name (backends/host/host_event.h).
Key keyNamed(std::string_view name);

class HistoryControl {
 public:
  explicit HistoryControl(machine::Micros length) : length_(length) {}

  // The view after `event` in a window laid out as `shown`, and what to do.
  Outcome handle(const backends::HostEvent& event, const Places& shown);
  // Real time has passed: playing moves on.
  void realTimePassed(machine::Micros real) { view_ = played(view_, real, length_); }
  const View& view() const { return view_; }

 private:
  machine::Micros length_;
  View view_;
  bool dragging_ = false;
};

}  // namespace trevola::history
