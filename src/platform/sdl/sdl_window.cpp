/*
 * Owns the SDL video session, a window, its renderer and one streaming texture, and draws the
 * machine's 8-bit screen through them. A frame enters through show, which skips it if nothing
 * changed; otherwise the indices become ARGB pixels, the pointer is painted over them, and the
 * texture is uploaded and scaled into the letterbox. The same letterbox turns window coordinates
 * back into screen pixels, so the mouse agrees with the picture. The window must exist before the
 * renderer, and the renderer before the texture; release takes them down in reverse.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/window/pointer_shape.h"

namespace trevola::platform {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kPointerOutline = kOpaque;
constexpr std::uint32_t kPointerFill = 0xFFFFFFFF;

// Call this straight after the failing SDL call, since a later one may replace the error text.
[[noreturn]] void sdlFailure(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

std::array<std::uint32_t, 256> argbPalette() {
  std::array<std::uint32_t, 256> argb{};
  for (int i = 0; i < 256; ++i) {
    const auto rgb = paletteRgb(i);
    // Channels are widened to 32 bits before shifting. Red 0xAA, green 0x55 and blue 0 give
    // 0xFFAA5500, the layout of the ARGB8888 texture.
    argb[static_cast<std::size_t>(i)] =
        kOpaque | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | std::uint32_t{rgb[2]};
  }
  return argb;
}

// Without a display SDL falls back to drivers that show nothing; only take
// them when asked for by name.
void requireDisplay() {
  const char* name = SDL_GetCurrentVideoDriver();
  // SDL returns null when no video driver is active, and a std::string must not be built from
  // null.
  const std::string driver = name != nullptr ? name : "";
  const bool invisible = driver == "offscreen" || driver == "dummy";
  if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    throw std::runtime_error("SDL video: no display found (DISPLAY or WAYLAND_DISPLAY not set?)");
  }
}

// Tries the usable area of the first display, then its full desktop mode, then a fixed size, so
// the caller always gets something to size the window by. The origin is left at 0 because just the
// width and height are used.
Rect desktopArea() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) return {0, 0, usable.w, usable.h};
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return {0, 0, mode.w, mode.h};
  return {0, 0, 1280, 1024};
}

}  // namespace

SdlWindow::SdlWindow()
    : palette_(argbPalette()), pixels_(kScreenBytes), shownScreen_(kScreenBytes) {
  // Set before the texture exists, because SDL applies the scale quality when a texture is
  // created.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) sdlFailure("SDL video");
  try {
    requireDisplay();
    createWindow();
    createRenderer();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so whatever was created
    // so far is released here.
    release();
    throw;
  }
  SDL_ShowCursor(SDL_DISABLE);
}

SdlWindow::~SdlWindow() {
  release();
}

// Null checks let this run after a construction that stopped halfway. SDL_Quit comes last because
// the objects belong to the session it ends.
void SdlWindow::release() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

void SdlWindow::createWindow() {
  const Rect desktop = desktopArea();
  const Rect size = defaultWindowSize(desktop.width, desktop.height);
  window_ = SDL_CreateWindow("TREVOLA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) sdlFailure("window");
  SDL_SetWindowMinimumSize(window_, kShownWidth, kShownHeight);
}

void SdlWindow::createRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // The first call lets SDL choose a driver; if that fails, the software renderer is asked for
  // explicitly.
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) sdlFailure("renderer");
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (texture_ == nullptr) sdlFailure("texture");
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Puts up a black picture so the window has defined contents before the first frame.
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

bool SdlWindow::unchanged(std::span<const std::uint8_t> screen, const PointerSpot& pointer) const {
  // The cheap pointer comparison goes first. The screen must be no longer than shownScreen_, which
  // holds kScreenBytes.
  return pointer == shownPointer_ && std::equal(screen.begin(), screen.end(), shownScreen_.begin());
}

bool SdlWindow::show(std::span<const std::uint8_t> screen, const PointerSpot& pointer) {
  // A wanted repaint overrides the comparison, for when the window's contents are stale but the
  // machine's screen is not.
  if (!repaintWanted_ && unchanged(screen, pointer)) return false;
  std::copy(screen.begin(), screen.end(), shownScreen_.begin());
  shownPointer_ = pointer;
  repaintWanted_ = false;
  convert(screen, pointer);
  present();
  return true;
}

void SdlWindow::convert(std::span<const std::uint8_t> screen, const PointerSpot& pointer) {
  // Rewrites the pixels from the indices, which also wipes the pointer drawn last time. The
  // pointer goes into pixels_ alone, so shownScreen_ stays comparable with the machine's screen.
  std::transform(screen.begin(), screen.end(), pixels_.begin(),
                 [this](std::uint8_t index) { return palette_[index]; });
  if (pointer.visible) {
    pointer::overlay(std::span<std::uint32_t>(pixels_), kScreenWidth, kScreenHeight, pointer.x,
                     pointer.y, kPointerOutline, kPointerFill);
  }
}

void SdlWindow::present() {
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kScreenWidth * 4);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Rect shown = letterbox(width, height);
  const SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
  // Blackens the bars around the picture; the copy below covers just the letterbox, and the back
  // buffer is undefined after a present.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::toggleFullScreen() {
  // Desktop full screen keeps the display's mode and changes the window size, so the letterbox
  // alone adapts the picture.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  repaintWanted_ = true;
}

ScreenPoint SdlWindow::screenPixelAt(int windowX, int windowY) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // Starting from the window size makes the scale 1:1 if the renderer query fails.
  int outputWidth = width;
  int outputHeight = height;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  // Window coordinates differ from pixels on high-density displays.
  const int x = width > 0 ? windowX * outputWidth / width : windowX;
  // With a window 800 high and 1600 output rows, y 300 becomes 600. A zero height skips the
  // division and passes the coordinate through.
  const int y = height > 0 ? windowY * outputHeight / height : windowY;
  // The qualifier is needed: unqualified, the name would find this member function instead of the
  // free one.
  return platform::screenPixelAt(letterbox(outputWidth, outputHeight), x, y);
}

}  // namespace trevola::platform
