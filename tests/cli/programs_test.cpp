// The command lines of the three executables: --help, --version and an
// unknown option, and where the window program keeps its files when the menu
// starts it. Runs without a display, so nothing here may open a window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "journal/format.h"
#include "journal/recorder.h"
#include "support/files.h"
#include "support/harness.h"
#include "support/process.h"
#include "trevola_version.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

using Output = testing::Ran;

// `program` with the literal `arguments` and no display, so that a window it
// tried to open would fail; `environment` holds NAME=value settings.
testing::Command withoutDisplay(const std::string& program, const std::string& arguments,
                                const std::vector<std::string>& environment = {}) {
  // The string becomes separate arguments, so "a.trv b.trv" is two of them, and the program's own
  // path goes in front as the first.
  std::vector<std::string> argv = testing::words(arguments);
  argv.insert(argv.begin(), program);
  testing::Command command(std::move(argv));
  // SDL_VIDEODRIVER goes too, because a driver named there, such as "offscreen", could open a
  // window with no display at all.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    command.withoutEnvironment(name);
  }
  // Settings come after the removals, so a test can put one of those variables back, as
  // WindowStart does with DISPLAY=:55.
  for (const std::string& setting : environment) command.withEnvironment(setting);
  return command;
}

// For runs that need neither a working folder nor standard input; a test that needs them takes the
// command from withoutDisplay and adds them before run().
Output runWithoutDisplay(const std::string& program, const std::string& arguments,
                         const std::vector<std::string>& environment = {}) {
  return withoutDisplay(program, arguments, environment).run();
}

// One run and what it must print. Only first lines are compared, so the rest of a help text can
// change without touching the table.
struct Case {
  const char* program;
  std::string arguments;
  int status;
  std::string firstOut;  // the first line of standard output
  std::string firstErr;  // the first line of standard error
};

// The file name alone keeps the build folder's path out of the test output.
void PrintTo(const Case& c, std::ostream* os) {
  *os << fs::path(c.program).filename().string() << " " << c.arguments;
}

class ProgramCommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(ProgramCommandLine, ExitStatusAndFirstLine) {
  const Case& c = GetParam();
  const Output ran = runWithoutDisplay(c.program, c.arguments);
  EXPECT_EQ(ran.status, c.status) << ran.errors;
  EXPECT_EQ(firstLine(ran.out), c.firstOut);
  EXPECT_EQ(firstLine(ran.errors), c.firstErr);
  // Bad usage is one line and where the help is, on standard error.
  if (c.status == 2) {
    // The rest after the first newline must match exactly, so a third line would fail too. If
    // there is no newline, npos + 1 wraps to 0 and the whole text is compared, which fails as
    // well.
    EXPECT_EQ(
        ran.errors.substr(ran.errors.find('\n') + 1),
        "Try '" + fs::path(c.program).filename().string() + " --help' for more information.\n");
  }
}

// Being a std::string, it can be joined to the literals in the table below.
const std::string kVersionText(kVersion);

// The .trv files named here are not made by this test. Usage is judged before a file is opened, so
// these rows end with status 2 and a usage message and not with a complaint that the file cannot
// be read.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramCommandLine,
    ::testing::Values(
        Case{TREVOLA_WINDOW, "--help", 0, "usage: trevola [OPTION]... [FILE]", ""},
        Case{TREVOLA_WINDOW, "-h", 0, "usage: trevola [OPTION]... [FILE]", ""},
        Case{TREVOLA_WINDOW, "--version", 0, "trevola " + kVersionText, ""},
        Case{TREVOLA_WINDOW, "--no-such-option", 2, "",
             "trevola: unknown option '--no-such-option'"},
        Case{TREVOLA_WINDOW, "a.trv b.trv", 2, "", "trevola: only one FILE may be given"},
        Case{TREVOLA_WINDOW, "-", 2, "", "trevola: FILE is a .trv or .pix file; '-' is none"},
        Case{TREVOLA_WINDOW, "--resume=1 a.trv", 2, "",
             "trevola: FILE opens a new session; --sessions, --resume and --history take none"},
        Case{TREVOLA_WINDOW, "--sessions a.trv", 2, "",
             "trevola: FILE opens a new session; --sessions, --resume and --history take none"},
        Case{TREVOLA_PLAY, "--help", 0, "usage: trevola-play [OPTION]... [SCRIPT]", ""},
        Case{TREVOLA_PLAY, "--version", 0, "trevola-play " + kVersionText, ""},
        Case{TREVOLA_PLAY, "--no-such-option", 2, "",
             "trevola-play: unknown option '--no-such-option'"},
        Case{TREVOLA_CONVERT, "--help", 0,
             "usage: trevola-convert [OPTION]... INPUT... [-o OUTPUT]", ""},
        Case{TREVOLA_CONVERT, "--version", 0, "trevola-convert " + kVersionText, ""},
        Case{TREVOLA_CONVERT, "--no-such-option", 2, "",
             "trevola-convert: unknown option '--no-such-option'"}));

