// trevola.js: the editor on a web page. The page passes "--seed N" when its
// address asks for ?seed=N. Every run that takes input is recorded into a
// session journal in the browser's storage (web_journal.h) by the session
// runner the window uses too; the page offers to resume it after "q", after
// a reload, and from an uploaded journal.

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/host/seed_option.h"
#include "backends/web/replay_slices.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_folder.h"
#include "backends/web/web_journal.h"
#include "backends/web/web_library.h"
#include "core/program.h"
#include "journal/session_files.h"
#include "journal/session_runner.h"
#include "machine/dos_names.h"
#include "machine/machine.h"

namespace {

namespace journal = trevola::journal;
using trevola::backends::WebFolder;

// A refused seed is reported and the browser's clock is used instead.
std::optional<double> seedArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) != "--seed") continue;
    const auto seed = trevola::backends::parseSeed(argv[i + 1]);
    if (!seed)
      std::fprintf(stderr, "trevola: %s\n", trevola::backends::seedRefusal(argv[i + 1]).c_str());
    return seed;
  }
  return std::nullopt;
}

}  // namespace

// For the page's upload: the DOS name a file is stored under, written to `out`
// (13 bytes), or 0 when DOS could not show the name and the file is refused.
extern "C" EMSCRIPTEN_KEEPALIVE int trevola_dos_name(const char* hostName, char* out) {
  const auto name = trevola::machine::dosName(hostName);
  if (!name) return 0;
  std::memcpy(out, name->c_str(), name->size() + 1);
  return 1;
}

// For the page's upload, before the running program is touched: why the
// journal in `bytes` cannot be resumed, as a string the page frees, or null
// when it can.
extern "C" EMSCRIPTEN_KEEPALIVE char* trevola_journal_refusal(const std::uint8_t* bytes, int size) {
  const std::string why =
      journal::replayable(
          journal::readJournal({bytes, static_cast<std::size_t>(std::max(size, 0))}))
          .refusal;
  if (why.empty()) return nullptr;
  auto* text = static_cast<char*>(std::malloc(why.size() + 1));
  std::memcpy(text, why.c_str(), why.size() + 1);
  return text;
}

namespace {

// What the page asks for after the program ended (trevola_wait_for_start).
enum class StartChoice { kStartAgain = 1, kResume = 2 };

// Messages for the user, worded as the window words them, on the page's
// journal line: those of one run side by side, each a sentence.
class PageMessages {
 public:
  void show(const std::string& message) {
    std::string sentence = journal::asSentence(message);
    if (!sentence.empty() && sentence.back() != '.') sentence += '.';
    shown_ += (shown_.empty() ? "" : " ") + sentence;
    trevola::backends::showJournalMessage(shown_);
  }
  journal::Report report() {
    return [this](const std::string& message) { show(message); };
  }
  void newRun() { shown_.clear(); }

