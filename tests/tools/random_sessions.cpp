// trevola-random-sessions: runs random sessions (tests/support/random_session.h)
// live and replayed, and reports every seed whose replay differs from its live
// run, whose journal, cut where a kill could cut it (--kills N places, and the
// whole journal), does not resume to the screen the live run showed where the
// resume goes live, or whose session missed a screen it aimed at. With --play, each session
// also goes through trevola-play: recorded into a journal file, replayed from
// it, and the two last screens compared.
//
//   trevola-random-sessions [--episodes N] [--kills N] [--keep DIR] [--play TREVOLA_PLAY]
//                           FIRST [LAST]
//   trevola-random-sessions --print SEED [--episodes N]
//
// Exit status: 0 when every session agreed, 1 when one did not, 2 for a bad
// command line.

#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"
#include "support/random_session.h"
#include "support/session_replay.h"
#include "support/session_resume.h"

namespace {

namespace fs = std::filesystem;
using trevola::testing::RandomSession;
using trevola::testing::SessionOutcome;

// Drives the random session checks over a range of seeds. parse turns the command line into
// Options, and main either prints one script or calls runSeed for each seed, in rising order.
// runSeed gathers the faults of one session from the replay, from the resumes of its cut journal
// and, on request, from throughPlay, then adds its figures to the shared Totals. A fault does not
// stop the later checks or seeds. report prints the sums at the end, and the failed count decides
// the exit status.
struct Options {
  int episodes = 30;
  // Zero is allowed: runSeed then still resumes the whole journal, and the one cut short at its
  // end if the session quits.
  int kills = 4;
  std::optional<fs::path> keep;
  std::optional<std::string> play;
  // When this is set, first and last stay 0 and no session is run.
  std::optional<std::uint64_t> print;
  std::uint64_t first = 0, last = 0;
};

// Takes the text only if the whole of it is a decimal number that fits 64 bits. "12" gives 12, but
// "12x" stops before the end, "-1" and "" hold no unsigned number, and a value too large sets an
// error code, so each of these gives nothing.
std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

int usage() {
  std::cerr << "usage: trevola-random-sessions [--episodes N] [--kills N] [--keep DIR] "
               "[--play TREVOLA_PLAY] FIRST [LAST]\n"
               "       trevola-random-sessions --print SEED [--episodes N]\n";
  return 2;
}

// Gives nothing for any bad command line, which main answers with usage() and status 2. Options
// and seeds may come in any order, and a repeated option takes its last value.
std::optional<Options> parse(const std::vector<std::string_view>& args) {
  Options o;
  std::vector<std::uint64_t> seeds;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An option that stands last has no value, so it matches no option branch, fails as a seed
    // number too and ends in the final else.
    const bool valued = i + 1 < args.size();
    if (args[i] == "--episodes" && valued) {
      const auto n = number(args[++i]);
      if (!n || *n < 1) return std::nullopt;
      o.episodes = static_cast<int>(*n);
    } else if (args[i] == "--kills" && valued) {
      const auto n = number(args[++i]);
      if (!n || *n > 1000) return std::nullopt;
      o.kills = static_cast<int>(*n);
    } else if (args[i] == "--keep" && valued) {
      o.keep = fs::path(args[++i]);
    } else if (args[i] == "--play" && valued) {
      o.play = std::string(args[++i]);
    } else if (args[i] == "--print" && valued) {
      o.print = number(args[++i]);
      if (!o.print) return std::nullopt;
    } else if (const auto seed = number(args[i])) {
      seeds.push_back(*seed);
    } else {
      return std::nullopt;
    }
  }
  // --print brings its own seed, so a FIRST beside it is an error.
  if (o.print) return seeds.empty() ? std::optional(o) : std::nullopt;
  if (seeds.empty() || seeds.size() > 2) return std::nullopt;
  o.first = seeds.front();
  // With a single seed, front and back are the same element: "7" runs 7 to 7, "7 9" runs 7, 8 and
  // 9.
  o.last = seeds.back();
  if (o.last < o.first) return std::nullopt;
  return o;
}

