// The option table: how arguments are parsed, what bad usage says, and the
// usage written from the table.

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "trevola_version.h"

namespace trevola::cli {
namespace {

// What a small command with one option of each kind was given.
struct Received {
  bool flag = false;
  std::optional<std::string> value;
  // Unset means the option was not given; an empty string means it was given with no value, which
  // is how --resume alone is told from no --resume.
  std::optional<std::string> optional;
  std::vector<std::string> operands;
};

// The setters write into `given` when the command is parsed, so `given` must outlive the command,
// and a test that parses twice with one Received sees what both parses left.
Command sample(Received& given, bool withOperands = true) {
  Command command{
      .name = "sample",
      .operands = "[FILE]...",
      .about = "Does nothing.\n",
      .options =
          {
              {"--flag", Takes::kNothing, "", "a flag", setFlag(given.flag)},
              {"--value", Takes::kValue, "N", "a value", setText(given.value)},
              {"--resume", Takes::kOptionalValue, "FILE", "an optional value\nover two lines",
               setText(given.optional)},
          },
      .environment = {{"SAMPLE_LOG=FILE", "a log"}},
      .epilogue = "The end.\n",
      .operand = nullptr,
  };
  // Left null, the handler makes parse refuse operands as unexpected arguments, which one test
  // below relies on.
  if (withOperands) {
    command.operand = [&given](std::string_view operand) {
      // The returned text is the refusal that parse prints after "sample: "; an empty string means
      // the operand was taken.
      if (operand == "bad") return std::string("refused 'bad'");
      given.operands.emplace_back(operand);
      return std::string();
    };
  }
  return command;
}

// What one parse did: no status means the command should go on and run, while a status is the one
// to exit with at once, 0 after --help or --version.
struct Parsed {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Parsed parseArgs(const Command& command, const std::vector<std::string_view>& args) {
  std::ostringstream out;
  std::ostringstream err;
  Parsed parsed;
  parsed.status = parse(command, args, out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

// With no newline find gives npos, and substr then returns the whole text.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

struct GoodCase {
  std::vector<std::string_view> args;
  bool flag;
  std::optional<std::string> value;
  std::optional<std::string> optional;
  std::vector<std::string> operands;
};

// Shared by the two case types below; the brackets keep an empty argument visible.
void PrintTo(const std::vector<std::string_view>& args, std::ostream* os) {
  for (std::string_view arg : args) *os << "[" << arg << "]";
}

// GoogleTest finds this by argument-dependent lookup and shows the arguments instead of the raw
// bytes of the case.
void PrintTo(const GoodCase& c, std::ostream* os) {
  PrintTo(c.args, os);
}

class CommandLineTakes : public ::testing::TestWithParam<GoodCase> {};

TEST_P(CommandLineTakes, EveryArgumentWhereItBelongs) {
  const GoodCase& c = GetParam();
  Received given;
  const Parsed parsed = parseArgs(sample(given), c.args);
  EXPECT_EQ(parsed.status, std::nullopt) << parsed.err;
  // Joining the two streams checks with one comparison that a good command line prints nothing on
  // either.
  EXPECT_EQ(parsed.out + parsed.err, "");
  EXPECT_EQ(given.flag, c.flag);
  EXPECT_EQ(given.value, c.value);
  EXPECT_EQ(given.optional, c.optional);
  EXPECT_EQ(given.operands, c.operands);
}

// A required value is the next argument even when it starts with a dash, so "--value -5" gives
// "-5". The split is at the first equals sign, so "--value=x=y" gives "x=y". A lone "-" is an
// operand, and so is whatever follows "--".
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineTakes,
    ::testing::Values(
        GoodCase{{}, false, std::nullopt, std::nullopt, {}},
        GoodCase{{"a", "--flag", "b"}, true, std::nullopt, std::nullopt, {"a", "b"}},
        GoodCase{{"--value", "-5"}, false, "-5", std::nullopt, {}},
        GoodCase{{"--value=x=y", "-"}, false, "x=y", std::nullopt, {"-"}},
        // An optional value is the next argument unless that is an option.
        GoodCase{{"--resume", "old"}, false, std::nullopt, "old", {}},
        GoodCase{{"--resume", "--flag"}, true, std::nullopt, "", {}},
        GoodCase{{"--resume"}, false, std::nullopt, "", {}},
        GoodCase{{"--resume="}, false, std::nullopt, "", {}},
        GoodCase{{"--", "--flag", "-"}, false, std::nullopt, std::nullopt, {"--flag", "-"}}));

struct BadCase {
  std::vector<std::string_view> args;
  std::string message;
};

void PrintTo(const BadCase& c, std::ostream* os) {
  PrintTo(c.args, os);
}

class CommandLineRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommandLineRefuses, WithOneLineAndWhereTheHelpIsOnStandardError) {
  Received given;
  const Command command = sample(given);
  const Parsed parsed = parseArgs(command, GetParam().args);
  EXPECT_EQ(parsed.status, kExitBadUsage);
  EXPECT_EQ(parsed.out, "");
  EXPECT_EQ(parsed.err,
            "sample: " + GetParam().message + "\nTry 'sample --help' for more information.\n");
}

// Shortened names such as --fla are not completed, and two spellings of one option count together,
// so -h with --help is a repeat.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineRefuses,
    ::testing::Values(
        BadCase{{"--frob"}, "unknown option '--frob'"}, BadCase{{"-x"}, "unknown option '-x'"},
        BadCase{{"--fla"}, "unknown option '--fla'"}, BadCase{{"--value"}, "--value needs a value"},
        BadCase{{"--flag=1"}, "--flag takes no value"}, BadCase{{"a", "bad"}, "refused 'bad'"},
        BadCase{{"--flag", "--flag"}, "--flag may be given once"},
        BadCase{{"--value=1", "--value", "2"}, "--value may be given once"},
        BadCase{{"-h", "--help"}, "--help may be given once"},
        // An argument quoted in the message cannot break its line.
        BadCase{{"--a\nb\x1b[2J\t"}, "unknown option '--a\\nb\\033[2J\\t'"},
        // Bad usage wins over --help.
        BadCase{{"--help", "--frob"}, "unknown option '--frob'"}));

TEST(CommandLine, OperandsAreRefusedWhereTheCommandTakesNone) {
  Received given;
  const Parsed parsed = parseArgs(sample(given, false), {"--flag", "file"});
  EXPECT_EQ(parsed.status, kExitBadUsage);
  EXPECT_EQ(firstLine(parsed.err), "sample: unexpected argument 'file'");
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndEndTheRun) {
  Received given;
  const Command command = sample(given);
  for (std::string_view help : {"-h", "--help"}) {
    const Parsed parsed = parseArgs(command, {"--flag", help});
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.out, usage(command));
    EXPECT_EQ(parsed.err, "");
  }
  const Parsed version = parseArgs(command, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "sample " + std::string(kVersion) + "\n");
}

// The widest names, "--resume [FILE]" and "SAMPLE_LOG=FILE", have 15 characters: two spaces before
// and three after put the help at column 20, where a second help line starts too.
TEST(CommandLine, UsageListsEveryOptionAndVariableInItsColumn) {
  Received given;
  EXPECT_EQ(usage(sample(given)),
            "usage: sample [OPTION]... [FILE]...\n"
            "Does nothing.\n"
            "  -h, --help        this text\n"
            "  --version         the version number\n"
            "  --flag            a flag\n"
            "  --value N         a value\n"
            "  --resume [FILE]   an optional value\n"
            "                    over two lines\n"
            "Environment:\n"
            "  SAMPLE_LOG=FILE   a log\n"
            "The end.\n");
}

// This name has 18 characters, so with its indent of two it reaches column 20 and leaves no gap
// before the help. The entry with empty help ends right after its name, with no trailing spaces.
TEST(CommandLine, ALongNamePutsItsHelpOnTheNextLine) {
  const Command command{.name = "c",
                        .operands = "",
                        .about = "",
                        .options = {},
                        .environment = {{"A_VERY_LONG_NAME=X", "help"}, {"B", ""}},
                        .epilogue = "",
                        .operand = nullptr};
  const std::string text = usage(command);
  EXPECT_NE(text.find("  A_VERY_LONG_NAME=X\n                    help\n  B\n"), std::string::npos)
      << text;
}

TEST(SessionTime, MillisecondsOrMinutesAndSeconds) {
  // Expected values are microseconds. A bare number is milliseconds, so 1500 gives 1'500'000. With
  // a colon it is minutes and seconds, with a decimal fraction: "0:05.5" is five and a half
  // seconds, and "90:59.001" is 5459 seconds and one millisecond.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"0", 0},
      {"1500", 1'500'000},
      {"1:05", 65'000'000},
      {"0:05.5", 5'500'000},
      {"12:00.250", 720'250'000},
      {"90:59.001", 5'459'001'000},
      {"", std::nullopt},
      {"1:60", std::nullopt},   // seconds run to 59
      {"1:5:3", std::nullopt},  // no hours
      {"-1", std::nullopt},
      {"1e16", std::nullopt},
      {"1:05.1234", std::nullopt},
      {"1:", std::nullopt},
      {":05", std::nullopt},
      {"9999999999999", std::nullopt},  // past any session, and no overflow
  };
  for (const auto& [text, micros] : cases) EXPECT_EQ(parseSessionTime(text), micros) << text;
}

TEST(WholeNumber, TheWholeTextWithinTheRange) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"1", 1},
      {"16", 16},
      {"0", std::nullopt},
      {"17", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1e1", std::nullopt},
      {"2.5", std::nullopt},
      {"0x10", std::nullopt},
      {"", std::nullopt},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},  // past int64
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(parseWhole(text, 1, 16), number) << text;
}

