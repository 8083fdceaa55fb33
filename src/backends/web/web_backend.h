#pragma once
// The web back-end: the program on a page, through emscripten. The program's
// sequential code runs unchanged; whenever it is ahead of the clock, tick()
// sleeps through Asyncify and the browser runs its events meanwhile, so an
// idle tab costs almost nothing and the program keeps the machine's speed.

#include <optional>

#include "backends/host/frame_pacer.h"
#include "backends/web/web_input.h"
#include "backends/web/web_page.h"
#include "machine/host_port.h"

namespace trevola::backends {

class WebBackend final : public machine::Backend {
 public:
  // A seed fixes secondsSinceMidnight(); without one it is the browser's clock.
  explicit WebBackend(std::optional<double> seed);
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void tick(machine::HostPort& host) override;
  double secondsSinceMidnight() override;

 private:
  // Busy longer than this, the program still lets the page draw and take input.
  static constexpr machine::Micros kLongestWithoutYield = 50'000;
  // Frames without input or change on the page before the program may run
  // ahead of the clock, and how far: then it sleeps an eighth as often.
  static constexpr IdleRunAhead kIdle{7, 8 * machine::kFrameMicros};
  // Real time since the last input after which a changing screen counts as
  // idle too.
  static constexpr machine::Micros kAttendedFor = 10'000'000;

  void frameBoundary(machine::HostPort& host);
  void waitWhileHidden(machine::HostPort& host);
  void waitForRealTime(machine::HostPort& host, bool inputTaken);
  void waitForFolder(machine::HostPort& host);
  void wake(machine::HostPort& host);
  bool attended() const;
  void yieldWhenBusy();
  void report(const machine::HostPort& host);

  std::optional<double> seed_;
  WebPage page_;
  WebInput input_;
  FramePacer pacer_{kIdle};
  machine::Micros nextFrame_ = 0;
  machine::Micros lastYield_ = 0;  // real time
  machine::Micros lastInput_ = 0;  // real time
  bool folderRestored_ = false;
  std::size_t reportedKeys_ = 0;
  std::size_t reportedEvents_ = 0;
};

}  // namespace trevola::backends
