/*
 * Keeps a late X error about a destroyed window from reaching the previous handler.
 * settleX11Window() records the window's id before destruction, and filterError() looks ids up in
 * that shared, process-wide record; builds without X11 get empty functions.
 */
#include "backends/sdl/x11_teardown.h"

#ifdef TREVOLA_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <array>
#include <cstddef>
#endif

namespace trevola::backends {

#ifdef TREVOLA_HAVE_X11

namespace {

// Xlib's error handler is process-wide and takes no user data, so what it
// needs is kept here: the handler it replaced and the windows destroyed.
struct TeardownFilter {
  XErrorHandler previous = nullptr;
  std::array<XID, 8> destroyed{};
  std::size_t count = 0;

  bool isDestroyed(XID id) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (destroyed[i] == id) return true;
    }
    return false;
  }
  void markDestroyed(XID id) {
    if (isDestroyed(id)) return;
    destroyed[count % destroyed.size()] = id;
    if (count < destroyed.size()) ++count;
  }
};

TeardownFilter& teardownFilter() {
  static TeardownFilter filter;
  return filter;
}

int filterError(Display* display, XErrorEvent* error) {
  const TeardownFilter& filter = teardownFilter();
  // Returning from an Xlib error handler lets the program carry on; the returned value is ignored.
  if (error->error_code == BadWindow && filter.isDestroyed(error->resourceid)) return 0;
  return filter.previous != nullptr ? filter.previous(display, error) : 0;
}

}  // namespace

void filterX11TeardownErrors() {
  TeardownFilter& filter = teardownFilter();
  const XErrorHandler previous = XSetErrorHandler(filterError);
  // On a repeated call Xlib may hand back filterError itself; storing that would make it call
  // itself without end.
  if (previous != filterError) filter.previous = previous;
}

void settleX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL requires the caller's version to be filled in before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  teardownFilter().markDestroyed(info.info.x11.window);
  XSync(info.info.x11.display, False);
}

#else

void filterX11TeardownErrors() {}
void settleX11Window(SDL_Window*) {}

#endif

}  // namespace trevola::backends
