/*
 * Replays a journal on a machine of its own, either to the end to fill the frame store or up to
 * one moment to return the screen there. Both ways share one helper that gives the machine a
 * replay backend for the run. start() runs makeFrames() on a thread; that thread and the window
 * share the frame store, the atomic stop flag and the failure text, which has its own mutex.
 * stop() raises the flag and then joins.
 */
#include "history/history.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "journal/replay.h"

namespace trevola::history {

namespace {

// The replay reads nothing from disk and writes nothing: the folder is never touched.
std::filesystem::path noFolder() {
  return std::filesystem::temp_directory_path() / "trevola-replay-has-no-folder";
}

// Replays `journal` on a machine of its own, with `watch` on every tick.
void replay(const journal::Journal& journal, journal::ReplayOptions options,
            const journal::Program& program, machine::Machine& machine) {
  journal::ReplayBackend backend(journal, std::move(options));
  // The machine borrows a backend that is local to this call, which is why the pointer is reset
  // once the run returns.
  machine.setFileReplay(&backend);
  machine::runAttached(machine, backend, program);
  machine.setFileReplay(nullptr);
}

}  // namespace

SessionFacts sessionFacts(const journal::Journal& journal) {
  return {journal::ReplayBackend(journal, {}).endTime(), journal::writesIn(journal)};
}

Moment replayUntil(const journal::Journal& journal, machine::Micros at,
                   const journal::Program& program) {
  machine::Machine machine(noFolder());
  journal::ReplayOptions options;
  options.until = at;
  replay(journal, std::move(options), program, machine);
  // The screen is copied into the result, since the machine that holds it ends with this call.
  const auto screen = machine.screen();
  return {machine.now(),
          {screen.begin(), screen.end()},
          machine.pointerVisible(),
          machine::HostPort(machine).pointer()};
}

// The facts are read from the member journal_, not from the parameter, which has been moved from
// by then; this relies on journal_ being declared before facts_.
History::History(journal::Journal journal, journal::Program program, machine::Micros every)
    : journal_(std::move(journal)),
      program_(std::move(program)),
      facts_(sessionFacts(journal_)),
      frames_(every) {}

History::~History() {
  stop();
}

void History::stop() {
  stopping_ = true;
  if (replay_.joinable()) replay_.join();
}

void History::start() {
  replay_ = std::thread([this] { makeFrames(); });
}

void History::makeFrames(const std::function<void(const machine::HostPort&)>& alsoOnEachTick) {
  machine::Machine machine(noFolder());
  journal::ReplayOptions options;
  options.watch = [this, &alsoOnEachTick](const machine::HostPort& host) {
    // Throwing from the tick is what ends the replay early, so the join in stop() need not wait
    // for the whole session.
    if (stopping_) throw machine::MachineHalt{0};
    frames_.take(host);
    if (alsoOnEachTick) alsoOnEachTick(host);
  };
  try {
    replay(journal_, std::move(options), program_, machine);
  } catch (const std::exception& error) {
    // A replay gone astray, or no memory left: the frames made so far stay.
    const std::lock_guard lock(failureMutex_);
    failure_ = error.what();
  }
  frames_.finish();
}

std::string History::failure() const {
  const std::lock_guard lock(failureMutex_);
  return failure_;
}

}  // namespace trevola::history
