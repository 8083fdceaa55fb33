#include "journal/session_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <future>
#include <utility>

#include "journal/held_sink.h"
#include "journal/replay.h"

namespace trevola::journal {

namespace {

// The session's recorder; its journal is held until `held` is released, unless
// it is made at once.
std::unique_ptr<Recorder> recorderFor(const SessionJournal& journal, HeldSink*& held) {
  held = nullptr;
  if (!journal.make) return nullptr;
  const Header header = currentHeader(journal.seed, journal.startUnixMs);
  if (journal.makeAtOnce) {
    std::string error;
    auto sink = journal.make(journal.startUnixMs, error);
    if (!sink) {
      if (journal.report) journal.report(error);
      return nullptr;
    }
    return std::make_unique<Recorder>(std::move(sink), header, journal.report);
  }
  auto open = [make = journal.make, start = journal.startUnixMs](std::string& error) {
    return make(start, error);
  };
  auto sink = std::make_unique<HeldSink>(std::move(open), journal.report);
  held = sink.get();
  return std::make_unique<Recorder>(std::move(sink), header, journal.report);
}

// Hears only whether the program ended itself.
class EndWatch final : public machine::QuietTap {
 public:
  void programEnded(machine::Micros) override { ended = true; }
  bool ended = false;
};

// A back-end with no input that halts the machine at `haltAt`.
struct IdleMoment final : machine::Backend {
  void tick(machine::HostPort& host) override {
    if (host.now() >= haltAt) throw machine::MachineHalt{0};
  }
  double secondsSinceMidnight() override { return 0; }
  machine::Micros haltAt = 0;
};

constexpr machine::Micros kMomentToTakeInput = 200'000;

using TickWatch = std::function<void(const machine::HostPort&)>;

bool hasEndRecord(const Journal& recorded) {
  return std::any_of(recorded.records.begin(), recorded.records.end(), [](const Record& record) {
    return record.kind == RecordKind::kProgramEnd || record.kind == RecordKind::kHostEnd;
  });
}

// Whether the program ends itself on the journal's input although the journal
// records no end: a kill while it quit can leave the ending key in one block
// and lose the end in the next. A replay on a machine of its own tells; it
// stops early, saying no, once `abandoned` is set.
bool endsWithoutEndRecord(const Journal& recorded, const Program& program,
                          const std::atomic<bool>& abandoned, const TickWatch& onTick) {
  machine::Machine machine(std::filesystem::temp_directory_path() / "trevola-replay-has-no-folder");
  // Past the journal's end the program is given a moment with no input in
  // which to take what the replay put in.
  IdleMoment moment;
  ReplayOptions options;
  options.watch = [&](const machine::HostPort& host) {
    if (abandoned) throw machine::MachineHalt{0};
    if (onTick) onTick(host);
  };
  options.goLive = [&]() -> machine::Backend* {
    moment.haltAt = machine.now() + kMomentToTakeInput;
    return &moment;
  };
  ReplayBackend replay(recorded, std::move(options));
  EndWatch watch;
  machine.setTap(&watch);
  machine.setFileReplay(&replay);
  try {
    machine::runAttached(machine, replay, program);
  } catch (const ReplayDiverged&) {
    return false;  // the resume itself says so
  }
  return watch.ended;
}

#ifdef __EMSCRIPTEN__
constexpr auto kDryReplayLaunch = std::launch::deferred;  // the page has no threads
#else
constexpr auto kDryReplayLaunch = std::launch::async;
#endif

// The answer to endsWithoutEndRecord worked out beside the resume's own
// replay, which shares every record up to where the answer decides its
// stop and asks only there; on most journals the two replays run side by
// side and going live waits for neither twice. Dropped unasked when the resume
// ends first. A host that watches every tick of a resume (the page, which
// replays in slices) has both replays run in turn on its own thread.
class EndQuestion {
 public:
  EndQuestion(const Journal& recorded, const Program& program, const TickWatch& onTick) {
    if (hasEndRecord(recorded)) return;
    if (onTick) {
      std::promise<bool> known;
      known.set_value(endsWithoutEndRecord(recorded, program, abandoned_, onTick));
      answer_ = known.get_future();
      return;
    }
    answer_ = std::async(kDryReplayLaunch, [&recorded, program, this] {
      return endsWithoutEndRecord(recorded, program, abandoned_, {});
    });
  }
  ~EndQuestion() { abandoned_ = true; }  // the future's end waits for the replay
  EndQuestion(const EndQuestion&) = delete;
  EndQuestion& operator=(const EndQuestion&) = delete;

  // Empty when the journal records its end.
  std::function<bool()> asked() {
    if (!answer_.valid()) return {};
    return [this] { return answer_.get(); };
  }

