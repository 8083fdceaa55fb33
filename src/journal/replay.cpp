#include "journal/replay.h"

#include <cstdio>
#include <string>
#include <utility>

namespace trevola::journal {

namespace {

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

}  // namespace

std::string sessionTimeText(machine::Micros at) {
  const auto millis = at / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(millis / 60'000),
                static_cast<long long>(millis / 1000 % 60), static_cast<long long>(millis % 1000));
  return text;
}

ReplayBackend::ReplayBackend(const Journal& journal, ReplayOptions options)
    : records_(journal.records), options_(std::move(options)), stop_(records_.size()) {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    endTime_ = std::max(endTime_, records_[i].at);
    if (!isEnd(records_[i])) continue;
    stop_ = i;
    endTime_ = records_[i].at;
    if (options_.dropFinalQuit && records_[i].kind == RecordKind::kProgramEnd) {
      for (std::size_t k = i; k-- > 0;) {
        if (records_[k].kind != RecordKind::kKey) continue;
        stop_ = k;
        endTime_ = records_[k].at;
        break;
      }
    }
    break;
  }
  endTime_ = std::min(endTime_, options_.until);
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
        host.setMouse(record.mouse.horizontal, record.mouse.vertical, record.mouse.buttons);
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
  applyDue(host);
  if (next_ < stop_ && !isInput(records_[next_]) && records_[next_].at + kUntakenBound < host.now())
    throw divergedAt(records_[next_].at,
                     records_[next_].kind == RecordKind::kClock
                         ? "the program no longer reads the clock there"
                         : "the program no longer calls the file service there");
  if (options_.watch) options_.watch(host);
  const bool recordsDone = next_ >= stop_ || records_[next_].at > options_.until;
  if (recordsDone && host.now() >= endTime_) finished(host);
}

void ReplayBackend::finished(machine::HostPort& host) {
  if (!options_.goLive) throw machine::MachineHalt{host.failed() ? 1 : 0};
  live_ = options_.goLive();
  if (live_ == nullptr) throw machine::MachineHalt{1};
  live_->tick(host);
}

double ReplayBackend::secondsSinceMidnight() {
  if (live_ != nullptr) return live_->secondsSinceMidnight();
  if (next_ >= stop_ || records_[next_].kind != RecordKind::kClock)
    throw ReplayDiverged("the program read the clock where the journal has none");
  return records_[next_++].seconds;
}

std::optional<machine::FileResult> ReplayBackend::nextFileResult(machine::FileService service) {
  if (live_ != nullptr) return std::nullopt;
  if (next_ >= stop_ || records_[next_].kind != RecordKind::kFile ||
      records_[next_].service != service)
    throw ReplayDiverged("the program called a file service where the journal has another");
  return records_[next_++].file;
}

}  // namespace trevola::journal
