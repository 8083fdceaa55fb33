#pragma once
// The window back-end: shows the screen in an SDL2 window at 70 frames per
// second, feeds it the host's keyboard and mouse, and keeps virtual time in
// step with real time, sleeping while the program runs ahead.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "backends/host/frame_pacer.h"
#include "backends/host/host_event.h"
#include "backends/host/window_layout.h"
#include "machine/host_port.h"

namespace trevola::backends {

class LatencyLog;
class SdlInput;
class SdlWindow;

class SdlBackend final : public machine::Backend {
 public:
  SdlBackend();  // opens the window; throws std::runtime_error when SDL cannot
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void tick(machine::HostPort& host) override;
  double secondsSinceMidnight() override;

  // Shows a message in the window's title for a few seconds, where a user who
  // started the program from the menu, with no terminal, sees it.
  void showNotice(const std::string& message);

  // A view the host draws itself in the window before the program goes on in
  // it (the history window): the window's size in pixels, its picture, its
  // title and its input, waiting at most `millis` for some.
  Rect pictureSize() const;
  void showPicture(std::span<const std::uint32_t> argb, int width, int height);
  void setTitle(const std::string& title);
  std::optional<HostEvent> waitHostEvent(int millis);

 private:
  void frameBoundary(machine::HostPort& host);
  bool showFrame(machine::HostPort& host);  // whether anything new was shown
  bool takeEvents(machine::HostPort& host);
  bool drainQueue(machine::HostPort& host);
  void waitForRealTime(machine::HostPort& host, bool inputTaken);
  machine::Micros waitTimeout(machine::Micros wait) const;
  void followPointer(const machine::HostPort& host);
  void endNoticeWhenDue();

  std::unique_ptr<LatencyLog> log_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlInput> input_;
  // Idle after half a second of quiet frames; then the window wakes at every
  // fourth frame only, with the program up to three frames ahead in between.
  static constexpr IdleRunAhead kIdle{35, 3 * machine::kFrameMicros};

  // Between frames the pointer is presented where the mouse went at once, but
  // at most once in this time, so a mouse of 1000 reports a second cannot keep
  // the processor busy presenting. The host's own cursor cannot stand in: at a
  // window scale such as 3.6 the arrow's rows are 3 or 4 window rows tall
  // depending on the pointer's screen row, which one fixed cursor image cannot
  // follow, and it would leave the screen's edges for the black bars.
  static constexpr machine::Micros kPointerPresentGap = 2'000;

  FramePacer pacer_{kIdle};
  machine::Micros nextFrame_ = 0;
  machine::Micros pointerPresentedAt_ = 0;  // real time
  bool pointerBehind_ = false;              // moved since, within the gap
  static constexpr machine::Micros kNoticeMicros = 8'000'000;
  machine::Micros noticeEnds_ = 0;  // real time; 0: no notice shown
};

// A message in a box of its own, for a user with no terminal (started from the
// menu) when there is no window to say it in; waits until it is dismissed.
// False when no box can be shown (no display).
bool showMessageBox(const std::string& message);

}  // namespace trevola::backends