TEST(WholeNumber, ARefusalNamesTheRange) {
  int number = 7;
  // The setter keeps a reference to `number` and writes it only once the text has passed, so the 7
  // survives the refusal of 17 and 16, the top of the range, replaces it.
  const Take take = setWhole("--scale", 1, 16, number);
  EXPECT_EQ(take("17"), "--scale takes a number from 1 to 16, not '17'");
  EXPECT_EQ(number, 7);
  EXPECT_EQ(take("16"), "");
  EXPECT_EQ(number, 16);
}

// The options as a whole are checked once each one has been taken, and only
// when the run goes on.
TEST(CommandLine, TheCheckOfTheWholeRefusesAsBadUsage) {
  Received received;
  cli::Given given;
  int checks = 0;
  const auto check = [&] {
    ++checks;
    return received.flag && received.value ? std::string("--flag is not for --value")
                                           : std::string();
  };
  struct Case {
    std::vector<std::string_view> args;
    std::optional<int> status;
    std::string firstError;
    int checks;
  };
  // --help ends the run with status 0 before the check is called, although the flag and value
  // beside it would fail that check. An unknown option ends it earlier as well, so both rows
  // expect no calls.
  for (const Case& c :
       {Case{{"--flag"}, std::nullopt, "", 1},
        Case{{"--flag", "--value=1"}, kExitBadUsage, "sample: --flag is not for --value", 1},
        Case{{"--flag", "--value=1", "--help"}, 0, "", 0},
        Case{{"--frob", "--value=1"}, kExitBadUsage, "sample: unknown option '--frob'", 0}}) {
    // Without the reset the check would also judge options left from the case before. `given`
    // needs none, since parse starts it afresh, as the next test shows.
    received = {};
    checks = 0;
    std::ostringstream out, err;
    EXPECT_EQ(parse(sample(received), c.args, out, err, given, check), c.status) << c.args[0];
    EXPECT_EQ(firstLine(err.str()), c.firstError);
    EXPECT_EQ(checks, c.checks);
  }
}

TEST(CommandLine, TheGivenOptionsAreKeptByName) {
  Received received;
  std::ostringstream out, err;
  // The stale entry must be gone after the parse, or the comparison below fails.
  cli::Given given{"stale"};
  EXPECT_EQ(parse(sample(received), {"--value=3", "--flag", "file"}, out, err, given),
            std::nullopt);
  // Names are kept without their values, and the operand is not among them. firstGiven goes by the
  // order of the list it is asked about: --resume was not given, so --value is the answer.
  EXPECT_EQ(given, (cli::Given{"--flag", "--value"}));
  EXPECT_EQ(firstGiven(given, {"--resume", "--value", "--flag"}), "--value");
  EXPECT_EQ(firstGiven(given, {"--resume"}), "");
}

TEST(CommandLine, AnOptionWithNoNameIsAHeadingInTheUsage) {
  const Command command{.name = "c",
                        .operands = "",
                        .about = "",
                        .options = {{"", Takes::kNothing, "", "Reading:", nullptr}},
                        .environment = {},
                        .epilogue = "",
                        .operand = nullptr};
  EXPECT_NE(usage(command).find("\nReading:\n"), std::string::npos) << usage(command);
}

}  // namespace
}  // namespace trevola::cli
