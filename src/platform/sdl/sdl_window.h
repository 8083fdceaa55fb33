#pragma once
// The window that shows the screen: SDL video, a renderer and a streaming
// texture the size of the screen, scaled to 4:3 without smoothing.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/machine.h"
#include "platform/window/window_layout.h"

namespace trevola::platform {

struct PointerSpot {
  bool visible = false;
  int x = 0, y = 0;  // screen pixel of the hot spot
  bool operator==(const PointerSpot&) const = default;
};

class SdlWindow {
 public:
  SdlWindow();  // throws std::runtime_error when SDL cannot open it
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Presents the screen with the pointer over it when either differs from what
  // is shown or the window needs repainting; returns whether it presented.
  bool show(std::span<const std::uint8_t> screen, const PointerSpot& pointer);
  void requestRepaint() { repaintWanted_ = true; }
  void toggleFullScreen();
  // The screen pixel under a position in window coordinates.
  ScreenPoint screenPixelAt(int windowX, int windowY) const;

 private:
  void createWindow();
  void createRenderer();
  void release();
  bool unchanged(std::span<const std::uint8_t> screen, const PointerSpot& pointer) const;
  void convert(std::span<const std::uint8_t> screen, const PointerSpot& pointer);
  void present();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::array<std::uint32_t, 256> palette_{};
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint8_t> shownScreen_;
  PointerSpot shownPointer_{};
  bool repaintWanted_ = true;
};

}  // namespace trevola::platform
