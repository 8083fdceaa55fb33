#include "support/session_replay.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "backends/headless/headless.h"
#include "core/program.h"
#include "journal/crc32.h"
#include "journal/recorder.h"
#include "journal/replay.h"
#include "journal/sink.h"
#include "support/screen_text.h"

namespace trevola::testing {

namespace fs = std::filesystem;
using machine::Machine;
using machine::Micros;

namespace {

constexpr int kWidth = machine::kScreenWidth;

int pixel(const Machine& m, int x, int y) {
  return m.screen()[static_cast<std::size_t>(y * kWidth + x)];
}

// The text drawn at (x, y) in one colour, whatever the colour, over anything
// but that colour: each glyph's set pixels all in its ink, and at most half of
// its others (the title, drawn twice a little apart, may use one ink twice).
bool showsText(const Machine& m, int x, int y, std::string_view text, int scale) {
  const auto font = machine::font8x8();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int left = x + static_cast<int>(i) * 8 * scale;
    const auto glyph = font.subspan(static_cast<std::size_t>(text[i]) * 8, 8);
    std::optional<int> ink;
    int inkElsewhere = 0, elsewhere = 0;
    for (int g = 0; g < 8 * scale; ++g) {
      for (int b = 0; b < 8 * scale; ++b) {
        const bool set = ((glyph[static_cast<std::size_t>(g / scale)] >> (7 - b / scale)) & 1) != 0;
        const int colour = pixel(m, left + b, y + g);
        if (set && !ink) ink = colour;
        if (set && colour != *ink) return false;
        if (!set) ++elsewhere;
        if (!set && ink && colour == *ink) ++inkElsewhere;
      }
    }
    if (ink && inkElsewhere * 2 > elsewhere) return false;
  }
  return true;
}

bool showsEditor(const Machine& m) {
  return showsText(m, 13, 191, "SAVE LOAD UNDO QUIT", 1);
}

// The enlarged Canvas: every 4 x 4 block of the screen in one colour.
bool showsBlocks(const Machine& m) {
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (pixel(m, x, y) != pixel(m, x / 4 * 4, y / 4 * 4)) return false;
    }
  }
  return true;
}

// The preview draws its frames down to row 197 over the blacked-out left part.
bool blackBottomRows(const Machine& m) {
  for (int y = 198; y < machine::kScreenHeight; ++y) {
    for (int x = 0; x < 240; ++x) {
      if (pixel(m, x, y) != 0) return false;
    }
  }
  return true;
}

// The saver draws over the editor, whose ToolPanel stays below its lines
// until its first clear, five seconds in; the preview moves too, but over
// black bottom rows.
bool saverOverEditor(std::span<const std::uint8_t> before, const Machine& m) {
  return !blackBottomRows(m) && !std::equal(before.begin(), before.end(), m.screen().begin());
}

bool showsHelp(const Machine& m) {
  for (int row = 1; row <= 25; ++row) {
    if (textRow(m, row).find("S/D - toggle brush size") != std::string::npos) return true;
  }
  return false;
}

// The current slot's digit, large, over the album's column under the pointer.
bool showsAlbum(const Machine& m, int pointerX) {
  const int column = std::min(pointerX / 40 * 40, 240);
  for (char digit = '1'; digit <= '5'; ++digit) {
    if (showsText(m, column + 15, 70, std::string(1, digit), 8)) return true;
  }
  return false;
}

}  // namespace

