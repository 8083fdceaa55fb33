// trevola-history.js: the History section of the web page, a program of its
// own beside trevola.js. Its replays run on machines of their own, in slices
// (backends/web/replay_slices.h) through its own Asyncify: the live program's
// instance sleeps on its own stack meanwhile, which no second replay may
// share. The page holds each open session as the handle these functions give.

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "backends/web/canvas_colours.h"
#include "backends/web/replay_slices.h"
#include "core/program.h"
#include "history/controls.h"
#include "history/history.h"
#include "journal/session_runner.h"
#include "machine/pointer_shape.h"

namespace {

namespace history = trevola::history;
namespace journal = trevola::journal;
using trevola::machine::Micros;

// A kept session open in the section: its frames, and the screen's colours.
struct PageHistory {
  explicit PageHistory(journal::Journal journal)
      : frames(std::move(journal), trevola::core::trevolaMain),
        palette(trevola::backends::canvasPalette()) {}
  history::History frames;
  trevola::backends::CanvasPalette palette;
};

Micros micros(double millis) {
  return static_cast<Micros>(millis * 1000.0);
}

double millis(Micros micros) {
  return static_cast<double>(micros) / 1000.0;
}

char* copiedText(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" {

// A journal read in slices (asynchronous) and opened for its frames; null
// when it cannot be replayed.
EMSCRIPTEN_KEEPALIVE PageHistory* trevola_history_open(const std::uint8_t* bytes, int size) {
  trevola::backends::ReplaySlices slices;
  trevola::backends::SlicedSource source({bytes, static_cast<std::size_t>(std::max(size, 0))},
                                         slices);
  auto read = journal::replayable(journal::readJournal(source));
  slices.finish();
  if (!read.journal) return nullptr;
  return new PageHistory(std::move(*read.journal));
}

// What the list shows of an open session: into `facts` its start (Unix ms),
// its length of work (ms), its inputs, the files it wrote and its length to
// the end (ms).
EMSCRIPTEN_KEEPALIVE void trevola_history_facts(const PageHistory* open, double* facts) {
  const journal::Journal& kept = open->frames.journal();
  const journal::Work work = journal::workIn(kept);
  const double values[] = {static_cast<double>(kept.header.startUnixMs), millis(work.reached),
                           static_cast<double>(work.inputs),
                           static_cast<double>(open->frames.facts().written.size()),
                           millis(open->frames.facts().length)};
  std::copy(std::begin(values), std::end(values), facts);
}

EMSCRIPTEN_KEEPALIVE void trevola_history_close(PageHistory* open) {
  delete open;
}

EMSCRIPTEN_KEEPALIVE double trevola_history_length(const PageHistory* open) {
  return millis(open->frames.facts().length);
}

// Makes the frames in slices (asynchronous); 1 when the replay reached the
// session's end, 0 when it was stopped or went astray.
EMSCRIPTEN_KEEPALIVE int trevola_history_make_frames(PageHistory* open) {
  trevola::backends::ReplaySlices slices;
  slices.setGoal(open->frames.facts().length);
  open->frames.makeFrames([&slices](const trevola::machine::HostPort& host) { slices.tick(host); });
  slices.finish();
  return open->frames.failure().empty() &&
         open->frames.frames().madeUntil() + history::kFrameEvery > open->frames.facts().length;
}

// Ends the making of frames at its next tick.
EMSCRIPTEN_KEEPALIVE void trevola_history_stop(PageHistory* open) {
  open->frames.stop();
}

// The session time the frames reach so far (ms).
EMSCRIPTEN_KEEPALIVE double trevola_history_made_until(const PageHistory* open) {
  return millis(open->frames.frames().madeUntil());
}

// The kept frame shown at `atMs`: its screen as RGBA words into `rgba`, and
// its moment (ms), whether the pointer shows and the pointer's screen pixel
// into `info`; 0 when no frame is made yet.
EMSCRIPTEN_KEEPALIVE int trevola_history_frame(const PageHistory* open, double atMs,
                                               std::uint32_t* rgba, double* info) {
  const auto frame = open->frames.frames().at(micros(atMs));
  if (!frame) return 0;
  trevola::backends::toCanvas(open->palette, frame->screen,
                              {rgba, static_cast<std::size_t>(frame->screen.size())});
  info[0] = millis(frame->at);
  info[1] = frame->pointerVisible ? 1 : 0;
  info[2] = frame->pointer.x;
  info[3] = frame->pointer.y;
  return 1;
}

// The moment after `realMs` of playing at `speed` from `atMs`; playing stops
// at the end.
EMSCRIPTEN_KEEPALIVE double trevola_history_played(double atMs, double realMs, int speed,
                                                   double lengthMs) {
  const history::View view{micros(atMs), true, speed};
  return millis(history::played(view, micros(realMs), micros(lengthMs)).moment);
}

// The PNG's name for the moment `atMs` of the session journal `name`, as a
// string the page frees.
EMSCRIPTEN_KEEPALIVE char* trevola_history_picture_name(const char* name, double atMs) {
  return copiedText(history::pictureName(name, micros(atMs)));
}

// The pointer's arrow, kWidth x kHeight RGBA words into `rgba` (at most
// `room`), transparent around it; the result is its width, `height` its height.
EMSCRIPTEN_KEEPALIVE int trevola_history_arrow(std::uint32_t* rgba, int room, int* height) {
  const auto arrow = trevola::backends::canvasArrow();
  std::copy_n(arrow.begin(), std::min<std::size_t>(arrow.size(), static_cast<std::size_t>(room)),
              rgba);
  *height = trevola::machine::pointer::kHeight;
  return trevola::machine::pointer::kWidth;
}

}  // extern "C"