// The window cannot open here, yet the folder must exist afterwards, which shows that it is made
// first. Status 1 is a failure while running, as against 2 for bad usage.
TEST(MenuStart, MakesTheFolderInTheHomeFolderBeforeTheWindow) {
  const TempDir home;
  // HOME points into the temporary folder, so the real home folder is not touched.
  const Output ran = runWithoutDisplay(TREVOLA_WINDOW, "--menu", {"HOME=" + home.path().string()});
  EXPECT_TRUE(fs::is_directory(home.path() / "TREVOLA"));
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.errors.find("trevola: cannot open the window"), std::string::npos) << ran.errors;
}

TEST(MenuStart, AFileWhereTheFolderGoesIsNamedAndNoWindowOpens) {
  const TempDir home;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program starts.
  std::ofstream(home.path() / "TREVOLA") << "not a folder";
  const Output ran = runWithoutDisplay(TREVOLA_WINDOW, "--menu", {"HOME=" + home.path().string()});
  EXPECT_EQ(ran.status, 1);
  // rfind with position 0 can match only at the start, so 0 means the line begins with this
  // prefix. The system's reason after the colon is left open.
  EXPECT_EQ(
      firstLine(ran.errors)
          .rfind("trevola: cannot make the folder " + (home.path() / "TREVOLA").string() + ": ", 0),
      0u)
      << ran.errors;
  // The file in the way must be neither removed nor overwritten.
  EXPECT_EQ(testing::readText(home.path() / "TREVOLA"), "not a folder");
}

// A FILE that cannot be opened is named with the reason, and the program goes
// on to its window without it (which fails here, with no display).
struct FileCase {
  std::string file;  // made in the test's folder, unless it is "missing.trv"
  std::vector<std::uint8_t> bytes;
  // The text expected between the file's name and "; starting without it".
  std::string reason;  // empty: the file opens
};

TEST(FileStart, ARefusedFileIsNamedWithItsReasonAndTheWindowStillOpens) {
  std::vector<std::uint8_t> oneStrip{1, 0, 1, 0, 0x7d, 0};  // a strip of black
  // Several rows carry good picture bytes under a name that is refused, so the name or the link
  // alone must be the reason: "longer-name" has 11 characters where 8 are the limit, "pic.ans" has
  // the wrong extension, and "link.trv" points to a readable picture. "PIC.PIX" shows that
  // capitals are accepted.
  const FileCase cases[] = {
      {"pic.trv", oneStrip, ""},
      {"PIC.PIX", std::vector<std::uint8_t>(64000, 3), ""},
      {"missing.trv", {}, "cannot be read: No such file or directory"},
      {"longer-name.trv", oneStrip, "is not a DOS file name (up to 8 characters, a dot and 3)"},
      {"pic.ans", oneStrip, "is neither a TRV picture (.trv) nor an album (.pix)"},
      {"cut.trv", {1, 0, 9, 0, 0x7d}, "is damaged: its data ends before its strips do"},
      {"cut.pix", std::vector<std::uint8_t>(320, 3),
       "is damaged: it is 320 bytes long, where an album is 64000"},
      {"link.trv", oneStrip, "is a symbolic link, which the program does not follow"},
  };
  for (const FileCase& c : cases) {
    // A new folder for each case keeps files of earlier cases out of the program's sight.
    const TempDir folder;
    if (c.file == "link.trv") {
      testing::writeFile(folder.path() / "pic.trv", c.bytes);
      // The target is relative, so it is looked up from the link's own folder, where pic.trv has
      // just been written.
      fs::create_symlink("pic.trv", folder.path() / c.file);
    } else if (c.file != "missing.trv") {
      testing::writeFile(folder.path() / c.file, c.bytes);
    }
    // The program runs inside the folder, so the bare file name finds the file and appears
    // unchanged in the message.
    const Output ran =
        withoutDisplay(TREVOLA_WINDOW, "--no-journal " + c.file).in(folder.path()).run();
    // The status is 1 for good and refused files alike, because with no display both runs end at
    // the window.
    EXPECT_EQ(ran.status, 1) << c.file;
    const std::string window = "trevola: cannot open the window: no display";
    const std::string refusal =
        "trevola: cannot open " + c.file + ": " + c.reason + "; starting without it";
    // A file that opens leaves the window's failure as the first line, and only its beginning is
    // compared because the details of the display follow. A refused file has its own message
    // first, and npos keeps that line whole for an exact comparison.
    EXPECT_EQ(firstLine(ran.errors).substr(0, c.reason.empty() ? window.size() : std::string::npos),
              c.reason.empty() ? window : refusal)
        << ran.errors;
  }
}

