/*
 * Opens the SDL window, turns the machine's palette-index screen into colours, lays the pointer
 * over it and presents the result. The constructor picks a path from the environment and the GPU
 * nodes; a frame then enters through show or movePointer and goes by present and compose to the
 * texture or the window's surface. shownScreen_ and shownPointer_ remember what was last
 * presented, so an equal frame costs no drawing, while repaintWanted_ forces one until show has
 * presented successfully. SDL_Init has to come before open, and release undoes both.
 */
#include "backends/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "backends/host/frame_scaler.h"
#include "backends/sdl/x11_teardown.h"
#include "machine/pointer_shape.h"

namespace trevola::backends {

namespace {

constexpr std::uint8_t kOpaque = 255;

// Call it straight after the SDL call that failed: SDL_GetError holds only the latest message. The
// text is copied into the exception, so it outlives the SDL_Quit in release.
[[noreturn]] void sdlFailure(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// The palette for the texture path, as SDL_PIXELFORMAT_ARGB8888 words: red 1, green 2, blue 3
// becomes 0xFF010203.
std::array<std::uint32_t, 256> argbPalette() {
  std::array<std::uint32_t, 256> argb{};
  for (int i = 0; i < 256; ++i) {
    const auto rgb = machine::paletteRgb(i);
    argb[static_cast<std::size_t>(i)] = std::uint32_t{kOpaque} << 24 | std::uint32_t{rgb[0]} << 16 |
                                        std::uint32_t{rgb[1]} << 8 | std::uint32_t{rgb[2]};
  }
  return argb;
}

// The palette for the surface path, in whatever channel order the window's surface has, so that
// compose can write pixels that need no further conversion.
std::array<std::uint32_t, 256> surfacePalette(const SDL_PixelFormat* format) {
  std::array<std::uint32_t, 256> mapped{};
  for (int i = 0; i < 256; ++i) {
    const auto rgb = machine::paletteRgb(i);
    mapped[static_cast<std::size_t>(i)] = SDL_MapRGBA(format, rgb[0], rgb[1], rgb[2], kOpaque);
  }
  return mapped;
}

// The displays the environment names, "WAYLAND_DISPLAY=wayland-0 or DISPLAY=:0";
// empty when it names none.
std::string namedDisplays() {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = SDL_getenv(variable);
    // A variable set to nothing counts as unset.
    if (value == nullptr || *value == '\0') continue;
    named += (named.empty() ? "" : " or ") + std::string(variable) + "=" + value;
  }
  return named;
}

// With no display named and no driver asked for, there is nothing to try; the
// message is ours, before the libraries below SDL print their own.
// An X display alone is tried alone, so that no Wayland library complains of a
// Wayland that was never asked for.
void requireNamedDisplay() {
  if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) return;
  const std::string named = namedDisplays();
  if (named.empty())
    throw std::runtime_error("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  // WAYLAND_DISPLAY is listed first, so the text starts with "DISPLAY=" only when no Wayland
  // display is named. The hint has to be set before SDL_Init, which picks the driver.
  if (named.starts_with("DISPLAY=")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

// Without a display SDL falls back to drivers that show nothing; only take
// them when asked for by name.
void requireDisplay() {
  // SDL_Init must have run by now; before it there is no current driver and the name is null.
  const char* name = SDL_GetCurrentVideoDriver();
  const std::string driver = name != nullptr ? name : "";
  const bool invisible = driver == "offscreen" || driver == "dummy";
  if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    throw std::runtime_error("no display: " + namedDisplays() + " cannot be opened");
  }
}

// Only the size matters to the caller, so the origin is dropped. The usable area, without panels
// and docks, is preferred to the full display mode, and a fixed size serves when SDL can tell
// neither.
Rect desktopArea() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) return {0, 0, usable.w, usable.h};
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return {0, 0, mode.w, mode.h};
  return {0, 0, 1280, 1024};
}

// An unset variable and an empty one both give "".
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool hasGpuNode() {
  std::error_code ec;
  // With the error code, a missing or unreadable /dev/dri yields an empty range instead of an
  // exception, and the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return false;
}

// The environment and the GPU device nodes of this (Linux) host.
GraphicsHost probeGraphicsHost() {
  return {environment("TREVOLA_PRESENTATION"), hasGpuNode(), environment("LIBGL_ALWAYS_SOFTWARE"),
          environment("GALLIUM_DRIVER")};
}

// The GL renderer string of the current context, or "" without GL.
std::string glRendererName() {
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time, so the program needs no GL library of its own to link against. The
  // string belongs to GL and is copied on return.
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// A renderer can call itself accelerated while its GL driver draws on the processor, so the flag
// alone is not enough and the GL renderer string is asked too. That needs the renderer's context
// to be current, as it is just after creation. When SDL gives no information, the renderer counts
// as hardware.
bool runsOnProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  const std::string name = info.name != nullptr ? info.name : "";
  return name.starts_with("opengl") && isSoftwareRasterizer(glRendererName());
}

// The black bars beside or above and below the shown screen.
void fillBars(SDL_Surface* surface, const Rect& shown) {
  // The four bars do not overlap. With a 1000 x 600 surface and the screen at x 100, 800 wide and
  // 600 high, the top and bottom bars have height 0 and are skipped; left and right are each 100
  // wide, the right one from 1000 - 100 - 800.
  const std::uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, surface->w, shown.y},
      {0, shown.y + shown.height, surface->w, surface->h - shown.y - shown.height},
      {0, shown.y, shown.x, shown.height},
      {shown.x + shown.width, shown.y, surface->w - shown.x - shown.width, shown.height},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
}

}  // namespace