 private:
  std::atomic<bool> abandoned_ = false;
  std::future<bool> answer_;
};

void makeAtFirstInput(Recorder* recorder, HeldSink* held) {
  if (recorder != nullptr && held != nullptr) recorder->onNextInput([held] { held->release(); });
}

std::string withThousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string minutesAndSeconds(machine::Micros micros) {
  const auto seconds = micros / 1'000'000;
  const auto rest = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (rest.size() < 2 ? "0" : "") + rest;
}

std::string minutesAndSecondsInWords(machine::Micros micros) {
  const auto seconds = micros / 1'000'000;
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

std::vector<machine::Micros> writesIn(const Journal& journal) {
  std::vector<machine::Micros> written;
  bool writing = false;
  for (const Record& record : journal.records) {
    if (record.kind != RecordKind::kFile || record.file.error != machine::FileError::kNone)
      continue;
    using machine::FileService;
    if (record.service == FileService::kWriteWord || record.service == FileService::kWriteLine)
      writing = true;
    if (record.service != FileService::kCloseAll) continue;
    if (writing) written.push_back(record.at);
    writing = false;
  }
  return written;
}

SessionLine sessionLine(int number, const std::string& name, const Journal& journal) {
  return {number, journal.header.startUnixMs, workIn(journal), writesIn(journal).size(), name};
}

std::string describeSessionLine(const SessionLine& line) {
  const std::time_t seconds = static_cast<std::time_t>(line.startUnixMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char start[32];
  std::strftime(start, sizeof start, "%Y-%m-%d %H:%M", &local);
  char text[256];
  std::snprintf(text, sizeof text, "%3d  %s  %6s  %8s inputs  %3zu files  ", line.number, start,
                minutesAndSeconds(line.work.reached).c_str(),
                withThousands(line.work.inputs).c_str(), line.filesWritten);
  return text + line.name;
}

Replayable replayable(ReadResult read) {
  Replayable result;
  result.warning = std::move(read.warning);
  if (!read.journal) {
    result.refusal = std::move(read.error);
    return result;
  }
  result.refusal = incompatibility(read.journal->header);
  if (result.refusal.empty()) result.journal = std::move(read.journal);
  return result;
}

int runSession(machine::Machine& machine, machine::Backend& backend, const SessionJournal& journal,
               const Program& program) {
  HeldSink* held = nullptr;
  const auto recorder = recorderFor(journal, held);
  makeAtFirstInput(recorder.get(), held);
  return runRecorded(machine, backend, recorder.get(), program);
}

std::string describeResumed(const Resumed& resumed) {
  char took[32];
  std::snprintf(took, sizeof took, "%.1f", resumed.seconds);
  return "resumed " + minutesAndSecondsInWords(resumed.work) + " of work (" +
         withThousands(resumed.events) + " events) in " + took + " s";
}

std::string asSentence(std::string message) {
  if (!message.empty() && message[0] >= 'a' && message[0] <= 'z')
    message[0] = static_cast<char>(message[0] - 'a' + 'A');
  return message;
}

int resumeSession(machine::Machine& machine, const Journal& recorded, const ResumeHooks& hooks,
                  const SessionJournal& journal, const Program& program,
                  std::optional<machine::Micros> at) {
  const auto started = std::chrono::steady_clock::now();
  HeldSink* held = nullptr;
  const auto recorder = recorderFor(journal, held);
  std::unique_ptr<ReplayBackend> replay;
  ReplayOptions options;
  options.dropFinalQuit = true;
  std::optional<EndQuestion> question;
  if (!at) options.endsWithoutEndRecord = question.emplace(recorded, program, hooks.watch).asked();
  options.report = hooks.notice;
  options.watch = hooks.watch;
  if (at) options.until = *at;
  options.goLive = [&]() -> machine::Backend* {
    const Resumed resumed{machine.now(), replay->recordsReplayed(), secondsSince(started)};
    machine::Backend* live = hooks.goLive(resumed);
    // Only now, and only once the user does something, is the new journal made.
    if (live != nullptr) makeAtFirstInput(recorder.get(), held);
    return live;
  };
  replay = std::make_unique<ReplayBackend>(recorded, std::move(options));
  struct Detach {
    machine::Machine& machine;
    ~Detach() { machine.setFileReplay(nullptr); }
  } detach{machine};
  machine.setFileReplay(replay.get());
  try {
    return runRecorded(machine, *replay, recorder.get(), program);
  } catch (const ReplayDiverged& diverged) {
    if (hooks.refused) hooks.refused(std::string("its replay went astray: ") + diverged.what());
    return 1;
  }
}

}  // namespace trevola::journal
