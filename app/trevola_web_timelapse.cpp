// The page's time-lapse: a session's journal replayed into the GIF that
// `trevola-play --journal J --gif OUT` writes for it, by the same code. The
// page calls it in a Web Worker of its own (web/timelapse_worker.js), which
// loads this program without running its main, so the replay never holds up
// the page.

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "core/program.h"
#include "journal/format.h"
#include "journal/replay.h"
#include "journal/session_runner.h"
#include "machine/machine.h"
#include "timelapse/gif_timelapse.h"

namespace {

namespace journal = trevola::journal;
namespace timelapse = trevola::timelapse;

// Tells the worker how far the replay is, in milliseconds of session time.
EM_JS(void, trevola_lapse_progress, (double at, double end), {
  if (Module.onLapseProgress) Module.onLapseProgress(at, end);
});

// The reason as a string the page frees.
char* failure(const std::string& why) {
  auto* text = static_cast<char*>(std::malloc(why.size() + 1));
  std::memcpy(text, why.c_str(), why.size() + 1);
  return text;
}

// The replay of `recorded`, each tick watched by `lapse`, as trevola-play replays it.
void replayInto(const journal::Journal& recorded, timelapse::GifTimeLapse& lapse,
                trevola::machine::Machine& machine) {
  journal::ReplayBackend* running = nullptr;
  int shownFrames = 0;
  journal::ReplayOptions options;
  options.watch = [&](const trevola::machine::HostPort& host) {
    lapse.watch(host);
    if (lapse.framesTaken() / 50 == shownFrames / 50) return;
    shownFrames = lapse.framesTaken();
    trevola_lapse_progress(static_cast<double>(host.now()) / 1000,
                           static_cast<double>(running->endTime()) / 1000);
  };
  journal::ReplayBackend backend(recorded, options);
  running = &backend;
  machine.setFileReplay(&backend);
  trevola::machine::runAttached(machine, backend, trevola::core::trevolaMain);
}

}  // namespace

// Replays the journal in `bytes` and writes its time-lapse to the file `out`
// (every `everyMs` of session time a frame, each pixel `scale` x `scale`,
// `fps` frames a second, as trevola-play's --every, --scale and --fps take
// them). Null when the GIF is whole, else why not, as a string the page frees.
extern "C" EMSCRIPTEN_KEEPALIVE char* trevola_time_lapse(const std::uint8_t* bytes, int size,
                                                         const char* out, int everyMs, int scale,
                                                         int fps) {
  try {
    const auto checked = journal::replayable(
        journal::readJournal({bytes, static_cast<std::size_t>(std::max(size, 0))}));
    if (!checked.journal) return failure(checked.refusal);
    // Emscripten's file system starts with a umask that takes every
    // permission away, and the GIF is opened a second time to be written.
    ::umask(022);
    timelapse::GifTimeLapse lapse(
        out, {.every = std::int64_t{everyMs} * 1000, .scale = scale, .fps = fps});
    // The replay reads nothing from the folder and writes nothing there.
    trevola::machine::Machine machine("/trevola-replay-has-no-folder");
    replayInto(*checked.journal, lapse, machine);
    std::string error;
    if (!lapse.finish(trevola::machine::HostPort(machine), error)) return failure(error);
    return nullptr;
  } catch (const std::exception& error) {
    return failure(error.what());
  }
}