bool looksLike(Screen screen, std::span<const std::uint8_t> before, const Machine& after,
               int pointerX) {
  switch (screen) {
    case Screen::kTitle:
      return showsText(after, 28, 175, "Zevezazevid", 3);
    case Screen::kEditor:
      return showsEditor(after);
    case Screen::kFullScreenEditor:
      return showsBlocks(after) && !showsEditor(after);
    case Screen::kStripPreview:
      return blackBottomRows(after) && !showsEditor(after);
    case Screen::kScreenSaver:
      return saverOverEditor(before, after);
    case Screen::kHelp:
      return showsHelp(after);
    case Screen::kAlbum:
      return showsAlbum(after, pointerX);
    case Screen::kAlbumName:
      return showsText(after, 40, 55, "SAVE ALBUM", 3) || showsText(after, 40, 55, "LOAD ALBUM", 3);
    case Screen::kFileFailure:
      return showsText(after, 40, 76, "ALBUM NOT SAVED", 2);
    case Screen::kFilesDialog:
      return showsText(after, 50, 95, "FILE SPEC", 2);
    case Screen::kOverwritePrompt:
      // Each line in a random colour of its own, which may be the box's.
      return showsText(after, 29, 125, "THIS FILE ALREADY EXIST", 1) ||
             showsText(after, 45, 136, "OVERWRITE   CANCEL", 1);
    case Screen::kErrorPrompt:
      return showsText(after, 29, 125, "FILE NOT SAVED", 1);
  }
  return false;
}

ScreensAt::ScreensAt(std::vector<Micros> times) : times_(std::move(times)) {
  std::sort(times_.begin(), times_.end());
}

void ScreensAt::take(const machine::HostPort& host) {
  for (; next_ < times_.size() && times_[next_] <= host.now(); ++next_)
    sums_.emplace(times_[next_], journal::screenSum(host.screen()));
}

std::optional<std::uint32_t> ScreensAt::at(Micros at) const {
  const auto found = sums_.find(at);
  if (found == sums_.end()) return std::nullopt;
  return found->second;
}

namespace {

// The screen's checksum at the first service of every kMarkEvery of virtual time.
class ScreenMarks {
 public:
  void take(const machine::HostPort& host) {
    while (host.now() >= next_) {
      marks.push_back(journal::crc32Of(host.screen()));
      next_ += kMarkEvery;
    }
  }
  std::vector<std::uint32_t> marks;

 private:
  Micros next_ = 0;
};

// A back-end that marks the screen before the one it wraps takes its tick, so
// the tick on which the script runs out is marked too, as the replay marks it.
class MarkingBackend final : public machine::Backend {
 public:
  MarkingBackend(machine::Backend& inner, ScreenMarks& marks, ScreensAt* screens)
      : inner_(inner), marks_(marks), screens_(screens) {}
  void tick(machine::HostPort& host) override {
    marks_.take(host);
    if (screens_ != nullptr) screens_->take(host);
    inner_.tick(host);
  }
  double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }

 private:
  machine::Backend& inner_;
  ScreenMarks& marks_;
  ScreensAt* screens_;
};

struct Run {
  ScreenMarks marks;
  std::vector<std::uint8_t> screen;
  Micros end = 0;
  int exitCode = 0;
};

void finishRun(Run& run, const Machine& m, int code) {
  run.screen.assign(m.screen().begin(), m.screen().end());
  run.end = m.now();
  run.exitCode = code;
}

std::string partName(std::size_t index, Screen screen) {
  return "part " + std::to_string(index) + ": " + std::string(screenName(screen));
}

// The session's steps, with a probe after each part that names its screen.
std::vector<backends::ScriptStep> stepsOf(const RandomSession& session, SessionOutcome& outcome) {
  std::vector<backends::ScriptStep> steps;
  auto before = std::make_shared<std::vector<std::uint8_t>>();
  for (std::size_t index = 0; index < session.parts.size(); ++index) {
    const SessionPart& part = session.parts[index];
    steps.push_back(backends::ProbeStep{
        [before](Machine& m) { before->assign(m.screen().begin(), m.screen().end()); }});
    std::istringstream lines(part.lines);
    for (std::string text; std::getline(lines, text);) {
      std::string error;
      if (!backends::parseScriptLine(text, steps, error))
        outcome.misses.push_back("bad line '" + text + "': " + error);
    }
    if (!part.showing) continue;
    steps.push_back(backends::ProbeStep{[&outcome, before, index, part](Machine& m) {
      if (looksLike(*part.showing, *before, m, part.pointerX)) {
        ++outcome.reached[static_cast<std::size_t>(*part.showing)];
      } else {
        outcome.misses.push_back(partName(index, *part.showing) + " not showing at " +
                                 std::to_string(m.now() / 1000) + " ms");
      }
    }});
  }
  return steps;
}

