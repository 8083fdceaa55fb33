#include "journal/recorder.h"

#include <chrono>
#include <utility>

namespace trevola::journal {

namespace {

std::int64_t steadyMillis() {
  using namespace std::chrono;
  // A steady clock does not follow changes to the system's date, so the flush interval cannot
  // jump.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Real time is looked at only every so many ticks, as ticks come after every
// service, or once virtual time has moved on this far: in the window a tick
// may be a whole frame, and virtual time keeps pace with real time there.
constexpr std::uint32_t kPollsPerClockLook = 64;
constexpr machine::Micros kVirtualMicrosPerClockLook = 10'000;

Record recordOf(RecordKind kind, machine::Micros at) {
  Record record;
  record.kind = kind;
  record.at = at;
  return record;
}

}  // namespace

Recorder::Recorder(std::unique_ptr<Sink> sink, const Header& header, Report report,
                   RealMillis realMillis)
    : sink_(std::move(sink)),
      report_(std::move(report)),
      realMillis_(realMillis ? std::move(realMillis) : RealMillis(steadyMillis)) {
  lastWrite_ = realMillis_();
  std::string error;
  // The header goes out ahead of all blocks; if that fails, the recorder starts out stopped.
  if (!sink_->write(encodeHeader(header), error)) stop(error);
}

void Recorder::add(const Record& record) {
  if (stopped_) return;
  encoder_.encode(record, pending_);
}

void Recorder::attach(machine::Machine& machine) {
  machine.setTap(this);
  screen_ = machine.screen();
}

void Recorder::inputArrived() {
  if (!onNextInput_) return;
  const auto action = std::exchange(onNextInput_, {});
  action();
}

void Recorder::keyPushed(machine::Micros at, std::string_view key) {
  inputArrived();
  Record record = recordOf(RecordKind::kKey, at);
  record.key = std::string(key);
  add(record);
}

void Recorder::capsLockToggled(machine::Micros at) {
  inputArrived();
  add(recordOf(RecordKind::kCapsLock, at));
}

void Recorder::mouseChanged(machine::Micros at, const machine::MouseState& state) {
  inputArrived();
  Record record = recordOf(RecordKind::kMouse, at);
  record.mouse = state;
  add(record);
}

void Recorder::clockAdvanced(machine::Micros at, machine::Micros micros) {
  Record record = recordOf(RecordKind::kAdvance, at);
  record.micros = micros;
  add(record);
}

void Recorder::clockRead(machine::Micros at, double secondsSinceMidnight) {
  Record record = recordOf(RecordKind::kClock, at);
  record.seconds = secondsSinceMidnight;
  add(record);
}

void Recorder::fileResult(machine::Micros at, machine::FileService service,
                          const machine::FileResult& result) {
  Record record = recordOf(RecordKind::kFile, at);
  record.service = service;
  record.file = result;
  add(record);
}

void Recorder::poll(machine::Micros now) {
  if (stopped_ || pending_.empty()) return;
  if (pending_.size() >= kFlushBytes) return writeBlock(now);
  if (++pollsSinceClock_ < kPollsPerClockLook && now - lastClockLook_ < kVirtualMicrosPerClockLook)
    return;
  pollsSinceClock_ = 0;
  lastClockLook_ = now;
  if (realMillis_() - lastWrite_ >= kFlushMillis) writeBlock(now);
}

void Recorder::writeBlock(machine::Micros now) {
  // Each block ends with the virtual time reached, so a replay of a journal
  // that was cut off runs on to where the session had got.
  Record mark = recordOf(RecordKind::kTimeMark, now);
  mark.screenSum = screenSum(screen_);
  encoder_.encode(mark, pending_);
  std::string error;
  const auto block = encodeBlock(pending_);
  pending_.clear();
  lastWrite_ = realMillis_();
  if (!sink_->write(block, error)) return stop(error);
}

void Recorder::finish(machine::Micros now) {
  if (stopped_) return;
  const RecordKind end = programEnded_ ? RecordKind::kProgramEnd : RecordKind::kHostEnd;
  // An end told by programEnded is dated when it happened, not when finish runs. writeBlock still
  // adds a time mark behind it, which replay does not reach.
  encoder_.encode(recordOf(end, programEnded_.value_or(now)), pending_);
  writeBlock(now);
  std::string error;
  if (!stopped_ && !sink_->sync(error)) stop(error);
  // Set directly and not through stop, so an ordinary end reports nothing.
  stopped_ = true;
}

void Recorder::stop(const std::string& reason) {
  if (stopped_) return;
  stopped_ = true;
  if (report_) report_("the session journal stopped: " + reason);
}

int runRecorded(machine::Machine& machine, machine::Backend& backend, Recorder* recorder,
                const std::function<int(machine::Machine&)>& program) {
  if (recorder == nullptr) return machine::runAttached(machine, backend, program);
  RecordingBackend recording(backend, *recorder);
  // Untapped again however the program leaves, so the machine never keeps a
  // pointer to a recorder that is gone.
  struct Untap {
    machine::Machine& machine;
    ~Untap() { machine.setTap(nullptr); }
  } untap{machine};
  recorder->attach(machine);
  const int code = machine::runAttached(machine, recording, program);
  recorder->finish(machine.now());
  return code;
}

}  // namespace trevola::journal