SdlWindow::SdlWindow()
    : frame_(machine::kScreenBytes),
      shownFrame_(machine::kScreenBytes),
      shownScreen_(machine::kScreenBytes) {
  // Hints and the X error filter come before SDL_Init and the first texture, since SDL reads them
  // when it sets those up.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const GraphicsHost host = probeGraphicsHost();
  const Override override = parseOverride(host.override);
  // An unknown value only earns a warning; start-up goes on.
  if (override == Override::kUnknown) {
    std::fprintf(stderr,
                 "trevola: TREVOLA_PRESENTATION=%s is none of software, accelerated, auto\n",
                 host.override.c_str());
  }
  filterX11TeardownErrors();
  requireNamedDisplay();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error("no display: " + namedDisplays() + " cannot be opened (" +
                             SDL_GetError() + ")");
  }
  try {
    requireDisplay();
    open(choosePresentation(host), override == Override::kAccelerated);
  } catch (...) {
    // A destructor does not run for an object whose constructor threw, so whatever was opened so
    // far is given back here.
    release();
    throw;
  }
  // The pointer is drawn into the frame by compose, so the host's own cursor would be a second
  // one.
  SDL_ShowCursor(SDL_DISABLE);
}

SdlWindow::~SdlWindow() {
  release();
}

// SDL's software renderer, the fallback for surfaces of another depth, also counts as "software".
const char* SdlWindow::presentationName() const {
  return accelerated_ ? "accelerated" : "software";
}

void SdlWindow::releaseWindow() {
  // Textures go before their renderer, because SDL_DestroyRenderer frees the remaining ones itself
  // and their pointers would then dangle. Everything ends null or false, so a second call does
  // nothing and another path can start afresh after a failed attempt.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (pictureTexture_ != nullptr) SDL_DestroyTexture(pictureTexture_);
  pictureTexture_ = nullptr;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    settleX11Window(window_);
    SDL_DestroyWindow(window_);
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  onSurface_ = false;
  accelerated_ = false;
}

void SdlWindow::release() {
  releaseWindow();
  SDL_Quit();
}

// Even a forced accelerated path falls back to software when SDL can create no such renderer;
// forcing only skips the test for drawing on the processor.
void SdlWindow::open(Presentation wanted, bool forced) {
  if (wanted == Presentation::kAccelerated && openAccelerated(forced)) return;
  openSoftware();
}

// False when no accelerated renderer can be had, or (unless forced) when the
// one SDL gives draws on the processor after all: the surface is cheaper then.
bool SdlWindow::openAccelerated(bool forced) {
  createWindow();
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr || (!forced && runsOnProcessor(renderer_))) {
    releaseWindow();
    return false;
  }
  createTexture();
  accelerated_ = true;
  return true;
}

