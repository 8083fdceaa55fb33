#pragma once
// The page's side of the web back-end, implemented in JavaScript in
// web_library.js and linked with --js-library.

#include <cstdint>

// Which journal trevola_journal_bytes hands over.
inline constexpr int kChosenJournal = 0;
inline constexpr int kCandidateRead = 1;

extern "C" {
// Draws the area (x, y, width, height) of the whole 320 x 200 picture `rgba`.
void trevola_present_screen(const std::uint32_t* rgba, int x, int y, int width, int height);
void trevola_present_pointer(int visible, int x, int y, const std::uint32_t* rgba, int width,
                             int height);
void trevola_first_frame();
void trevola_stage_box(int* box);
void trevola_place_canvases(int x, int y, int width, int height);
void trevola_toggle_full_screen();
void trevola_focus_stage();
int trevola_stage_has_focus();
void trevola_sleep_until_input(int millis);  // asynchronous
void trevola_wake();
double trevola_seconds_since_midnight();
void trevola_restore_folder();  // asynchronous
int trevola_folder_restored();
void trevola_wait_for_folder();                                                 // asynchronous
int trevola_store_file(const char* path, const std::uint8_t* bytes, int size);  // asynchronous
int trevola_page_hidden();
int trevola_wait_for_start();  // asynchronous
void trevola_report_input(int keysWaiting, int eventsQueued);
void trevola_report_end(int exitCode);
int trevola_leave_requested();

// The session journal (web_journal.h).
void trevola_journal_run(int resumesChosen);
void trevola_journal_begin(const char* name);
void trevola_journal_end();
char* trevola_journal_chosen_name();  // malloc'd, or null
int trevola_journal_candidates();
int trevola_journal_read_candidate(int index);  // asynchronous
void trevola_journal_append(const std::uint8_t* bytes, int size);
void trevola_journal_sync();                                // asynchronous
std::uint8_t* trevola_journal_bytes(int which, int* size);  // malloc'd, or null
void trevola_journal_offer(const char* about);
void trevola_journal_resumable(int resumable);
void trevola_journal_message(const char* text);
double trevola_journal_chosen_at();  // milliseconds of session time, or negative for the end

// A replay run in slices (replay_slices.h): its start, a pause between two
// slices with the share done so far, and its end.
void trevola_replay_begin();
void trevola_replay_pause(double done);  // asynchronous
void trevola_replay_end();
}
