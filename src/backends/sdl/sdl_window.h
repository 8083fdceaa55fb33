#pragma once
// The window that shows the screen, 4:3 without smoothing, by one of two
// presentation paths (backends/host/presentation.h): an accelerated SDL
// renderer with a streaming texture, or the window's own surface, into which
// only the changed parts of the screen are scaled.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "backends/host/pointer_spot.h"
#include "backends/host/presentation.h"
#include "backends/host/window_layout.h"
#include "machine/host_port.h"

namespace trevola::backends {

class SdlWindow {
 public:
  SdlWindow();  // throws std::runtime_error when SDL cannot open it
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Presents the screen with the pointer over it when either differs from what
  // is shown or the window needs repainting; returns whether it presented.
  bool show(std::span<const std::uint8_t> screen, const PointerSpot& pointer);
  // Between frames: presents the shown screen with the pointer moved to the
  // spot (x, y), which redraws only the pointer's old and new places. The
  // pointer keeps the visibility of the last frame. Returns whether it
  // presented.
  bool movePointer(int x, int y);
  const PointerSpot& shownPointer() const { return shownPointer_; }
  // Presents a picture of the host's own, ARGB, the window's size in pixels;
  // the machine's next frame repaints the whole window.
  void showPicture(std::span<const std::uint32_t> argb, int width, int height);
  // The window's size in pixels, and a position in window coordinates in pixels.
  Rect pixelSize() const;
  ScreenPoint pixelAt(int windowX, int windowY) const;
  void requestRepaint() { repaintWanted_ = true; }
  void toggleFullScreen();
  void setTitle(const std::string& title);
  // The screen pixel under a position in window coordinates.
  ScreenPoint screenPixelAt(int windowX, int windowY) const;
  // "software" or "accelerated": the path in use.
  const char* presentationName() const;

 private:
  void open(Presentation wanted, bool forced);
  bool openAccelerated(bool forced);
  void openSoftware();
  void createWindow();
  void createTexture();
  void release();
  void releaseWindow();
  bool unchanged(std::span<const std::uint8_t> screen, const PointerSpot& pointer) const;
  void compose(std::span<const std::uint8_t> screen, const PointerSpot& pointer);
  bool present(std::span<const std::uint8_t> screen, const PointerSpot& pointer);
  void presentTexture();
  bool presentSurface(std::span<const std::uint8_t> screen, const PointerSpot& pointer);
  void drawChanges(SDL_Surface* surface, const Rect& shown);
  void outputSize(int& width, int& height) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // the texture path only
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* pictureTexture_ = nullptr;  // the host's own picture, on the texture path
  Rect pictureSize_{};
  bool onSurface_ = false;
  bool accelerated_ = false;
  std::uint32_t surfaceFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  Rect surfaceSize_{};
  std::array<std::uint32_t, 256> palette_{};
  std::vector<std::uint32_t> frame_;       // the screen in colour with the pointer
  std::vector<std::uint32_t> shownFrame_;  // what the window shows
  std::vector<std::uint8_t> shownScreen_;
  PointerSpot shownPointer_{};
  bool repaintWanted_ = true;
};

}  // namespace trevola::backends