void SdlWindow::openSoftware() {
  // Asks SDL for a plain surface rather than one it uploads through a renderer of its own. It has
  // to be set before the window's first surface is requested.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  createWindow();
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // The surface code writes whole 32-bit words, so only four-byte pixels will do.
  if (surface != nullptr && surface->format->BytesPerPixel == 4) {
    onSurface_ = true;
    return;
  }
  // A surface of another depth: SDL's software renderer converts for us.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) sdlFailure("renderer");
  createTexture();
}

void SdlWindow::createWindow() {
  const Rect desktop = desktopArea();
  const Rect size = defaultWindowSize(desktop.width, desktop.height);
  window_ = SDL_CreateWindow("TREVOLA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) sdlFailure("window");
  // The window cannot shrink below the size at which the screen is shown unscaled in layout terms,
  // kShownWidth x kShownHeight.
  SDL_SetWindowMinimumSize(window_, kShownWidth, kShownHeight);
}

void SdlWindow::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::createTexture() {
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               machine::kScreenWidth, machine::kScreenHeight);
  if (texture_ == nullptr) sdlFailure("texture");
  palette_ = argbPalette();
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  // The draw colour stays black from here on, and each later SDL_RenderClear relies on it for the
  // bars around the screen.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

bool SdlWindow::unchanged(std::span<const std::uint8_t> screen, const PointerSpot& pointer) const {
  // The cheap pointer comparison goes first. The screen must not be longer than shownScreen_,
  // which holds kScreenBytes.
  return pointer == shownPointer_ && std::equal(screen.begin(), screen.end(), shownScreen_.begin());
}

bool SdlWindow::show(std::span<const std::uint8_t> screen, const PointerSpot& pointer) {
  if (!repaintWanted_ && unchanged(screen, pointer)) return false;
  // After a failed present the remembered screen, pointer and repaint flag stay as they were, so
  // the next call tries again even with the same frame.
  if (!present(screen, pointer)) return false;
  std::copy(screen.begin(), screen.end(), shownScreen_.begin());
  shownPointer_ = pointer;
  repaintWanted_ = false;
  return true;
}

bool SdlWindow::movePointer(int x, int y) {
  const PointerSpot moved{shownPointer_.visible, x, y};
  // A window that needs repainting waits for the whole next frame.
  if (!moved.visible || moved == shownPointer_ || repaintWanted_) return false;
  // The remembered screen is composed anew with the pointer at its new place, so the machine's
  // memory, perhaps half drawn between frames, is not read.
  if (!present(shownScreen_, moved)) return false;
  shownPointer_ = moved;
  return true;
}

bool SdlWindow::present(std::span<const std::uint8_t> screen, const PointerSpot& pointer) {
  if (onSurface_) return presentSurface(screen, pointer);
  compose(screen, pointer);
  presentTexture();
  return true;
}

void SdlWindow::compose(std::span<const std::uint8_t> screen, const PointerSpot& pointer) {
  // Every pixel is rewritten, which also wipes out the pointer of an earlier frame; frame_ may
  // hold an old picture on entry.
  std::transform(screen.begin(), screen.end(), frame_.begin(),
                 [this](std::uint8_t index) { return palette_[index]; });
  if (pointer.visible) {
    machine::pointer::overlay(std::span<std::uint32_t>(frame_), machine::kScreenWidth,
                              machine::kScreenHeight, pointer.x, pointer.y, palette_[0],
                              palette_[15]);
  }
}

void SdlWindow::presentTexture() {
  SDL_UpdateTexture(texture_, nullptr, frame_.data(), machine::kScreenWidth * 4);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Rect shown = letterbox(width, height);
  const SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
  // The clear paints the bars afresh, so this path needs no repaint tracking for them.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

// The surface path: the whole window after a repaint request, otherwise only
// what changed. False when the window has no surface just now.
bool SdlWindow::presentSurface(std::span<const std::uint8_t> screen, const PointerSpot& pointer) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made anew after a resize
  if (surface == nullptr) return false;
  // palette_ holds words in the surface's format. The format starts as unknown, so the first call
  // builds the palette; after a later change shownFrame_ would hold words of the old format, and
  // comparing with it would mean nothing.
  if (surface->format->format != surfaceFormat_) {
    surfaceFormat_ = surface->format->format;
    palette_ = surfacePalette(surface->format);
    repaintWanted_ = true;
  }
  if (surface->w != surfaceSize_.width || surface->h != surfaceSize_.height) {
    surfaceSize_ = {0, 0, surface->w, surface->h};
    repaintWanted_ = true;  // a new surface holds nothing yet
  }
  compose(screen, pointer);
  const Rect shown = letterbox(surface->w, surface->h);
  if (repaintWanted_) {
    fillBars(surface, shown);
    if (SDL_LockSurface(surface) != 0) return false;
    // The pitch is in bytes and may exceed the visible row, so it is divided by 4 to give words
    // per row.
    const WindowPicture picture{static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                surface->h, surface->pitch / 4};
    scaleInto(frame_, shown, shown, picture);
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
  } else {
    drawChanges(surface, shown);
  }
  // The frame just drawn becomes the one the next comparison starts from, without a copy. The
  // older buffer is left for compose to overwrite.
  frame_.swap(shownFrame_);
  return true;
}

void SdlWindow::drawChanges(SDL_Surface* surface, const Rect& shown) {
  std::vector<SDL_Rect> rects;
  if (SDL_LockSurface(surface) != 0) return;
  const WindowPicture picture{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                              surface->pitch / 4};
  // Comparing composed frames rather than palette indices also catches the pointer's old and new
  // places.
  for (const Rect& area : changedAreas(shownFrame_, frame_)) {
    const Rect target = windowArea(shown, area);
    scaleInto(frame_, shown, target, picture);
    rects.push_back({target.x, target.y, target.width, target.height});
  }
  SDL_UnlockSurface(surface);
  // The surface is unlocked before the window update, and with no changed area there is nothing to
  // send.
  if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
}

void SdlWindow::toggleFullScreen() {
  // SDL is asked for the state, so no flag of our own can fall out of step with it.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  repaintWanted_ = true;
}

void SdlWindow::outputSize(int& width, int& height) const {
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
  } else {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
}

Rect SdlWindow::pixelSize() const {
  int width = 0;
  int height = 0;
  outputSize(width, height);
  return {0, 0, width, height};
}

// Window coordinates differ from pixels on high-density displays.
ScreenPoint SdlWindow::pixelAt(int windowX, int windowY) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const Rect pixels = pixelSize();
  // A window 800 wide with 1600 pixels across turns x 100 into 100 * 1600 / 800 = 200. A size of
  // zero leaves the coordinate as it is, avoiding a division by zero.
  return {width > 0 ? windowX * pixels.width / width : windowX,
          height > 0 ? windowY * pixels.height / height : windowY};
}

