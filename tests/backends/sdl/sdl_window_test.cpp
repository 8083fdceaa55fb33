// The SDL window and its input on SDL's offscreen video driver: what reaches
// the window surface after a repaint request, the full-screen toggle, the
// buttons a mouse event leaves down, and the text that AltGr types.

#include "backends/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "backends/host/latency_log.h"
#include "backends/sdl/sdl_input.h"
#include "machine/host_port.h"

namespace trevola::backends {
namespace {

constexpr int kRed = 4;  // palette entry 4 is (0xAA, 0, 0)

class SdlWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("TREVOLA_PRESENTATION", "software", 1);
  }

  // The one window SDL has open.
  static SDL_Window* sdlWindow() {
    for (Uint32 id = 1; id < 16; ++id) {
      if (SDL_Window* found = SDL_GetWindowFromID(id)) return found;
    }
    return nullptr;
  }

  // The window surface's colour at its centre, as 0xRRGGBB.
  static std::uint32_t centreColour() {
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow());
    if (surface == nullptr || SDL_LockSurface(surface) != 0) return 0xDEAD;
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                      static_cast<std::ptrdiff_t>(surface->h / 2) * surface->pitch;
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[surface->w / 2];
    SDL_UnlockSurface(surface);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
  }

  static void blackenSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow());
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }

  bool apply(const SDL_Event& event) { return input.apply(event, host, 0); }

  static SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
  }

  machine::Machine machine;
  machine::HostPort host{machine};
  SdlWindow window;
  LatencyLog log{"", "", [] { return machine::Micros{0}; }};
  SdlInput input{window, log};
  std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(machine::kScreenBytes, kRed);
  PointerSpot hidden{false, 0, 0};
};

// A still screen is presented again in full after the host says the window
// lost what it showed; otherwise an unchanged screen is not presented at all.
TEST_F(SdlWindowTest, AStillScreenIsPaintedAgainAfterExposeOrResize) {
  ASSERT_NE(sdlWindow(), nullptr);
  ASSERT_TRUE(window.show(screen, hidden));
  ASSERT_EQ(centreColour(), 0xAA0000u);
  EXPECT_FALSE(window.show(screen, hidden));
  for (Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED,
                     SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}) {
    blackenSurface();
    apply(windowEvent(what));
    EXPECT_TRUE(window.show(screen, hidden)) << int{what};
    EXPECT_EQ(centreColour(), 0xAA0000u) << int{what};
    EXPECT_FALSE(window.show(screen, hidden)) << int{what};
  }
}

TEST_F(SdlWindowTest, AltEnterTogglesFullScreen) {
  const auto full = [] {
    return (SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  };
  ASSERT_FALSE(full());
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_SCANCODE_RETURN;
  event.key.keysym.sym = SDLK_RETURN;
  event.key.keysym.mod = KMOD_LALT;
  EXPECT_FALSE(apply(event));  // nothing for the keyboard buffer
  EXPECT_TRUE(full());
  EXPECT_EQ(machine.keysWaiting(), 0u);
  event.key.repeat = 1;  // a held key does not flicker
  apply(event);
  EXPECT_TRUE(full());
  event.key.repeat = 0;
  apply(event);
  EXPECT_FALSE(full());
}

TEST_F(SdlWindowTest, MotionCarriesEveryButtonHeld) {
  struct Case {
    Uint32 state;
    int buttons;
  };
  for (const Case& c :
       {Case{SDL_BUTTON_LMASK, 1}, Case{SDL_BUTTON_RMASK, 2}, Case{SDL_BUTTON_MMASK, 4},
        Case{SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 3}, Case{0, 0}}) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = c.state;
    event.motion.x = 10;
    event.motion.y = 10;
    input.releaseHeldMouse(host);
    apply(event);
    machine.mouse(3);  // the program has seen the press: a release may follow
    EXPECT_EQ(host.pointer().buttons, c.buttons) << c.state;
  }
}

// Text typed with right Alt, which is AltGr on many layouts ("@" on some, "\"
// or "{" on others), reaches the program; with Ctrl or left Alt it is a
// command's and does not.
TEST_F(SdlWindowTest, TextTypedWithAltGrReachesTheProgram) {
  struct Case {
    Uint16 modifiers;
    std::size_t typed;
  };
  for (const Case& c : {Case{KMOD_RALT, 1}, Case{KMOD_LALT, 0}, Case{KMOD_LCTRL, 0}}) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_2;
    key.key.keysym.sym = SDLK_2;
    key.key.keysym.mod = c.modifiers;
    apply(key);
    const std::size_t before = machine.keysWaiting();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "@");
    apply(text);
    EXPECT_EQ(machine.keysWaiting() - before, c.typed) << c.modifiers;
  }
}

}  // namespace
}  // namespace trevola::backends