// A fresh directory, removed when it goes.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "trevola-random-XXXXXX").string();
    // mkdtemp creates the directory and writes its name over the six X's in place, so path_ may be
    // set only after it succeeds.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    // The error code overload reports a failed removal here instead of throwing, since an
    // exception leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would name the same directory, and the first of the two to go would remove it under the
  // other.
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<char> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Through trevola-play: the script recorded into a journal file, then the
// journal replayed; empty when the two last screens agree.
std::string throughPlay(const std::string& play, const RandomSession& session) {
  const ScratchDirectory work;
  // The program gets a folder of its own, so that the script, journal and screens written beside
  // it do not turn up among the session's files.
  const fs::path program = work.path() / "program";
  fs::create_directories(program);
  trevola::testing::prepareDirectory(program, session);
  const fs::path script = work.path() / "session.play";
  // The unnamed stream closes at the end of this statement, so the script is complete on disk
  // before trevola-play reads it.
  std::ofstream(script) << session.script();
  const std::string seed = std::to_string(static_cast<long>(session.clock));
  const std::string journal = (work.path() / "session.trvj").string();
  const std::string live = (work.path() / "live.raw").string();
  const std::string replayed = (work.path() / "replay.raw").string();
  const auto recorded =
      trevola::testing::Command({play, "--seed", seed, "--dir", program.string(), "--record",
                                 journal, "--screen", live, script.string()})
          .run();
  // The replay gets neither seed nor program folder, only the journal.
  const auto replay =
      trevola::testing::Command({play, "--journal", journal, "--screen", replayed}).run();
  if (recorded.status != replay.status)
    return "trevola-play: the live run exited with " + std::to_string(recorded.status) +
           ", the replay with " + std::to_string(replay.status) + " " + replay.errors;
  if (bytesOf(live) != bytesOf(replayed)) return "trevola-play: the last screens differ";
  return "";
}

// Writes the script, the whole uncut journal and a note on how to run the script again by hand.
// The names depend on the seed alone, so a later run that keeps the same seed in the same folder
// replaces them.
void keep(const fs::path& folder, const RandomSession& session, const SessionOutcome& outcome) {
  fs::create_directories(folder);
  const std::string stem = "seed-" + std::to_string(session.seed);
  std::ofstream(folder / (stem + ".play")) << session.script();
  std::ofstream(folder / (stem + ".trvj"), std::ios::binary)
      .write(reinterpret_cast<const char*>(outcome.journal.data()),
             static_cast<std::streamsize>(outcome.journal.size()));
  std::ofstream(folder / (stem + ".txt"))
      << "seed " << session.seed << " clock " << static_cast<long>(session.clock)
      << (session.albumAtStart ? " with trevola.pix (a copy of the test album)" : "")
      << "\nprepare the directory with box.trv, box.ans and box.pix as directories\n"
      << "trevola-play --seed " << static_cast<long>(session.clock) << " --dir DIR " << stem
      << ".play\n";
}

// Sums over all seeds. failed and missed count sessions, not faults: a session with three faults
// adds 1 to failed. Each missed session is also a failed one, as its misses are faults. resumes
// and redone count journal cuts, several to a session.
struct Totals {
  std::uint64_t sessions = 0, failed = 0, lines = 0, records = 0, marks = 0, quits = 0;
  std::uint64_t resumes = 0, redone = 0;
  std::uint64_t missed = 0;  // sessions whose script lost track of the program
  double virtualSeconds = 0;
  std::array<int, trevola::testing::kScreenKinds> reached{};
};

