#pragma once
// The window back-end: shows the screen in an SDL2 window at 70 frames per
// second, feeds it the host's keyboard and mouse, and keeps virtual time in
// step with real time, sleeping while the program runs ahead.

#include <memory>

#include "platform/machine.h"
#include "platform/window/frame_pacer.h"

namespace trevola::platform {

class LatencyLog;
class SdlInput;
class SdlWindow;

class SdlBackend final : public Backend {
 public:
  SdlBackend();  // opens the window; throws std::runtime_error when SDL cannot
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void tick(Machine& machine) override;
  double secondsSinceMidnight() override;

 private:
  void frameBoundary(Machine& machine);
  void showFrame(Machine& machine);
  bool takeEvents(Machine& machine);
  bool drainQueue(Machine& machine);
  void waitForRealTime(Machine& machine, bool inputTaken);

  std::unique_ptr<LatencyLog> log_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlInput> input_;
  FramePacer pacer_;
  Micros nextFrame_ = 0;
};

}  // namespace trevola::platform