// Root writes every folder: it runs the program as nobody, who reads the file
// but may not write its folder.
TEST(FileStart, AFileInAFolderThatCannotBeWrittenIsRefused) {
  // The permission bits do not stop root from writing, so as root the program would find the
  // folder writable and the refusal could not be seen.
  const bool root = ::geteuid() == 0;
  if (root && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "root, and no setpriv to be nobody";
  const TempDir folder;
  const fs::path file = folder.path() / "pic.trv";
  testing::writeFile(file, std::vector<std::uint8_t>{1, 0, 1, 0, 0x7d, 0});
  // Everyone may read the file, so the missing write permission on its folder is the one reason
  // left to refuse it.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // This comes after the file is written, since an ordinary user could not create it in the folder
  // any more.
  fs::permissions(folder.path(), fs::perms::owner_write, fs::perm_options::remove);
  // Another user needs read and search permission on the folder to reach the file at all; without
  // them the run as nobody would fail for a different reason.
  fs::permissions(folder.path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  std::string program = TREVOLA_WINDOW;
  std::string arguments = "--no-journal " + file.string();
  if (root) {
    // setpriv takes its own options first, then the program to run and that program's arguments.
    // Dropping the supplementary groups matters because one of root's groups could still grant
    // access.
    arguments = "--reuid=65534 --regid=65534 --clear-groups " + program + " " + arguments;
    program = "/usr/bin/setpriv";
  }
  const Output ran = runWithoutDisplay(program, arguments);
  // Write permission is put back before the checks, so that the temporary folder can be emptied
  // and removed whatever they find.
  fs::permissions(folder.path(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(firstLine(ran.errors), "trevola: cannot open " + file.string() + ": its folder " +
                                       folder.path().string() +
                                       " cannot be written (Permission denied), and the program "
                                       "works in the file's folder; starting without it")
      << ran.errors;
}

// The failure to open the window says which display was tried, and every line
// on standard error is the program's own.
TEST(WindowStart, TheFailureNamesTheDisplayTried) {
  // With neither variable set the message says so; with DISPLAY set to a server that does not
  // answer it quotes the value. The two cases keep the difference between no display and a wrong
  // one.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{},
       "trevola: cannot open the window: no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      // No runtime folder, of which Wayland would complain. SDL starts D-Bus, whose
      // library keeps memory to the end: no leak check in a sanitizer build.
      {{"DISPLAY=:55", "XDG_RUNTIME_DIR", "LSAN_OPTIONS=detect_leaks=0"},
       "trevola: cannot open the window: no display: DISPLAY=:55 cannot be opened"},
  };
  for (const auto& [environment, message] : cases) {
    const Output ran = runWithoutDisplay(TREVOLA_WINDOW, "--no-journal", environment);
    EXPECT_EQ(ran.status, 1);
    // Cut to the expected length, so more detail may follow on the same line.
    EXPECT_EQ(firstLine(ran.errors).substr(0, message.size()), message) << ran.errors;
    std::istringstream lines(ran.errors);
    // A line printed directly by SDL, Wayland or another library would lack the prefix and fail
    // here.
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("trevola: ", 0), 0u) << line;
  }
}

// A journal that started at `startUnixMs` with `keys` keys in it.
void writeJournal(const fs::path& file, std::int64_t startUnixMs, int keys) {
  // The recorder takes over the sink, so the plain pointer is good only while the recorder lives;
  // the bytes are copied to the file before it goes out of scope.
  auto sink = std::make_unique<journal::MemorySink>();
  auto* bytes = sink.get();
  journal::Recorder recorder(std::move(sink), journal::currentHeader(0, startUnixMs), {});
  // Key times are in microseconds from the start, one second apart: three keys fall at 1, 2 and 3
  // seconds.
  for (int i = 0; i < keys; ++i) recorder.keyPushed(1'000'000 * (i + 1), "a");
  // The session ends at 90 seconds whatever the number of keys, which the listing shows as 1:30.
  // Finishing comes before the bytes are read, so that the journal written is a complete one.
  recorder.finish(90'000'000);
  testing::writeFile(file, bytes->bytes());
}

TEST(Sessions, ListedNewestFirstByStartTime) {
  const TempDir folder;
  // An empty folder is not an error: the status is 0 and the text goes to standard output.
  const Output none = runWithoutDisplay(TREVOLA_WINDOW, "--sessions",
                                        {"TREVOLA_JOURNAL_DIR=" + folder.path().string()});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "no sessions kept in '" + folder.path().string() + "'\n");

  // The names sort the opposite way to the start times, so a listing ordered by file name would
  // fail. The second session starts 100'000 ms after the first: 22:13:20 becomes 22:15:00 in UTC.
  writeJournal(folder / "zzz-older.trvj", 1'700'000'000'000, 3);
  writeJournal(folder / "aaa-newer.trvj", 1'700'000'100'000, 1);
  // A file with the right extension but other content is left out of the listing and does not make
  // it fail.
  folder.write("notes.trvj", std::string_view("not a journal"));
  // The start times are shown in the local time zone, so the zone is fixed to make the expected
  // text the same on any machine.
  const Output listed = runWithoutDisplay(
      TREVOLA_WINDOW, "--sessions", {"TREVOLA_JOURNAL_DIR=" + folder.path().string(), "TZ=UTC"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out,
            "  1  2023-11-14 22:15    1:30         1 inputs    0 files  aaa-newer.trvj\n"
            "  2  2023-11-14 22:13    1:30         3 inputs    0 files  zzz-older.trvj\n");
}

TEST(Sessions, ARefusedResumeLeavesTheFolderAsItWas) {
  const TempDir folder;
  writeJournal(folder / "only.trvj", 1'700'000'000'000, 3);
  const std::vector<std::string> environment = {"TREVOLA_JOURNAL_DIR=" + folder.path().string()};
  // The folder holds one session, so number 2 is the first that does not exist.
  const Output missing = runWithoutDisplay(TREVOLA_WINDOW, "--resume 2", environment);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("no session 2 in"), std::string::npos) << missing.errors;
  // These name a session that does exist, so they fail later, when the window cannot open.
  for (const char* arguments : {"--resume", "--resume 1", "--resume 1 --at 0:01"}) {
    const Output refused = runWithoutDisplay(TREVOLA_WINDOW, arguments, environment);
    EXPECT_EQ(refused.status, 1) << arguments;
  }
  // Just the journal written above is left: a resume that fails adds no new one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  // Seconds run to 59, so 1:75 is bad usage with status 2, unlike the failed resumes above.
  const Output badTime = runWithoutDisplay(TREVOLA_WINDOW, "--resume --at 1:75", environment);
  EXPECT_EQ(badTime.status, 2);
}

// A session recorded by trevola-play from a script of data/play/ into `journal`.
void recordScript(const std::string& script, const fs::path& journal, const fs::path& program) {
  // The fixed --seed keeps a recording from depending on when the test runs, and --dir gives the
  // script's file work a folder the test can look into afterwards.
  const Output ran =
      testing::Command({TREVOLA_PLAY, "--seed", "3600", "--dir", program.string(), "--record",
                        journal.string(),
                        (fs::path(TREVOLA_TEST_DATA) / "play" / (script + ".play")).string()})
          .run();
  // ASSERT returns from this function alone, so after a failed recording the calling test still
  // goes on and fails again at its own checks.
  ASSERT_EQ(ran.status, 0) << ran.errors;
}

// The line that says what a resume replayed, such as "resumed 0 min 1 s of
// work (6 events) in 0.0 s", without its time.
std::string resumedLine(const std::string& errors) {
  // An empty result means that no replay was reported, and so cannot equal one of the expected
  // lines.
  const auto at = errors.find("resumed ");
  if (at == std::string::npos) return "";
  // The cut is before " in ", since the seconds after it are real time and differ between runs.
  return errors.substr(at, errors.find(" in ", at) - at);
}

// Each way of naming a session resumes the one it names, replayed up to where
// the window would open: the newest, one of --sessions' numbers, a file, a
// moment of one. With no display the window cannot open, so the resume ends
// there and nothing new is kept, in the sessions folder or the program's.
TEST(Sessions, EachResumeReplaysTheSessionItNames) {
  const TempDir folder;
  const TempDir program;
  // Both start at the same moment; the later name is the newer.
  recordScript("paint", folder / "a.trvj", program.path());
  // This is the second name, so b.trvj counts as the newest session, number 1, and a.trvj as
  // number 2.
  recordScript("help_session", folder / "b.trvj", program.path());
  const std::vector<std::string> environment = {"TREVOLA_JOURNAL_DIR=" + folder.path().string()};
  // Runs in the program folder, so that a file a resume wrote to its working folder would show in
  // the last check below.
  auto resumed = [&](const std::string& arguments) {
    const Output ran =
        withoutDisplay(TREVOLA_WINDOW, arguments, environment).in(program.path()).run();
    EXPECT_EQ(ran.status, 1) << arguments;
    EXPECT_NE(ran.errors.find("cannot open the window"), std::string::npos) << ran.errors;
    return resumedLine(ran.errors);
  };
  // The two scripts differ in length and number of events, so the line alone tells which session
  // was replayed.
  const std::string newest = resumed("--resume");
  const std::string older = resumed("--resume 2");
  EXPECT_EQ(newest, "resumed 0 min 1 s of work (6 events)");
  EXPECT_EQ(older, "resumed 0 min 0 s of work (18 events)");
  EXPECT_EQ(resumed("--resume 1"), newest);
  EXPECT_EQ(resumed("--resume=" + (folder / "a.trvj").string()), older);
  // A bare number is milliseconds: the replay stops 200 ms into the session, after 9 of its 18
  // events.
  EXPECT_EQ(resumed("--resume 2 --at 200"), "resumed 0 min 0 s of work (9 events)");
  // Four resumes have run by now in addition to the first, and a journal kept by one of them would
  // appear here as a third name.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.trvj", "b.trvj"}));
  EXPECT_TRUE(program.entries().empty());
}

// trevola-play's replay of a journal it recorded ends on the live session's
// last screen, and so does a replay --until past the session's end.
TEST(PlayJournal, ReplaysToTheScreenTheRecordedSessionEndedOn) {
  const TempDir work;
  // The recording is told to work in this folder, and it is made before the program starts.
  fs::create_directory(work / "prog");
  const fs::path script = fs::path(TREVOLA_TEST_DATA) / "play" / "strip_round_trip.play";
  const Output live = testing::Command({TREVOLA_PLAY, "--seed", "3600", "--dir", "prog", "--record",
                                        "s.trvj", "--screen", "live.raw", script.string()})
                          .in(work.path())
                          .run();
  ASSERT_EQ(live.status, 0) << live.errors;
  // Both passes write replayed.raw, so the second needs --force to replace the file of the first.
  // 99:00 is far past the end of the session, and the replay must then stop at the last recorded
  // moment.
  for (const std::vector<std::string>& replay :
       {std::vector<std::string>{"--journal", "s.trvj", "--screen", "replayed.raw", "--force"},
        std::vector<std::string>{"--journal", "s.trvj", "--until", "99:00", "--screen",
                                 "replayed.raw", "--force"}}) {
    std::vector<std::string> argv{TREVOLA_PLAY};
    argv.insert(argv.end(), replay.begin(), replay.end());
    const Output ran = testing::Command(argv).in(work.path()).run();
    ASSERT_EQ(ran.status, 0) << ran.errors;
    // EXPECT_TRUE on the comparison keeps a failure from printing two whole screens. The argument
    // count tells the passes apart: 5 without --until and 7 with it.
    EXPECT_TRUE(work.read("replayed.raw") == work.read("live.raw")) << replay.size();
  }
}

// The rules every command line keeps, one table for the three programs. Each
// case runs in a folder holding a script, a journal, an .ans, a hard link and a
// symbolic link to the script, and a file that exists; none of them may change.
struct Rule {
  // Names the case in the test output and has no part in the run.
  const char* rule;
  const char* program;
  std::string arguments;
  int status;
  std::string message;     // in the first line of standard error; empty: none
  std::string input = "";  // standard input
};

void PrintTo(const Rule& r, std::ostream* os) {
  *os << r.rule << ": " << fs::path(r.program).filename().string() << " " << r.arguments;
}

// The files compared before and after a run. A name added here must also be made in writeFixtures,
// or there is nothing to read.
const std::vector<std::string> kFixtures = {"s.play",    "j.trvj",    "a.ans",
                                            "hard.play", "link.play", "exists.raw"};

void writeFixtures(const TempDir& work) {
  // Written before the two links, as a hard link can only be made to a file that exists.
  work.write("s.play", std::string_view("wait 10\n"));
  writeJournal(work / "j.trvj", 1'700'000'000'000, 2);
  work.write("a.ans", std::string_view("\xdb\xdb\r\n"));  // two full blocks: no warning
  fs::create_hard_link(work / "s.play", work / "hard.play");
  fs::create_symlink("s.play", work / "link.play");
  // Known content in a file that is no input, for the cases that try to replace an existing
  // output.
  work.write("exists.raw", std::string_view("keep"));
}

class CommandLineRule : public ::testing::TestWithParam<Rule> {};

// Common body of the tables below: it makes the fixtures, runs one command line among them, then
// compares the status, the message and the files' bytes.
TEST_P(CommandLineRule, GivesTheStatusAndMessageAndLeavesTheFilesAsTheyWere) {
  const Rule& r = GetParam();
  const TempDir work;
  writeFixtures(work);
  std::vector<std::vector<std::uint8_t>> before;
  // Kept in the order of kFixtures, so that the same index finds a file's old content after the
  // run.
  for (const std::string& name : kFixtures) before.push_back(work.read(name));
  const Output ran =
      withoutDisplay(r.program, r.arguments, {"TREVOLA_JOURNAL_DIR=" + work.path().string()})
          .in(work.path())
          .withInput(r.input)
          .run();
  EXPECT_EQ(ran.status, r.status) << ran.errors;
  // A case without a message wants standard error quite empty, so even a warning fails it.
  if (r.message.empty()) {
    EXPECT_EQ(ran.errors, "");
  } else {
    EXPECT_NE(firstLine(ran.errors).find(r.message), std::string::npos) << ran.errors;
  }
  for (std::size_t i = 0; i < kFixtures.size(); ++i) {
    EXPECT_EQ(work.read(kFixtures[i]), before[i]) << kFixtures[i];
  }
  // Reading link.play follows the link, so the comparison above would still hold if the link were
  // replaced by a copy of the script; hence the separate check that it is a link.
  EXPECT_TRUE(fs::is_symlink(work / "link.play"));
}

// Several rows add --force to show that it gives no leave to write over an input. The same file is
// recognised under another name: through "d/..", although no folder d exists, through a hard link
// and through a symbolic link. Two outputs may not share a file either, even one that does not
// exist yet.
INSTANTIATE_TEST_SUITE_P(
    NeverOverwritesAnInput, CommandLineRule,
    ::testing::Values(Rule{"script", TREVOLA_PLAY, "--screen s.play s.play", 2,
                           "--screen 's.play' is the input SCRIPT 's.play'"},
                      Rule{"script by another path", TREVOLA_PLAY,
                           "--screen ./d/../s.play --force s.play", 2, "is the input SCRIPT"},
                      Rule{"script by a hard link", TREVOLA_PLAY,
                           "--screen hard.play --force s.play", 2, "is the input SCRIPT"},
                      Rule{"script by a symbolic link", TREVOLA_PLAY,
                           "--screen link.play --force s.play", 2, "is the input SCRIPT"},
                      Rule{"record over script", TREVOLA_PLAY, "--record s.play s.play", 2,
                           "is the input SCRIPT"},
                      Rule{"gif over journal", TREVOLA_PLAY,
                           "--journal j.trvj --gif j.trvj --force", 2,
                           "--gif 'j.trvj' is the input --journal 'j.trvj'"},
                      Rule{"screen over journal", TREVOLA_PLAY,
                           "--journal j.trvj --screen j.trvj --force", 2, "is the input --journal"},
                      Rule{"two outputs one file", TREVOLA_PLAY,
                           "--journal j.trvj --screen x.gif --gif x.gif", 2,
                           "--gif 'x.gif' is the output --screen 'x.gif'"},
                      Rule{"convert output", TREVOLA_CONVERT, "a.ans -o a.ans --force", 1,
                           "-o 'a.ans' is the input 'a.ans' and stays as it is"}));

// The values lie just outside a range where they can: 0 and 17 for ranges from 1, 86400 after
// 86399, 65536 after 65535. 2147483648 is one more than a 32-bit int holds, and must be refused
// like the others and not wrap round into the range. "1e16" is quoted as typed.
INSTANTIATE_TEST_SUITE_P(
    OutOfRangeNumbers, CommandLineRule,
    ::testing::Values(
        Rule{"every huge", TREVOLA_PLAY, "--journal j.trvj --gif x.gif --every 1e16", 2,
             "--every takes a number from 1 to 86400000, not '1e16'"},
        Rule{"every zero", TREVOLA_PLAY, "--journal j.trvj --gif x.gif --every 0", 2,
             "--every takes a number from 1 to 86400000"},
        Rule{"scale", TREVOLA_PLAY, "--journal j.trvj --gif x.gif --scale 17", 2,
             "--scale takes a number from 1 to 16, not '17'"},
        Rule{"scale past int", TREVOLA_PLAY, "--journal j.trvj --gif x.gif --scale 2147483648", 2,
             "--scale takes a number from 1 to 16"},
        Rule{"fps", TREVOLA_PLAY, "--journal j.trvj --gif x.gif --fps 1000", 2,
             "--fps takes a number from 1 to 100, not '1000'"},
        Rule{"fps past int", TREVOLA_PLAY, "--journal j.trvj --gif x.gif --fps 2147483648", 2,
             "--fps takes a number from 1 to 100"},
        Rule{"until", TREVOLA_PLAY, "--journal j.trvj --until 1e16", 2,
             "--until needs milliseconds (0 to 999999999999) or M:SS[.mmm], not '1e16'"},
        Rule{"seed", TREVOLA_PLAY, "--seed 86400 s.play", 2, "0 to 86399"},
        Rule{"convert scale", TREVOLA_CONVERT, "--scale 17 a.ans -o x.png", 2,
             "--scale takes a number from 1 to 16, not '17'"},
        Rule{"convert text column", TREVOLA_CONVERT, "--text-column 65536 a.ans -o x.png", 2,
             "--text-column takes a number from 0 to 65535"},
        Rule{"window time", TREVOLA_WINDOW, "--resume --at 1:60", 2, "--at needs"}));

// The form with an equals sign meets the same range checks as the form with a space. The last row
// has a good time in it and is refused just because --resume is missing.
INSTANTIATE_TEST_SUITE_P(
    ValueAfterEquals, CommandLineRule,
    ::testing::Values(Rule{"play", TREVOLA_PLAY, "--screen=x.raw s.play", 0, ""},
                      Rule{"play refused", TREVOLA_PLAY, "--seed=86400 s.play", 2, "0 to 86399"},
                      Rule{"convert", TREVOLA_CONVERT, "--to=png --scale=2 a.ans", 0, ""},
                      Rule{"convert refused", TREVOLA_CONVERT, "--scale=17 a.ans -o x.png", 2,
                           "--scale takes a number from 1 to 16, not '17'"},
                      Rule{"window", TREVOLA_WINDOW, "--at=0:01", 2, "--at is for --resume"}));

// The meaning of "-" depends on the place: trevola-play takes it as a script from standard input,
// trevola-convert as an output, and the other options here refuse it as they need a real file. The
// first row feeds in the same text that s.play holds.
INSTANTIATE_TEST_SUITE_P(
    StandardInputAndOutput, CommandLineRule,
    ::testing::Values(
        Rule{"script from standard input", TREVOLA_PLAY, "--screen x.raw -", 0, "", "wait 10\n"},
        Rule{"journal", TREVOLA_PLAY, "--journal -", 2, "--journal reads a file; '-' is none"},
        Rule{"screen", TREVOLA_PLAY, "--screen - s.play", 2,
             "--screen writes a file; '-' (standard output) is not one"},
        Rule{"gif", TREVOLA_PLAY, "--journal j.trvj --gif -", 2, "--gif writes a file"},
        Rule{"record", TREVOLA_PLAY, "--record - s.play", 2, "--record writes a file"},
        Rule{"convert to standard output", TREVOLA_CONVERT, "a.ans -o -", 0, ""},
        Rule{"convert from standard input", TREVOLA_CONVERT, "- -o x.png", 2,
             "'-' cannot be an input"},
        Rule{"window", TREVOLA_WINDOW, "--resume=-", 2, "--resume reads a journal file"}));

// "--seed 1" and "--seed=2" count as one option given twice, and repeating the same value, as with
// --strip, is no excuse. --single and --double are each given once, but contradict each other.
INSTANTIATE_TEST_SUITE_P(
    RepeatedOptions, CommandLineRule,
    ::testing::Values(
        Rule{"play", TREVOLA_PLAY, "--seed 1 --seed=2 s.play", 2, "--seed may be given once"},
        Rule{"convert", TREVOLA_CONVERT, "--strip 1 --strip 1 a.ans -o x.png", 2,
             "--strip may be given once"},
        Rule{"convert output", TREVOLA_CONVERT, "a.ans -o x.png -o y.png", 2,
             "-o may be given once"},
        Rule{"convert pixel modes", TREVOLA_CONVERT, "--single --double a.ans -o x.ans", 2,
             "--single and --double exclude each other"},
        Rule{"window", TREVOLA_WINDOW, "--menu --menu", 2, "--menu may be given once"}));

// An option that would have no effect is refused and not silently ignored. The input files named
// here all exist, so the combination of options is the only thing left to complain about.
INSTANTIATE_TEST_SUITE_P(
    OptionsThatDoNothingHere, CommandLineRule,
    ::testing::Values(Rule{"gif without journal", TREVOLA_PLAY, "--gif x.gif s.play", 2,
                           "--gif is for a replay, with --journal"},
                      Rule{"until without journal", TREVOLA_PLAY, "--until 5 s.play", 2,
                           "--until is for a replay"},
                      Rule{"seed with journal", TREVOLA_PLAY, "--journal j.trvj --seed 1", 2,
                           "--seed does nothing with --journal"},
                      Rule{"dir with journal", TREVOLA_PLAY, "--journal j.trvj --dir .", 2,
                           "--dir does nothing with --journal"},
                      Rule{"record with journal", TREVOLA_PLAY, "--journal j.trvj --record r.trvj",
                           2, "--record does nothing with --journal"},
                      Rule{"script with journal", TREVOLA_PLAY, "--journal j.trvj s.play", 2,
                           "a script does nothing with --journal"},
                      Rule{"every without gif", TREVOLA_PLAY, "--journal j.trvj --every 5", 2,
                           "--every is for a time-lapse, with --gif"},
                      Rule{"convert all", TREVOLA_CONVERT, "--all a.ans -o x.ans", 2,
                           "--all is for .png output"},
                      Rule{"convert scale", TREVOLA_CONVERT, "--scale 2 a.ans -o x.ans", 2,
                           "--scale is for .png output"},
                      Rule{"convert utf8", TREVOLA_CONVERT, "--utf8 a.ans -o x.png", 2,
                           "--utf8 is for .ans output"},
                      Rule{"convert info", TREVOLA_CONVERT, "--info --force a.ans", 2,
                           "--force does nothing with --info"},
                      Rule{"window at", TREVOLA_WINDOW, "--at 5", 2, "--at is for --resume"},
                      Rule{"window sessions", TREVOLA_WINDOW, "--sessions --menu", 2,
                           "--menu does nothing with --sessions"}));

// The existing file is refused as an output unless --force is given, and for --record even then.
// "exists.raw.ans" merely begins with the name of an existing file, so it is written. A folder
// that does not exist is reported with the system's reason and status 2.
INSTANTIATE_TEST_SUITE_P(
    ReplacingNeedsForce, CommandLineRule,
    ::testing::Values(Rule{"screen", TREVOLA_PLAY, "--screen exists.raw s.play", 2,
                           "--screen 'exists.raw' exists (--force replaces it)"},
                      Rule{"gif", TREVOLA_PLAY, "--journal j.trvj --gif exists.raw", 2,
                           "--gif 'exists.raw' exists"},
                      Rule{"a journal never", TREVOLA_PLAY, "--record exists.raw --force s.play", 2,
                           "a journal is never replaced"},
                      Rule{"convert", TREVOLA_CONVERT, "a.ans -o exists.raw.ans", 0, ""},
                      Rule{"unwritable folder", TREVOLA_PLAY,
                           "--screen no-such-folder/x.raw s.play", 2,
                           "cannot be written: no-such-folder: No such file or directory"}));

// What a program was asked to print goes to a standard output that is full:
// the failure is told, with its reason, and the status is 1.
TEST(CommandLine, AFullStandardOutputIsAFailure) {
  const TempDir work;
  // Gives --sessions a journal to list and --info a file to describe, so that both have something
  // to print.
  writeFixtures(work);
  const std::pair<const char*, const char*> cases[] = {
      {TREVOLA_WINDOW, "--help"},     {TREVOLA_WINDOW, "--version"},
      {TREVOLA_WINDOW, "--sessions"}, {TREVOLA_PLAY, "--help"},
      {TREVOLA_PLAY, "--version"},    {TREVOLA_CONVERT, "--help"},
      {TREVOLA_CONVERT, "--version"}, {TREVOLA_CONVERT, "--info a.ans"},
  };
  // On Linux, writes to /dev/full fail with ENOSPC. Short output may sit in a buffer until it is
  // flushed, so a program that ignored the result of its last flush would end with status 0 here.
  for (const auto& [program, arguments] : cases) {
    const Output ran =
        withoutDisplay(program, arguments, {"TREVOLA_JOURNAL_DIR=" + work.path().string()})
            .in(work.path())
            .withOutputTo("/dev/full")
            .run();
    EXPECT_EQ(ran.status, 1) << program << " " << arguments;
    // The whole of standard error is compared, so the failure must be told once and with nothing
    // beside it.
    EXPECT_EQ(ran.errors, fs::path(program).filename().string() +
                              ": standard output: cannot be written: " + std::strerror(ENOSPC) +
                              "\n")
        << program << " " << arguments;
  }
}

// A name that would clear the screen and set the terminal's title, were it printed raw.
TEST(ProgramMessages, ShowControlCharactersInNamesEscaped) {
  const TempDir work;
  const std::string name = "e\x1b[2J\x1b]0;PWNED\ax";
  // The expected form: the escape character as octal \033 and the bell as \a, with the printable
  // characters around them unchanged.
  const std::string escaped = "e\\033[2J\\033]0;PWNED\\ax";
  // Just the .pix file is made. The .trv, .txt and .journal names belong to no file, so they come
  // back in the programs' error messages.
  testing::writeFile(work.path() / (name + ".pix"), std::string(10, '\1'));
  const struct {
    std::vector<std::string> argv;
    std::string shown;
  } cases[] = {
      {{TREVOLA_CONVERT, "--info", name + ".pix"}, escaped + ".pix\n"},
      {{TREVOLA_CONVERT, "--info", name + ".trv"}, "trevola-convert: " + escaped + ".trv: "},
      {{TREVOLA_CONVERT, name + ".pix", "-o", name + ".gif"}, "'" + escaped + ".gif'"},
      {{TREVOLA_PLAY, name + ".txt"}, "cannot read script '" + escaped + ".txt'"},
      {{TREVOLA_PLAY, "--journal", name + ".journal"}, "trevola-play: " + escaped + ".journal: "},
      {{TREVOLA_WINDOW, "--resume=" + name + ".journal"},
       "trevola: cannot resume " + escaped + ".journal: "},
  };
  // The commands are built from argument lists here, so the display variables are removed as in
  // withoutDisplay; otherwise the last case could depend on the desktop the test runs on.
  for (const auto& c : cases) {
    testing::Command command(c.argv);
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
      command.withoutEnvironment(variable);
    }
    const Output ran = command.in(work.path()).run();
    // The name may come out on either stream, on standard output for --info and in errors
    // elsewhere, so both are searched together.
    const std::string printed = ran.out + ran.errors;
    EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
    // Finding the escaped name is not enough, since the raw one could be printed as well: no
    // escape or bell character may appear anywhere.
    EXPECT_EQ(printed.find_first_of("\x1b\a"), std::string::npos) << printed;
  }
}

}  // namespace
}  // namespace trevola
