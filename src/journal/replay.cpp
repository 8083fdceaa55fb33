#include "journal/replay.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

namespace trevola::journal {

namespace {

using machine::FileService;

bool isEnd(const Record& record) {
  return record.kind == RecordKind::kProgramEnd || record.kind == RecordKind::kHostEnd;
}

// A clock reading or file result is taken by the program at its own virtual
// time; once the replay has run this far past one, the program no longer
// asks for it.
constexpr machine::Micros kUntakenBound = 1'000'000;

ReplayDiverged divergedAt(machine::Micros at, const std::string& what) {
  return ReplayDiverged("the replay differs from the journal at " + sessionTimeText(at) +
                        " of session time: " + what);
}

// A time mark of format 2 carries the screen's checksum at its time.
void checkScreen(const Record& mark, const machine::HostPort& host) {
  if (mark.screenSum && screenSum(host.screen()) != *mark.screenSum)
    throw divergedAt(mark.at, "the screen is not the one recorded");
}

std::size_t firstEnd(const std::vector<Record>& records) {
  const auto end = std::find_if(records.begin(), records.end(), isEnd);
  return static_cast<std::size_t>(end - records.begin());
}

// The input that ended the program, of those before `end`: the last key, or
// the last mouse change that pressed a button, whichever came later; `end`
// when there is none.
std::size_t endingInput(const std::vector<Record>& records, std::size_t end) {
  std::size_t found = end;
  int buttons = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (records[i].kind == RecordKind::kKey) found = i;
    if (records[i].kind != RecordKind::kMouse) continue;
    if ((records[i].mouse.buttons & ~buttons) != 0) found = i;
    buttons = records[i].mouse.buttons;
  }
  return found;
}

bool opensFile(FileService service) {
  return service == FileService::kOpenTextOutput || service == FileService::kOpenBinary ||
         service == FileService::kOpenForReading;
}

// The open of the file operation that is still going on at `end`: an open that
// succeeded with no close after it; `end` when every operation was closed.
std::size_t unclosedOpen(const std::vector<Record>& records, std::size_t end) {
  std::size_t open = end;
  for (std::size_t i = 0; i < end; ++i) {
    if (records[i].kind != RecordKind::kFile) continue;
    if (opensFile(records[i].service) && records[i].file.error == machine::FileError::kNone)
      open = i;
    if (records[i].service == FileService::kCloseAll) open = end;
  }
  return open;
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

std::string sessionTimeText(machine::Micros at) {
  const auto millis = at / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(millis / 60'000),
                static_cast<long long>(millis / 1000 % 60), static_cast<long long>(millis % 1000));
  return text;
}

ReplayBackend::ReplayBackend(const Journal& journal, ReplayOptions options)
    : records_(journal.records), options_(std::move(options)) {
  const std::size_t end = firstEnd(records_);
  endUndecided_ = end == records_.size() && options_.dropFinalQuit && options_.endsWithoutEndRecord;
  if (!endUndecided_) {
    planStop(end < records_.size() && records_[end].kind == RecordKind::kProgramEnd);
    return;
  }
  // Both plans agree on the records before the nearer of their stops; the
  // question waits until the replay gets there.
  planStop(true);
  const std::size_t ending = stop_;
  planStop(false);
  if (ending < stop_) {
    stop_ = ending;
    cutAtOpen_ = false;
  }
}

// Where the replay stops and when it ends, the program having ended itself
// within the records or not.
void ReplayBackend::planStop(bool programEnded) {
  stop_ = firstEnd(records_);
  cutAtOpen_ = false;
  if (options_.dropFinalQuit && programEnded) stop_ = endingInput(records_, stop_);
  if (options_.goLive && !programEnded) cutBeforeUnclosedOpen();
  endTime_ = 0;
  for (std::size_t i = 0; i < stop_; ++i) endTime_ = std::max(endTime_, records_[i].at);
  if (stop_ < records_.size()) endTime_ = records_[stop_].at;
  endTime_ = std::min(endTime_, options_.until);
}

void ReplayBackend::decideEnd() {
  if (!endUndecided_) return;
  endUndecided_ = false;
  planStop(options_.endsWithoutEndRecord());
  quietUntil_ = 0;
}

// A journal that ends inside a file operation (killed in the middle of a save)
// is resumed from just before its open, so that the live session does all of it.
void ReplayBackend::cutBeforeUnclosedOpen() {
  const std::size_t open = unclosedOpen(records_, stop_);
  if (open == stop_) return;
  stop_ = open;
  cutAtOpen_ = true;
}

bool ReplayBackend::isInput(const Record& record) const {
  switch (record.kind) {
    case RecordKind::kKey:
    case RecordKind::kCapsLock:
    case RecordKind::kMouse:
    case RecordKind::kAdvance:
    case RecordKind::kTimeMark:
      return true;
    default:
      return false;
  }
}

void ReplayBackend::applyDue(machine::HostPort& host) {
  while (next_ < stop_ && isInput(records_[next_]) && records_[next_].at <= host.now() &&
         records_[next_].at <= options_.until) {
    const Record& record = records_[next_++];
    switch (record.kind) {
      case RecordKind::kKey:
        host.pushKey(record.key);
        break;
      case RecordKind::kCapsLock:
        host.toggleCapsLock();
        break;
      case RecordKind::kMouse:
        // The journal keeps the driver's state as the program read it.
        host.setPointer(machine::screenColumnAt(record.mouse.horizontal), record.mouse.vertical,
                        record.mouse.buttons);
        break;
      case RecordKind::kAdvance:
        host.advance(record.micros);
        break;
      case RecordKind::kTimeMark:
        checkScreen(record, host);
        break;
      default:
        break;
    }
  }
}

void ReplayBackend::tick(machine::HostPort& host) {
  if (live_ != nullptr) return live_->tick(host);
  // Most ticks come between two records: nothing is due, nothing to check.
  if (host.now() < quietUntil_) {
    if (options_.watch) options_.watch(host);
    return;
  }
  applyDue(host);
  if (endUndecided_ && recordsDone()) {
    decideEnd();
    applyDue(host);
  }
  if (next_ < stop_ && !isInput(records_[next_]) && records_[next_].at + kUntakenBound < host.now())
    throw divergedAt(records_[next_].at,
                     records_[next_].kind == RecordKind::kClock
                         ? "the program no longer reads the clock there"
                         : "the program no longer calls the file service there");
  if (options_.watch) options_.watch(host);
  const bool done = recordsDone();
  if (done && host.now() >= endTime_) finished(host);
  quietUntil_ = nextEvent(done);
}

bool ReplayBackend::recordsDone() const {
  return next_ >= stop_ || records_[next_].at > options_.until;
}

// The virtual time before which a tick neither applies, checks nor ends
// anything, as long as the program takes no record.
machine::Micros ReplayBackend::nextEvent(bool recordsDone) const {
  machine::Micros event = std::numeric_limits<machine::Micros>::max();
  if (next_ < stop_) {
    const Record& record = records_[next_];
    if (!isInput(record))
      event = record.at + kUntakenBound + 1;
    else if (record.at <= options_.until)
      event = record.at;
  }
  if (recordsDone) event = std::min(event, endTime_);
  return event;
}

void ReplayBackend::finished(machine::HostPort& host) {
  if (!options_.goLive) throw machine::MachineHalt{host.failed() ? 1 : 0};
  goLive();
  live_->tick(host);
}

// Hands on to the live back-end; false when the replay is no resume.
bool ReplayBackend::goLive() {
  if (!options_.goLive) return false;
  live_ = options_.goLive();
  if (live_ == nullptr) throw machine::MachineHalt{1};
  return true;
}

// A clock read or file service past the end of the records goes to the live
// session when resuming.
bool ReplayBackend::liveAfterRecords() {
  if (next_ >= stop_) decideEnd();
  return live_ != nullptr || (next_ >= stop_ && goLive());
}

double ReplayBackend::secondsSinceMidnight() {
  if (liveAfterRecords()) return live_->secondsSinceMidnight();
  if (next_ >= stop_ || records_[next_].kind != RecordKind::kClock)
    throw ReplayDiverged("the program read the clock where the journal has none");
  quietUntil_ = 0;
  return records_[next_++].seconds;
}

std::optional<machine::FileResult> ReplayBackend::nextFileResult(machine::FileService service,
                                                                 std::string_view name) {
  if (liveAfterRecords()) {
    reportCut(service, name);
    return std::nullopt;
  }
  if (next_ >= stop_ || records_[next_].kind != RecordKind::kFile ||
      records_[next_].service != service)
    throw ReplayDiverged("the program called a file service where the journal has another");
  quietUntil_ = 0;
  return records_[next_++].file;
}

// Says once, as the live session opens the file again, which operation it redoes.
void ReplayBackend::reportCut(machine::FileService service, std::string_view name) {
  if (!cutAtOpen_ || !opensFile(service)) return;
  cutAtOpen_ = false;
  if (!options_.report) return;
  const char* operation = service == FileService::kOpenForReading ? "load" : "save";
  options_.report(std::string("the ") + operation + " of " + upperCase(name) +
                  " was cut off; resumed from just before it");
}

}  // namespace trevola::journal
