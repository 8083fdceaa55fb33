#pragma once
// Replays a journal: a back-end that puts the recorded input in at the
// recorded virtual times, returns the recorded clock readings, and answers
// the file services from the journal, so the replay needs nothing from the
// disk and writes nothing. When the journal is done it halts, or, when
// resuming, hands the machine on to a live back-end.
//
// A resume goes live at a point the live session had: before the input that
// ended the program, and before a file operation the journal ends inside of,
// which the live back-end then performs again on the disk.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "journal/format.h"
#include "machine/host_port.h"
#include "machine/machine.h"

namespace trevola::journal {

// Session time as minutes, seconds and milliseconds, such as 1:23.456.
std::string sessionTimeText(machine::Micros at);

struct ReplayOptions {
  machine::Micros until = std::numeric_limits<machine::Micros>::max();
  // Resume: leave out the input that ended the program ("q", QUIT clicked, the
  // key on the failure screen): the last key or button press and what follows it.
  bool dropFinalQuit = false;
  // With dropFinalQuit: whether the program ends itself within the journal's
  // input, although no end was recorded (killed while it quit). Asked once,
  // only when the replay reaches the first record that the answer decides
  // on, so that an answer still being worked out elsewhere holds the replay
  // up no longer than it must. Empty: it does not.
  std::function<bool()> endsWithoutEndRecord;
  // Called when the replay is done; the back-end it returns goes on live.
  std::function<machine::Backend*()> goLive;
  // Told, while resuming, what the resume left out for the live session to redo.
  std::function<void(const std::string&)> report;
  // Called on every tick of the replay, for the time-lapse.
  std::function<void(const machine::HostPort&)> watch;
};

// The program's input differs from the journal's: another program, or damage.
struct ReplayDiverged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ReplayBackend final : public machine::Backend, public machine::FileReplay {
 public:
  ReplayBackend(const Journal& journal, ReplayOptions options);

  void tick(machine::HostPort& host) override;
  double secondsSinceMidnight() override;
  std::optional<machine::FileResult> nextFileResult(machine::FileService service,
                                                    std::string_view name) override;

  bool live() const { return live_ != nullptr; }
  std::size_t recordsReplayed() const { return next_; }
  // The virtual time at which the replay ends of itself.
  machine::Micros endTime() {
    decideEnd();
    return endTime_;
  }

 private:
  void applyDue(machine::HostPort& host);
  bool isInput(const Record& record) const;
  void finished(machine::HostPort& host);
  machine::Micros nextEvent(bool recordsDone) const;
  bool goLive();
  bool liveAfterRecords();
  void cutBeforeUnclosedOpen();
  void planStop(bool programEnded);
  void decideEnd();
  bool recordsDone() const;
  void reportCut(machine::FileService service, std::string_view name);

  const std::vector<Record>& records_;
  ReplayOptions options_;
  std::size_t next_ = 0;
  std::size_t stop_ = 0;  // the records replayed are [0, stop_)
  machine::Micros endTime_ = 0;
  machine::Backend* live_ = nullptr;
  bool cutAtOpen_ = false;  // stop_ is the open of a file operation the journal ends inside of
  machine::Micros quietUntil_ = 0;  // a tick before this time has nothing to do
  // stop_ is the nearer of the two places the replay may stop at until
  // options_.endsWithoutEndRecord has been asked.
  bool endUndecided_ = false;
};

}  // namespace trevola::journal