ScreenPoint SdlWindow::screenPixelAt(int windowX, int windowY) const {
  const Rect pixels = pixelSize();
  const ScreenPoint at = pixelAt(windowX, windowY);
  // The namespace is spelled out because this method hides the function of the same name.
  return backends::screenPixelAt(letterbox(pixels.width, pixels.height), at.x, at.y);
}

void SdlWindow::showPicture(std::span<const std::uint32_t> argb, int width, int height) {
  // Set before the checks, so even a picture that is turned down leads to a full repaint by the
  // next show.
  repaintWanted_ = true;
  if (width <= 0 || height <= 0 || argb.size() < std::size_t(width) * std::size_t(height)) return;
  if (renderer_ != nullptr) {
    // The texture is kept while the size stays the same. If creating one fails, the pointer is
    // null and the next picture tries again.
    if (pictureTexture_ == nullptr || pictureSize_.width != width ||
        pictureSize_.height != height) {
      if (pictureTexture_ != nullptr) SDL_DestroyTexture(pictureTexture_);
      pictureTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, width, height);
      pictureSize_ = {0, 0, width, height};
      if (pictureTexture_ == nullptr) return;
    }
    SDL_UpdateTexture(pictureTexture_, nullptr, argb.data(), width * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, pictureTexture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // The surface path copies without scaling, so a picture made for another window size is dropped;
  // the texture path above stretches it instead.
  if (surface == nullptr || surface->w != width || surface->h != height) return;
  if (SDL_LockSurface(surface) != 0) return;
  SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4,
                    surface->format->format, surface->pixels, surface->pitch);
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace trevola::backends
