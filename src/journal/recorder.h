#pragma once
// Records what the machine takes from outside into a journal as it goes: the
// records gather in a small block that is written when a quarter second of real
// time has passed since the last write (or when it grows large), so a kill
// loses at most that much input. Each block ends with a time mark that carries
// the screen's checksum, by which a replay finds where it goes astray. A write that fails is
// reported once and the journal stops; the program goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "journal/format.h"
#include "journal/sink.h"
#include "machine/host_port.h"
#include "machine/machine.h"

namespace trevola::journal {

using RealMillis = std::function<std::int64_t()>;
using Report = std::function<void(const std::string&)>;

class Recorder final : public machine::OutsideTap {
 public:
  static constexpr std::int64_t kFlushMillis = 250;
  static constexpr std::size_t kFlushBytes = 32 * 1024;

  Recorder(std::unique_ptr<Sink> sink, const Header& header, Report report,
           RealMillis realMillis = {});

  void keyPushed(machine::Micros at, std::string_view key) override;
  void capsLockToggled(machine::Micros at) override;
  void mouseChanged(machine::Micros at, const machine::MouseState& state) override;
  void clockAdvanced(machine::Micros at, machine::Micros micros) override;
  void clockRead(machine::Micros at, double secondsSinceMidnight) override;
  void fileResult(machine::Micros at, machine::FileService service,
                  const machine::FileResult& result) override;
  void programEnded(machine::Micros at) override { programEnded_ = at; }

  // Called once, at the next key or mouse change: the moment a session first
  // holds work, when its journal is made.
  void onNextInput(std::function<void()> action) { onNextInput_ = std::move(action); }

  // Taps the machine and checksums its screen at each time mark.
  void attach(machine::Machine& machine);

  // Writes the gathered block when it is due; cheap when it is not. Called
  // between services, so the screen is the one a replay sees at `now`.
  void poll(machine::Micros now);
  // Writes the end record and the last block, and syncs the journal.
  void finish(machine::Micros now);

 private:
  void add(const Record& record);
  void inputArrived();
  void writeBlock(machine::Micros now);
  void stop(const std::string& reason);

  std::unique_ptr<Sink> sink_;
  Report report_;
  RealMillis realMillis_;
  RecordEncoder encoder_;
  std::vector<std::uint8_t> pending_;
  std::span<const std::uint8_t> screen_;
  std::int64_t lastWrite_ = 0;
  std::uint32_t pollsSinceClock_ = 0;
  machine::Micros lastClockLook_ = 0;
  std::optional<machine::Micros> programEnded_;
  std::function<void()> onNextInput_;
  bool stopped_ = false;
};

// A back-end that records: it hands every tick to the real back-end and lets
// the recorder write its block when due.
class RecordingBackend final : public machine::Backend {
 public:
  RecordingBackend(machine::Backend& inner, Recorder& recorder)
      : inner_(inner), recorder_(recorder) {}
  void tick(machine::HostPort& host) override {
    inner_.tick(host);
    recorder_.poll(host.now());
  }
  double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }

 private:
  machine::Backend& inner_;
  Recorder& recorder_;
};

// Runs the program on `backend`, recorded by `recorder` when there is one, and
// ends the journal when the program ends; returns the exit code.
int runRecorded(machine::Machine& machine, machine::Backend& backend, Recorder* recorder,
                const std::function<int(machine::Machine&)>& program);

}  // namespace trevola::journal
