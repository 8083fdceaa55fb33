#pragma once
// Teardown of an X11 window without a stray X error ending the process.
//
// While SDL waits for events on X11 it wakes itself by sending a client
// message to the window over a second display connection. A wake-up sent just
// before "q" or a window close can reach the X server after the window has
// been destroyed on the main connection; the BadWindow error comes back when
// SDL closes that second connection, and Xlib's default handler then exits
// with status 1. The window's teardown waits for the server to take what was
// sent before it, and an error that names a window already destroyed here is
// dropped; every other X error goes to the handler that was there before.
// Elsewhere than on X11 both calls do nothing.

#include <SDL.h>

namespace trevola::backends {

// Puts the filter in front of Xlib's handler; call it before SDL_Init, so that
// SDL's own handler chains to it and SDL_Quit restores it.
void filterX11TeardownErrors();

// Call just before SDL_DestroyWindow: marks the window as destroyed and makes
// the server handle every request sent before, the wake-ups among them.
void settleX11Window(SDL_Window* window);

}  // namespace trevola::backends
