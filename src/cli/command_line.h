#pragma once
// The command lines of TREVOLA's programs. A command is a table of options,
// each one line with its name, its value, its help and what it sets; the same
// table parses the arguments and writes the usage. Every command gets
// -h/--help and --version; bad usage is one line and a pointer to --help on
// standard error and exit status 2; each option may be given once.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace trevola::cli {

inline constexpr int kExitBadUsage = 2;
inline constexpr int kExitFailed = 1;

// What an option takes after its name: nothing, a value (the next argument or
// after '='), or an optional value (after '=', or the next argument unless
// that starts with '-').
enum class Takes { kNothing, kValue, kOptionalValue };

// Keeps an option's value (none for kNothing, or an optional value left out);
// returns the message for a bad value, empty when it is taken.
using Take = std::function<std::string(std::optional<std::string_view> value)>;

// Keeps an operand; returns the message when it is refused.
using TakeOperand = std::function<std::string(std::string_view operand)>;

// An option with no name is a heading in the usage, its help the heading's text.
struct Option {
  std::string_view name;  // "--seed"
  Takes takes;
  std::string_view valueName;  // "N", shown after the name; empty for kNothing
  std::string_view help;       // '\n' starts a further line of help
  Take take;
};

// An environment variable the command reads, for the usage.
struct Variable {
  std::string_view name;  // with its values, "TREVOLA_LATENCY_LOG=FILE"
  std::string_view help;  // '\n' starts a further line of help
};

struct Command {
  std::string_view name;      // "trevola-play"
  std::string_view operands;  // "[SCRIPT]" in the usage line; empty for none
  std::string_view about;     // lines under the usage line
  std::vector<Option> options;
  std::vector<Variable> environment;
  std::string_view epilogue;  // the last lines of the usage, such as the exit status
  TakeOperand operand;        // none: the command takes no operands
};

// Takes for the usual kinds of option.
Take setFlag(bool& flag);
Take setText(std::optional<std::string>& text);

// A moment of session time, in microseconds, as given on a command line:
// milliseconds, or M:SS or M:SS.mmm; nothing when it is neither.
std::optional<std::int64_t> parseSessionTime(std::string_view text);
Take setSessionTime(std::string_view option, std::optional<std::int64_t>& micros);

// A whole number from `low` to `high`, the whole of `text`; nothing otherwise.
std::optional<std::int64_t> parseWhole(std::string_view text, std::int64_t low, std::int64_t high);
// Keeps a whole number from `low` to `high`; anything else is refused with the range named.
Take setWhole(std::string_view option, std::int64_t low, std::int64_t high,
              std::function<void(std::int64_t)> keep);
Take setWhole(std::string_view option, int low, int high, int& number);

// Writes bad usage to `err`: "NAME: MESSAGE" and where the help is. Returns kExitBadUsage.
int refuse(std::string_view program, const std::string& message, std::ostream& err);

// Tells that standard output cannot be written, with the reason `code` (an
// errno, 0 for none). Returns kExitFailed.
int outputFailure(std::string_view program, int code, std::ostream& err);

// Flushes `out`, which holds what the program was asked to print: kExitFailed
// with a message naming the reason when it cannot be written, else `status`.
int finishOutput(std::string_view program, std::ostream& out, std::ostream& err, int status = 0);

// The names of the options given on a command line.
using Given = std::set<std::string, std::less<>>;

// Parses the arguments after the program name. Returns nothing when the
// program should run; otherwise the exit status after it has written the help
// or the version to `out`, or the message to `err`. `given` gets the names of
// the options given.
std::optional<int> parse(const Command& command, const std::vector<std::string_view>& args,
                         std::ostream& out, std::ostream& err, Given& given);
std::optional<int> parse(const Command& command, const std::vector<std::string_view>& args,
                         std::ostream& out, std::ostream& err);
// The same, and then the options as a whole: `check` gives the message when
// they do not go together, which is bad usage too. Not asked after -h or --version.
std::optional<int> parse(const Command& command, const std::vector<std::string_view>& args,
                         std::ostream& out, std::ostream& err, Given& given,
                         const std::function<std::string()>& check);

// The first of `names` that was given, empty when none was: for refusing an
// option that does nothing in the mode asked for.
std::string_view firstGiven(const Given& given, std::initializer_list<std::string_view> names);

// The usage: the usage line, the about text, the options with their help, the
// environment and the epilogue.
std::string usage(const Command& command);

// "NAME VERSION", the first line of every --version.
std::string versionLine(std::string_view program);

}  // namespace trevola::cli