Run runLive(const RandomSession& session, const fs::path& directory, SessionOutcome& outcome,
            ScreensAt* screens) {
  auto sink = std::make_unique<journal::MemorySink>();
  const journal::MemorySink* bytes = sink.get();
  Machine m(directory);
  // Blocks are written by the session's own (virtual) time, so the journal,
  // and where a kill can cut it, is the same on every run.
  journal::Recorder recorder(std::move(sink), journal::currentHeader(session.clock, 0), {},
                             [&m] { return m.now() / 1000; });
  backends::HeadlessBackend headless(stepsOf(session, outcome), session.clock);
  Run run;
  MarkingBackend marking(headless, run.marks, screens);
  journal::RecordingBackend recording(marking, recorder);
  recorder.attach(m);
  const int code = backends::runHeadless(m, headless, recording, core::trevolaMain);
  recorder.finish(m.now());
  m.setTap(nullptr);
  finishRun(run, m, code);
  outcome.journal = bytes->bytes();
  return run;
}

// The replay reads nothing from the disk: its directory does not exist.
Run runReplay(const journal::Journal& recorded) {
  Run run;
  journal::ReplayOptions options;
  options.watch = [&run](const machine::HostPort& host) { run.marks.take(host); };
  Machine m(fs::path("/nonexistent/trevola-random-session"));
  journal::ReplayBackend replay(recorded, std::move(options));
  m.setFileReplay(&replay);
  const int code = machine::runAttached(m, replay, core::trevolaMain);
  finishRun(run, m, code);
  return run;
}

std::string firstDifference(const Run& live, const Run& replayed) {
  const auto& a = live.marks.marks;
  const auto& b = replayed.marks.marks;
  const auto differ = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (differ.first != a.end() || differ.second != b.end()) {
    const auto at = static_cast<Micros>(differ.first - a.begin()) * kMarkEvery / 1000;
    return "the screens part at the mark of " + std::to_string(at) + " ms (live " +
           std::to_string(a.size()) + " marks, replay " + std::to_string(b.size()) + ")";
  }
  if (live.end != replayed.end)
    return "the live run ended at " + std::to_string(live.end) + " us, the replay at " +
           std::to_string(replayed.end) + " us";
  if (live.screen != replayed.screen) return "the last screens differ";
  if (live.exitCode != replayed.exitCode) return "the exit codes differ";
  return "";
}

}  // namespace

namespace {

SessionOutcome outcomeOf(const Run& live, SessionOutcome outcome) {
  outcome.marks = live.marks.marks.size();
  outcome.end = live.end;
  outcome.exitCode = live.exitCode;
  outcome.screen = live.screen;
  return outcome;
}

}  // namespace

SessionOutcome runLiveSession(const RandomSession& session, const fs::path& directory,
                              ScreensAt* screens) {
  SessionOutcome outcome;
  prepareDirectory(directory, session);
  const Run live = runLive(session, directory, outcome, screens);
  return outcomeOf(live, std::move(outcome));
}

SessionOutcome checkSession(const RandomSession& session, const fs::path& directory) {
  SessionOutcome outcome;
  prepareDirectory(directory, session);
  const Run live = runLive(session, directory, outcome, nullptr);
  outcome = outcomeOf(live, std::move(outcome));
  const journal::ReadResult read = journal::readJournal(outcome.journal);
  if (!read.journal) {
    outcome.difference = "the journal cannot be read: " + read.error;
    return outcome;
  }
  outcome.records = read.journal->records.size();
  outcome.programEnded = std::any_of(
      read.journal->records.begin(), read.journal->records.end(),
      [](const journal::Record& r) { return r.kind == journal::RecordKind::kProgramEnd; });
  try {
    outcome.difference = firstDifference(live, runReplay(*read.journal));
  } catch (const journal::ReplayDiverged& diverged) {
    outcome.difference = std::string("the replay diverged: ") + diverged.what();
  }
  return outcome;
}

}  // namespace trevola::testing
