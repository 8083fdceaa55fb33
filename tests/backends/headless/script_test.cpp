// The play-script language and the headless runner that feeds it to a program
// on virtual time.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "backends/headless/headless.h"
#include "machine/machine.h"

namespace trevola::backends {
namespace {

// What one keyboard poll or mouse read costs in virtual time. A program that loops on a service
// notices an event only at its next call, so the upper bounds of the timing tests allow a few of
// these.
constexpr machine::Micros kPoll = machine::cost::kServiceCall + machine::cost::kKeyboardPoll;
constexpr machine::Micros kRead = machine::cost::kServiceCall + machine::cost::kMouseRead;
// The runner's timing, as the script language documents it.
constexpr machine::Micros kSettle = 5'000;
// How long a step waits for the program to take its input before the script moves on regardless.
constexpr machine::Micros kGiveUp = 10'000'000;
// How long the run goes on once the last step is over.
constexpr machine::Micros kRunOut = 100'000;

// Key bytes shown printable: "\x00H" for Up, "\x20" for a space.
std::string shown(const std::string& key, unsigned char lowestPlain = 0x21) {
  std::string out;
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    // The default of 0x21 escapes the space too, so a space key cannot be mistaken for an empty
    // one. The PrintTo functions pass ' ' instead to keep script lines readable.
    if (u >= lowestPlain && u < 0x7F) {
      out += c;
    } else {
      char hex[8];
      // The unsigned u keeps a byte such as 0x85 at two digits; a negative char would be widened
      // and print as ffffff85.
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out;
}

// Flattens a step to text, so that whole scripts compare as string vectors and a mismatch is
// readable. The suffix "typed" keeps the flag visible: "key q" gives "key q typed", while the
// named "key space" gives "key \x20" without it. A step of none of the kinds tested for is
// described as a probe.
std::string describe(const ScriptStep& step) {
  if (const auto* key = std::get_if<KeyStep>(&step)) {
    return "key " + shown(key->key) + (key->typed ? " typed" : "");
  }
  if (std::holds_alternative<CapsStep>(step)) return "caps";
  if (const auto* move = std::get_if<MoveStep>(&step)) {
    return "move " + std::to_string(move->x) + " " + std::to_string(move->y);
  }
  if (const auto* buttons = std::get_if<ButtonsStep>(&step)) {
    return "buttons " + std::to_string(buttons->buttons);
  }
  if (const auto* wait = std::get_if<WaitStep>(&step))
    return "wait " + std::to_string(wait->micros);
  return "probe";
}

std::vector<std::string> describeAll(const std::vector<ScriptStep>& steps) {
  std::vector<std::string> out;
  for (const auto& step : steps) out.push_back(describe(step));
  return out;
}

// A script that does not parse is recorded as a failure with its line, but the test goes on with
// whatever steps were left in the vector.
std::vector<ScriptStep> parsed(const std::string& text) {
  std::istringstream in(text);
  std::vector<ScriptStep> steps;
  ScriptError error;
  EXPECT_TRUE(parseScript(in, steps, error)) << "line " << error.line << ": " << error.message;
  return steps;
}

// ---------------------------------------------------------------- parser

struct LineCase {
  std::string line;
  std::vector<std::string> steps;
};

// GoogleTest finds this overload through the argument's namespace and shows the parameter with it;
// a trailing \r comes out escaped and so stays visible.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << '"' << shown(c.line, ' ') << '"';
}

class ValidLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ValidLine, GivesItsSteps) {
  std::vector<ScriptStep> steps;
  // ASSERT_TRUE leaves the test when the line is refused, so the steps are compared only after a
  // successful parse.
  std::string error;
  ASSERT_TRUE(parseScriptLine(GetParam().line, steps, error)) << error;
  EXPECT_EQ(describeAll(steps), GetParam().steps);
}

// After "type" exactly one blank or tab is the separator: in "type  x" the second space is typed,
// and a # is text. "key" ignores blanks around its name, and a final \r is dropped in both. Waits
// are written in milliseconds and kept in microseconds, so 250 becomes 250000. The codes of f1 to
// f10 run from 0x3b, shown as ;, to 0x44, shown as D, but f11 and f12 jump to 0x85 and 0x86.
INSTANTIATE_TEST_SUITE_P(
    Script, ValidLine,
    ::testing::Values(
        // Typing, where the case of a letter is decided when it is typed.
        LineCase{"type Hi!", {"key H typed", "key i typed", "key ! typed"}},
        LineCase{"type a b", {"key a typed", "key \\x20 typed", "key b typed"}},
        LineCase{"type  x", {"key \\x20 typed", "key x typed"}},
        LineCase{"type\tab c", {"key a typed", "key b typed", "key \\x20 typed", "key c typed"}},
        LineCase{"  type #1", {"key # typed", "key 1 typed"}},
        LineCase{"type ok\r", {"key o typed", "key k typed"}}, LineCase{"key q", {"key q typed"}},
        LineCase{"key Q", {"key Q typed"}}, LineCase{"key #", {"key # typed"}},
        LineCase{"   key   q  \r", {"key q typed"}},
        // Named keys, as the BIOS buffer holds them.
        LineCase{"key space", {"key \\x20"}}, LineCase{"key enter", {"key \\x0d"}},
        LineCase{"key esc", {"key \\x1b"}}, LineCase{"key tab", {"key \\x09"}},
        LineCase{"key backspace", {"key \\x08"}}, LineCase{"key up", {"key \\x00H"}},
        LineCase{"key down", {"key \\x00P"}}, LineCase{"key left", {"key \\x00K"}},
        LineCase{"key right", {"key \\x00M"}}, LineCase{"key home", {"key \\x00G"}},
        LineCase{"key end", {"key \\x00O"}}, LineCase{"key pgup", {"key \\x00I"}},
        LineCase{"key pgdn", {"key \\x00Q"}}, LineCase{"key ins", {"key \\x00R"}},
        LineCase{"key del", {"key \\x00S"}}, LineCase{"key f1", {"key \\x00;"}},
        LineCase{"key f10", {"key \\x00D"}}, LineCase{"key f11", {"key \\x00\\x85"}},
        LineCase{"key f12", {"key \\x00\\x86"}},
        // The mouse: a screen pixel, buttons, and a click as three steps.
        LineCase{"caps", {"caps"}}, LineCase{"move 0 0", {"move 0 0"}},
        LineCase{"move 319 199", {"move 319 199"}}, LineCase{"press left", {"buttons 1"}},
        LineCase{"press right", {"buttons 2"}}, LineCase{"press both", {"buttons 3"}},
        LineCase{"release", {"buttons 0"}},
        LineCase{"click left 10 20", {"move 10 20", "buttons 1", "buttons 0"}},
        LineCase{"click right 319 0", {"move 319 0", "buttons 2", "buttons 0"}},
        LineCase{"wait 0", {"wait 0"}}, LineCase{"wait 250", {"wait 250000"}},
        // Nothing at all.
        LineCase{"", {}}, LineCase{"   \t", {}}, LineCase{"\r", {}}, LineCase{"# key q", {}},
        LineCase{"  #indented", {}}));

struct BadLineCase {
  std::string line;
  // The test searches the message for this text, so a case may give only its beginning, such as
  // "move needs X".
  std::string error;
};

void PrintTo(const BadLineCase& c, std::ostream* os) {
  *os << '"' << shown(c.line, ' ') << '"';
}

class InvalidLine : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(InvalidLine, NamesTheProblem) {
  std::vector<ScriptStep> steps;
  std::string error;
  EXPECT_FALSE(parseScriptLine(GetParam().line, steps, error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << "error was: " << error;
}

// Several cases sit just outside the valid range: 320 and 200 are one past the last column and
// row, f0 and f13 lie on either side of f1..f12. "f01" is refused although its number would be in
// range, and "click both" although "press both" is valid. "type " holds nothing but its separator,
// so it has no text.
INSTANTIATE_TEST_SUITE_P(
    Script, InvalidLine,
    ::testing::Values(
        BadLineCase{"key foo", "unknown key name 'foo'"},
        BadLineCase{"key f0", "unknown key name 'f0'"},
        BadLineCase{"key f13", "unknown key name 'f13'"},
        BadLineCase{"key f01", "unknown key name 'f01'"},
        BadLineCase{"key", "key needs one key name"},
        BadLineCase{"key a b", "key needs one key name"}, BadLineCase{"type", "type needs text"},
        BadLineCase{"type ", "type needs text"}, BadLineCase{"caps lock", "caps takes nothing"},
        BadLineCase{"move 320 0", "move needs X 0..319 and Y 0..199"},
        BadLineCase{"move 0 200", "move needs X 0..319 and Y 0..199"},
        BadLineCase{"move -1 0", "move needs X"}, BadLineCase{"move 1", "move needs X"},
        BadLineCase{"move 1 2 3", "move needs X"}, BadLineCase{"move 1.5 2", "move needs X"},
        BadLineCase{"move x y", "move needs X"},
        BadLineCase{"press", "press needs left, right or both"},
        BadLineCase{"press middle", "press needs left, right or both"},
        BadLineCase{"release left", "release takes nothing"},
        BadLineCase{"click both 1 2", "click needs left or right"},
        BadLineCase{"click left 1", "click needs left or right, X and Y"},
        BadLineCase{"click left 400 2", "click needs X 0..319 and Y 0..199"},
        BadLineCase{"wait", "wait needs milliseconds"},
        BadLineCase{"wait -1", "wait needs milliseconds"},
        BadLineCase{"wait 1.5", "wait needs milliseconds"},
        BadLineCase{"wait 99999999999", "wait needs milliseconds"},
        BadLineCase{"jump 1 2", "unknown line 'jump 1 2'"}));

// The bad line is the fifth only if the comment, the empty line and the line of blanks are
// counted. "key bar" is wrong as well, but the first error is the one reported.
TEST(ScriptParse, ErrorLineCountsBlankAndCommentLines) {
  std::istringstream in("# a comment\n\nkey q\n   \nkey foo\nkey bar\n");
  std::vector<ScriptStep> steps;
  ScriptError error;
  EXPECT_FALSE(parseScript(in, steps, error));
  EXPECT_EQ(error.line, 5);
  EXPECT_EQ(error.message, "unknown key name 'foo'");
}

// Split at the newline, a CRLF line still ends in \r, and the empty one consists of it alone.
// Neither may become a step or an error, and "wait 3" must count although no newline follows it.
TEST(ScriptParse, KeepsTheOrderOfLinesAndReadsCrLfAndALastLineWithoutNewline) {
  EXPECT_EQ(describeAll(parsed("move 1 2\r\n# x\r\npress left\r\n\r\nwait 3")),
            (std::vector<std::string>{"move 1 2", "buttons 1", "wait 3000"}));
}

// ---------------------------------------------------------------- runner

struct RunResult {
  int code = 0;
  // The machine's virtual clock after the run. The tests start with a new machine, so it can be
  // compared with the runner's delays directly.
  machine::Micros end = 0;
};

// The backend lives only for this call, while the machine belongs to the caller, who can still ask
// it about waiting keys or a failure afterwards.
RunResult runScript(machine::Machine& machine, const std::string& text,
                    const std::function<int(machine::Machine&)>& program) {
  HeadlessBackend backend(parsed(text));
  RunResult run;
  run.code = runHeadless(machine, backend, program);
  run.end = machine.now();
  return run;
}

// Polls the keyboard for ever, noting each key and when it came out.
struct KeyLog {
  // The time is read after the poll has returned, so it includes the cost of that poll.
  std::vector<std::pair<machine::Micros, std::string>> keys;
  // The closure holds this, so the log must outlive the run. The loop never ends by itself: the
  // runner has to stop it from within a service call. The return after it is what makes the
  // lambda's result type int.
  std::function<int(machine::Machine&)> program() {
    return [this](machine::Machine& m) {
      for (;;) {
        std::string key = m.pollKeyboard();
        if (!key.empty()) keys.emplace_back(m.now(), key);
      }
      return 0;
    };
  }
  std::string typed() const {
    std::string out;
    for (const auto& entry : keys) out += entry.second;
    return out;
  }
};

TEST(HeadlessRun, NextKeyComesFiveMsAfterTheProgramTookTheLast) {
  machine::Machine machine;
  KeyLog log;
  const RunResult run = runScript(machine, "key a\nkey b\n", log.program());
  ASSERT_EQ(log.typed(), "ab");
  // The lower bound shows that the pause counts from the moment "a" was taken. A key that falls
  // due between two polls comes out at a later one, hence the slack of two polls above it.
  const machine::Micros gap = log.keys[1].first - log.keys[0].first;
  EXPECT_GE(gap, kSettle);
  EXPECT_LE(gap, kSettle + 2 * kPoll);
  EXPECT_EQ(run.code, 0);
}

TEST(HeadlessRun, InputWaitsWhileTheProgramDoesNotTakeTheKey) {
  machine::Machine machine;
  const RunResult run = runScript(machine, "key a\nmove 100 50\n", [](machine::Machine& m) {
    // Three seconds of mouse reads: the key's step is not over, so no move yet.
    while (m.now() < 3'000'000) {
      // The horizontal position is 0 until the script moves the mouse, so any other value means
      // that the move did not wait for the key.
      if (m.mouse(3).horizontal != 0) return 1;
    }
    // Polls until "a" comes out and gives the time just after, from which the pause before the
    // move is measured.
    const machine::Micros taken = [&] {
      while (m.pollKeyboard() != "a") {
      }
      return m.now();
    }();
    while (m.mouse(3).horizontal != 200) {
    }
    const machine::Micros gap = m.now() - taken;
    // The codes tell the outcomes apart: 1 for a move that came too early, 2 for a wrong pause, 7
    // for success. A run stopped by the runner would give 0, so it cannot pass for a success.
    return gap >= kSettle && gap <= kSettle + 2 * kRead ? 7 : 2;
  });
  EXPECT_EQ(run.code, 7);
}

TEST(HeadlessRun, GivesUpWaitingForAnUnreadDeviceAfterTenSeconds) {
  machine::Machine machine;
  machine::Micros movedAt = 0;
  runScript(machine, "key a\nmove 10 20\n", [&](machine::Machine& m) {
    // Only the mouse is read here, so the key stays untaken and its step can end only by the time
    // limit.
    while (m.mouse(3).horizontal != 20) {
    }
    movedAt = m.now();
    return 0;
  });
  // The limit for the unread key and then the usual pause: 10,000,000 + 5,000 = 10,005,000
  // microseconds.
  const machine::Micros due = kGiveUp + kSettle;
  EXPECT_GE(movedAt, due);
  EXPECT_LE(movedAt, due + 4 * kRead);
  // Giving up does not withdraw the key, which still lies in the keyboard buffer.
  EXPECT_EQ(machine.keysWaiting(), 1u);
}

TEST(HeadlessRun, MouseStepWaitsForAPositionReadNotShowOrHide) {
  machine::Machine machine;
  const RunResult run = runScript(machine, "move 10 20\nkey a\n", [](machine::Machine& m) {
    // One second is well below the ten after which the runner gives up, so a key in this loop
    // would mean that a show or hide call had counted as the read.
    while (m.now() < 1'000'000) {
      m.mouse(1);
      m.mouse(2);
      if (!m.pollKeyboard().empty()) return 1;
    }
    // This read completes the move step, which lets the key follow; 7 is returned only once it has
    // arrived.
    m.mouse(3);
    while (m.pollKeyboard() != "a") {
    }
    return 7;
  });
  EXPECT_EQ(run.code, 7);
}

struct MouseCase {
  std::string script;
  std::vector<std::tuple<int, int, int>> states;  // horizontal, vertical, buttons
};

void PrintTo(const MouseCase& c, std::ostream* os) {
  *os << '"' << shown(c.script, ' ') << '"';
}

class MouseSteps : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseSteps, EachStateIsSeenByTheProgramInTurn) {
  machine::Machine machine;
  std::vector<std::tuple<int, int, int>> seen;
  runScript(machine, GetParam().script, [&](machine::Machine& m) {
    for (;;) {
      const machine::MouseState s = m.mouse(3);
      const std::tuple<int, int, int> state{s.horizontal, s.vertical, s.buttons};
      // Equal reads in a row are dropped, so the list holds changes only and does not depend on
      // how many reads fit into one step.
      if (seen.empty() || seen.back() != state) seen.push_back(state);
    }
    return 0;
  });
  EXPECT_EQ(seen, GetParam().states);
}

// No list begins with the resting state 0, 0, 0, since the first step is already in force at the
// first read. A click shows as three states: moved, pressed and released at the same place. A held
// button stays set through the moves that follow it.
INSTANTIATE_TEST_SUITE_P(
    Script, MouseSteps,
    ::testing::Values(
        MouseCase{"click left 10 20\nclick right 5 6\n",
                  {{20, 20, 0}, {20, 20, 1}, {20, 20, 0}, {10, 6, 0}, {10, 6, 2}, {10, 6, 0}}},
        MouseCase{"press both\nmove 7 8\nmove 319 199\nrelease\n",
                  {{0, 0, 3}, {14, 8, 3}, {638, 199, 3}, {638, 199, 0}}},
        // Script positions are screen pixels; the driver counts two to a pixel.
        MouseCase{"move 1 1\nmove 159 100\nmove 0 0\n", {{2, 1, 0}, {318, 100, 0}, {0, 0, 0}}}));

TEST(HeadlessRun, WaitLetsTimePassWithNoInput) {
  machine::Machine machine;
  KeyLog log;
  runScript(machine, "key a\nwait 250\nkey b\n", log.program());
  ASSERT_EQ(log.typed(), "ab");
  const machine::Micros gap = log.keys[1].first - log.keys[0].first;
  // The pause after "a" comes first and the wait is added to it: 5,000 + 250,000 = 255,000
  // microseconds.
  const machine::Micros due = kSettle + 250'000;
  EXPECT_GE(gap, due);
  EXPECT_LE(gap, due + 2 * kPoll);
}

TEST(HeadlessRun, StopsAHundredMsAfterTheLastStepWithExitZero) {
  machine::Machine machine;
  KeyLog log;
  const RunResult run = runScript(machine, "key a\n", log.program());
  ASSERT_EQ(log.typed(), "a");
  // The last step is over only after its own pause, so the run ends 105 ms after the key was
  // taken.
  const machine::Micros due = log.keys[0].first + kSettle + kRunOut;
  EXPECT_GE(run.end, due);
  EXPECT_LE(run.end, due + 2 * kPoll);
  EXPECT_EQ(run.code, 0);

  machine::Machine idle;
  // The temporary KeyLog lives until the end of this full expression, so the this held by its
  // program stays valid for the whole run. Without steps there is no pause either, and the 100 ms
  // count from the start.
  const RunResult empty = runScript(idle, "# nothing\n", KeyLog{}.program());
  EXPECT_GE(empty.end, kRunOut);
  EXPECT_LE(empty.end, kRunOut + 2 * kPoll);
  EXPECT_EQ(empty.code, 0);
}

TEST(HeadlessRun, ProgramThatEndsItselfGivesItsOwnExitCode) {
  machine::Machine machine;
  EXPECT_EQ(runScript(machine, "key q\n",
                      [](machine::Machine& m) {
                        while (m.pollKeyboard() != "q") {
                        }
                        return 5;
                      })
                .code,
            5);
  machine::Machine ending;
  // endProgram gives exit code 0 whatever is left of the script. The lambda has no return to
  // deduce a type from, so it names int itself.
  EXPECT_EQ(
      runScript(ending, "key a\nkey b\n", [](machine::Machine& m) -> int { m.endProgram(); }).code,
      0);
}

TEST(HeadlessRun, FailureScreenEndsWithExitOneWhetherAKeyLeavesItOrTheScriptRunsOut) {
  // With the empty script no key leaves the failure screen and the run is stopped from outside;
  // with "key x" a key does. The code must be 1 in both cases, not the 0 of other runs that are
  // stopped.
  for (const char* text : {"", "key x\n"}) {
    machine::Machine machine;
    const RunResult run =
        runScript(machine, text, [](machine::Machine& m) -> int { m.fail("Overflow", "testing"); });
    EXPECT_EQ(run.code, 1) << "script: " << text;
    EXPECT_TRUE(machine.failed());
  }
}

class CaseOfTypedLetters : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(CaseOfTypedLetters, FollowsShiftAndCapsLock) {
  machine::Machine machine;
  KeyLog log;
  runScript(machine, GetParam().first, log.program());
  EXPECT_EQ(log.typed(), GetParam().second);
}

// Caps Lock swaps the case of letters only, so "aB1!" comes out as "Ab1!", and a second "caps"
// turns it off again. The same holds for letters sent with "key" and with "type".
INSTANTIATE_TEST_SUITE_P(
    Script, CaseOfTypedLetters,
    ::testing::Values(std::pair<std::string, std::string>{"key a\nkey A\n", "aA"},
                      std::pair<std::string, std::string>{"caps\nkey a\nkey A\n", "Aa"},
                      std::pair<std::string, std::string>{"caps\ntype aB1!\n", "Ab1!"},
                      std::pair<std::string, std::string>{"caps\ncaps\ntype aB\n", "aB"},
                      std::pair<std::string, std::string>{"key space\nkey enter\n", " \r"}));

TEST(HeadlessRun, ProbeRunsBetweenTheStepsAroundIt) {
  machine::Machine machine;
  std::vector<ScriptStep> steps = parsed("key a\n");
  // Neither count can reach 99 in this script, so a probe that never ran fails the checks below.
  std::uint64_t removed = 99;
  std::size_t waiting = 99;
  // The probe writes to locals by reference, which is valid because they outlive the run. It has
  // to run after "a" was taken and before "b" is sent: one key removed, none waiting.
  steps.push_back(ProbeStep{[&](machine::Machine& m) {
    removed = m.keysRemoved();
    waiting = m.keysWaiting();
  }});
  // The loop keeps the temporary vector alive until it ends, so its steps can be moved out one by
  // one.
  for (auto& step : parsed("key b\n")) steps.push_back(std::move(step));
  HeadlessBackend backend(std::move(steps));
  KeyLog log;
  runHeadless(machine, backend, log.program());
  EXPECT_EQ(removed, 1u);
  EXPECT_EQ(waiting, 0u);
  EXPECT_EQ(log.typed(), "ab");
}

TEST(HeadlessRun, SeedIsTheSecondsSinceMidnightTheProgramReads) {
  machine::Machine machine;
  HeadlessBackend backend({}, 40000.5);
  double seen = 0;
  runHeadless(machine, backend, [&](machine::Machine& m) {
    seen = m.timer();
    return 0;
  });
  // 40000.5 has an exact binary form, so the comparison needs no tolerance, and the half shows
  // that the fraction is kept.
  EXPECT_EQ(seen, 40000.5);
}

TEST(HeadlessRun, MachineIsDetachedWhenTheProgramThrows) {
  machine::Machine machine;
  {
    // The block ends the backend's life before the machine is polled again, so the machine must
    // have let go of it by then.
    HeadlessBackend backend(parsed("key a\n"));
    EXPECT_THROW(runHeadless(machine, backend,
                             [](machine::Machine&) -> int { throw std::runtime_error("broken"); }),
                 std::runtime_error);
  }
  // Still attached, the first service would push the script's key.
  machine.pollKeyboard();
  // A key pushed during the poll above would come out here or still be waiting, and the two checks
  // rule out both.
  EXPECT_EQ(machine.pollKeyboard(), "");
  EXPECT_EQ(machine.keysWaiting(), 0u);
}

}  // namespace
}  // namespace trevola::backends