// One seed; false when it failed.
bool runSeed(const Options& o, std::uint64_t seed, Totals& totals) {
  const RandomSession session = trevola::testing::randomSession(seed, o.episodes);
  SessionOutcome outcome;
  {
    // This directory goes at the end of the block; the resumes below need only the journal held in
    // outcome and get a scratch directory of their own.
    const ScratchDirectory directory;
    outcome = trevola::testing::checkSession(session, directory.path());
  }
  std::vector<std::string> faults;
  if (!outcome.difference.empty()) faults.push_back("replay: " + outcome.difference);
  for (const std::string& miss : outcome.misses) faults.push_back("screen: " + miss);
  totals.missed += outcome.misses.empty() ? 0 : 1;
  // The seed fixes the places too, so running a failed seed again with the same options cuts its
  // journal at the same bytes.
  auto cuts = trevola::testing::killPoints(outcome.journal, seed, o.kills);
  // Killed while it quits: the last block, which holds the program's end, cut short.
  if (session.endsWithQuit) cuts.push_back(outcome.journal.size() - 1);
  // The full length is a cut as well. With the default 4 kills, a session that ends with a quit is
  // resumed 4 + 1 + 1 = 6 times.
  cuts.push_back(outcome.journal.size());
  {
    const ScratchDirectory scratch;
    for (const auto& check :
         trevola::testing::checkResumes(session, outcome, cuts, scratch.path())) {
      ++totals.resumes;
      totals.redone += check.redoesFileOperation ? 1 : 0;
      if (!check.problem.empty())
        faults.push_back("resume of the journal cut at " + std::to_string(check.bytesKept) +
                         " of " + std::to_string(outcome.journal.size()) +
                         " bytes: " + check.problem);
    }
  }
  if (o.play) {
    if (const std::string fault = throughPlay(*o.play, session); !fault.empty())
      faults.push_back(fault);
  }
  ++totals.sessions;
  totals.lines += session.lineCount();
  totals.records += outcome.records;
  totals.marks += outcome.marks;
  totals.quits += session.endsWithQuit ? 1 : 0;
  // The end is in microseconds: 2500000 adds 2.5 s.
  totals.virtualSeconds += static_cast<double>(outcome.end) / 1e6;
  for (std::size_t s = 0; s < totals.reached.size(); ++s) totals.reached[s] += outcome.reached[s];
  if (faults.empty()) return true;
  ++totals.failed;
  std::cout << "seed " << seed << " FAILED\n";
  for (const std::string& fault : faults) std::cout << "  " << fault << "\n";
  if (o.keep) {
    // Only failed sessions get this far, so the folder holds nothing from those that agreed.
    keep(*o.keep, session, outcome);
    std::cout << "  kept in " << (*o.keep / ("seed-" + std::to_string(seed) + ".*")).string()
              << "\n";
  }
  // Shows the failure at once during a long run, even when the output goes to a pipe or file.
  std::cout.flush();
  return false;
}

void report(const Totals& t, double seconds) {
  std::cout << t.sessions << " sessions (" << t.quits << " ending with q), " << t.lines
            << " script lines, " << t.records << " journal records, " << t.marks
            << " screen marks, " << static_cast<long>(t.virtualSeconds) << " s of virtual time in "
            << seconds << " s; " << t.resumes << " resumes (" << t.redone
            << " redoing a cut-off file operation); " << t.failed << " failed, " << t.missed
            << " of them with a screen the script did not reach\nscreens reached:";
  for (int s = 0; s < trevola::testing::kScreenKinds; ++s) {
    // Four screens to a row: a new line starts before numbers 0, 4, 8 and so on, a comma goes
    // before the others.
    std::cout << (s % 4 == 0 ? "\n  " : ", ")
              << trevola::testing::screenName(static_cast<trevola::testing::Screen>(s)) << " "
              << t.reached[static_cast<std::size_t>(s)];
  }
  std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto options = parse(args);
  if (!options) return usage();
  if (options->print) {
    // The script is made from the seed and the episode count together, so to see the script of an
    // earlier run, give the same --episodes as that run had.
    std::cout << trevola::testing::randomSession(*options->print, options->episodes).script();
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  Totals totals;
  // runSeed's result is not needed here, as it has already counted the failure in totals. For the
  // largest seed, ++seed would wrap to 0 and the condition would hold for ever, hence the break in
  // the body.
  for (std::uint64_t seed = options->first; seed <= options->last; ++seed) {
    runSeed(*options, seed, totals);
    if (seed == options->last) break;  // LAST may be the largest seed there is
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  report(totals, took.count());
  return totals.failed == 0 ? 0 : 1;
}