 private:
  std::string shown_;
};

std::int64_t unixMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Each run's journal goes to the browser's storage, made at its first input.
journal::SessionJournal sessionJournal(std::optional<double> seed, PageMessages& messages) {
  journal::SessionJournal session;
  session.startUnixMs = unixMillis();
  session.seed = seed.value_or(trevola::backends::browserSecondsSinceMidnight());
  session.make = [](std::int64_t start, std::string&) -> std::unique_ptr<journal::Sink> {
    return std::make_unique<trevola::backends::WebJournalSink>(journal::journalName(start));
  };
  session.report = messages.report();
  return session;
}

// The end of a run: its journal is whole in the browser's storage before the
// page offers to resume it.
int ended(int exitCode, bool resumable) {
  trevola::backends::endRun();
  trevola::backends::setSessionResumable(resumable);
  trevola::backends::reportProgramEnded(exitCode);
  return exitCode;
}

// One run of the program on a fresh machine, from the title screen.
int runOnce(WebFolder& folder, std::optional<double> seed, PageMessages& messages) {
  messages.newRun();
  trevola::backends::beginRun(false);
  trevola::machine::Machine machine(WebFolder::kPath);
  machine.keepFilesWith(&folder);
  trevola::backends::WebBackend backend(seed);
  const int exitCode = journal::runSession(machine, backend, sessionJournal(seed, messages),
                                           trevola::core::trevolaMain);
  return ended(exitCode, true);
}

// The journal the page chose, read and checked in slices; nothing, with the
// reason on the page, when it cannot be resumed.
std::optional<journal::Journal> journalToResume(const std::string& what, PageMessages& messages,
                                                trevola::backends::ReplaySlices& slices) {
  const std::vector<std::uint8_t> bytes = trevola::backends::chosenJournal();
  trevola::backends::SlicedSource source(bytes, slices);
  auto checked = journal::replayable(journal::readJournal(source));
  if (!checked.warning.empty()) messages.show("warning: " + what + ": " + checked.warning);
  if (!checked.journal) messages.show("cannot resume " + what + ": " + checked.refusal);
  return std::move(checked.journal);
}

// Replays the chosen journal without showing it, in slices so that the page
// goes on answering, then goes on live on the page from the state reached, as
// the window's resume does: at the end, leaving out the input that ended the
// program, or at the moment the page chose. The new journal, holding the
// replay too, is made once the resumed session takes input; the old one is
// never changed. A journal that cannot be resumed leaves a fresh run.
int resumeChosen(WebFolder& folder, std::optional<double> seed, PageMessages& messages) {
  messages.newRun();
  trevola::backends::ReplaySlices slices;
  const std::string what = trevola::backends::chosenJournalName();
  const auto recorded = journalToResume(what, messages, slices);
  if (!recorded) {
    slices.finish();
    return runOnce(folder, seed, messages);
  }
  const auto at = trevola::backends::chosenMoment();
  slices.setGoal(at ? *at : journal::workIn(*recorded).reached);
  trevola::backends::beginRun(true);
  trevola::machine::Machine machine(WebFolder::kPath);
  machine.keepFilesWith(&folder);
  std::unique_ptr<trevola::backends::WebBackend> live;
  journal::ResumeHooks hooks;
  hooks.goLive = [&](const journal::Resumed& resumed) -> trevola::machine::Backend* {
    slices.finish();
    live = std::make_unique<trevola::backends::WebBackend>(seed);
    messages.show(journal::describeResumed(resumed));
    return live.get();
  };
  hooks.refused = [&](const std::string& why) {
    slices.finish();
    messages.show("cannot resume " + what + ": " + why);
  };
  hooks.notice = messages.report();
  hooks.watch = [&slices](const trevola::machine::HostPort& host) { slices.tick(host); };
  const int exitCode = journal::resumeSession(
      machine, *recorded, hooks, sessionJournal(seed, messages), trevola::core::trevolaMain, at);
  slices.finish();
  return ended(exitCode, live != nullptr);
}

// Offers the newest session kept from before the page was loaded that holds
// work and can be resumed; a session live in another tab is not among them.
void offerPreviousSession() {
  const int count = trevola::backends::previousSessionCount();
  for (int index = 0; index < count; ++index) {
    const auto checked =
        journal::replayable(journal::readJournal(trevola::backends::previousSession(index)));
    if (!checked.journal) continue;
    const journal::Work work = journal::workIn(*checked.journal);
    if (work.inputs == 0) continue;
    trevola::backends::offerPreviousSession(journal::minutesAndSecondsInWords(work.reached) +
                                            " of work");
    return;
  }
}

}  // namespace

// The page stays: after "q" it offers to start again, and the program runs
// anew in the same page, with the same folder.
int main(int argc, char** argv) {
  try {
    WebFolder::restore();
    WebFolder folder;
    const std::optional<double> seed = seedArgument(argc, argv);
    PageMessages messages;
    offerPreviousSession();
    runOnce(folder, seed, messages);
    for (;;) {
      const auto choice = static_cast<StartChoice>(trevola_wait_for_start());
      if (choice == StartChoice::kResume) {
        resumeChosen(folder, seed, messages);
      } else {
        runOnce(folder, seed, messages);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trevola: %s\n", error.what());
    return 1;
  }
}
