#pragma once
// The page's side of the web back-end, implemented in JavaScript in
// web_library.js and linked with --js-library.

#include <cstdint>

extern "C" {
void trevola_present_screen(const std::uint32_t* rgba);
void trevola_present_pointer(int visible, int x, int y, const std::uint32_t* rgba, int width,
                             int height);
void trevola_first_frame();
void trevola_stage_box(int* box);
void trevola_place_canvases(int x, int y, int width, int height);
void trevola_toggle_full_screen();
void trevola_focus_stage();
void trevola_sleep_until_input(int millis);  // asynchronous
void trevola_wake();
double trevola_seconds_since_midnight();
void trevola_restore_folder(const char* path);  // asynchronous
void trevola_store_folder();
void trevola_report_input(int keysWaiting, int eventsQueued);
void trevola_report_end(int exitCode);
}
