/*
 * Parses a program's command line against its table of options and writes the usage text from the
 * same table. parse() walks the arguments through takeArgument(), which finds the option or
 * operand and runs its callback; the callback stores the value and returns an error text, empty
 * for success. The first error ends the parse with a refusal, while help and version are answered
 * only after the whole line was accepted. An empty result from parse() lets the program go on; a
 * number is its exit status.
 */
#include "cli/command_line.h"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "cli/shown_text.h"
#include "trevola_version.h"

namespace trevola::cli {

namespace {

// Help starts in this column; a longer name puts it on the next line.
constexpr std::size_t kHelpColumn = 20;

struct Request {
  bool help = false;
  bool version = false;
};

// -h/--help and --version, ahead of the command's own options.
std::vector<Option> optionsOf(const Command& command, Request& request) {
  // The two flag setters keep references into `request`, so it must outlive the returned list.
  std::vector<Option> options{
      {"--help", Takes::kNothing, "", "this text", setFlag(request.help)},
      {"--version", Takes::kNothing, "", "the version number", setFlag(request.version)},
  };
  options.insert(options.end(), command.options.begin(), command.options.end());
  return options;
}

const Option* find(const std::vector<Option>& options, std::string_view name) {
  if (name == "-h") name = "--help";
  for (const Option& option : options) {
    // An entry without a name is only a line of text in the usage and never matches.
    if (!option.name.empty() && option.name == name) return &option;
  }
  return nullptr;
}

// The value an option gets: after '=', else from the arguments that follow,
// where `next` is advanced past a value taken from there.
std::string takeOption(const Option& option, std::optional<std::string_view> inlineValue,
                       const std::vector<std::string_view>& args, std::size_t& next) {
  const std::string name(option.name);
  if (option.takes == Takes::kNothing) {
    if (inlineValue) return name + " takes no value";
    return option.take(std::nullopt);
  }
  // "--name=" arrives here with an empty value, which still counts as a value given.
  if (inlineValue) return option.take(inlineValue);
  const bool haveNext = next + 1 < args.size();
  // A required value is taken from the next argument whatever it looks like, even when it begins
  // with '-'.
  if (option.takes == Takes::kValue) {
    if (!haveNext) return name + " needs a value";
    return option.take(args[++next]);
  }
  // An optional value must not swallow the next option, so one that begins with '-', even a lone
  // "-", has to be attached with '='.
  if (haveNext && !args[next + 1].starts_with('-')) return option.take(args[++next]);
  return option.take(std::nullopt);
}

struct Progress {
  // Set by "--"; from then on arguments that begin with '-' are operands too.
  bool onlyOperands = false;
  Given& given;  // the options met so far
};

std::string takeArgument(const Command& command, const std::vector<Option>& options,
                         const std::vector<std::string_view>& args, std::size_t& next,
                         Progress& progress) {
  bool& onlyOperands = progress.onlyOperands;
  const std::string_view arg = args[next];
  // A lone "-" is an operand, not an option.
  if (onlyOperands || arg == "-" || !arg.starts_with('-')) {
    if (!command.operand) return "unexpected argument '" + std::string(arg) + "'";
    return command.operand(arg);
  }
  if (arg == "--") {
    onlyOperands = true;
    return "";
  }
  // Only a long option is split at '=': "--depth=3" is looked up as "--depth" with the value "3".
  // Without a split, npos makes substr() take the whole argument.
  const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
  const Option* option = find(options, arg.substr(0, equals));
  if (option == nullptr) return "unknown option '" + std::string(arg) + "'";
  // Recorded under the table's name rather than the spelling typed, so "-h" followed by "--help"
  // is refused as a repeat.
  if (!progress.given.emplace(option->name).second) {
    return std::string(option->name) + " may be given once";
  }
  std::optional<std::string_view> inlineValue;
  if (equals != std::string_view::npos) inlineValue = arg.substr(equals + 1);
  return takeOption(*option, inlineValue, args, next);
}

// One entry of the usage: the name in its column, then the help's lines.
void writeEntry(std::string& text, std::string_view name, std::string_view help) {
  if (name.empty()) {
    text += help;
    text += '\n';
    return;
  }
  text += "  ";
  text += name;
  std::size_t column = 2 + name.size();
  // Without help the loop below does not run, so the line is ended here.
  if (help.empty()) text += '\n';
  while (!help.empty()) {
    const std::size_t end = help.find('\n');
    // At least two blanks separate name and help: a 16-character name ends at column 18 and keeps
    // its help beside it, while a 17-character one sends it to the next line.
    if (column + 2 > kHelpColumn) {
      text += '\n';
      column = 0;
    }
    text.append(kHelpColumn - column, ' ');
    text += help.substr(0, end);
    text += '\n';
    column = 0;
    // A newline at the very end of the help leaves nothing over, so it adds no blank line.
    help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
  }
}

std::string optionName(const Option& option) {
  if (option.name.empty()) return "";
  std::string name(option.name == "--help" ? "-h, --help" : option.name);
  if (option.takes == Takes::kValue) name += " " + std::string(option.valueName);
  if (option.takes == Takes::kOptionalValue) name += " [" + std::string(option.valueName) + "]";
  return name;
}

}  // namespace

// The result is in microseconds: "1500" gives 1'500'000, and "1:05.5" gives 65'500'000.
std::optional<std::int64_t> parseSessionTime(std::string_view text) {
  auto digits = [](std::string_view part, std::size_t most) -> std::optional<std::int64_t> {
    // The limit on length is what keeps the sum below from overflowing.
    if (part.empty() || part.size() > most) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  constexpr std::size_t kMostDigits = 12;  // far beyond any session, far below overflow
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    const auto ms = digits(text, kMostDigits);
    return ms ? std::optional<std::int64_t>(*ms * 1000) : std::nullopt;
  }
  // Nine digits of minutes come to about 6e16 microseconds, which still fits 64 bits.
  const auto minutes = digits(text.substr(0, colon), kMostDigits - 3);
  const std::string_view rest = text.substr(colon + 1);
  const auto dot = rest.find('.');
  const auto seconds = digits(rest.substr(0, dot), 2);
  // Zero stands for a missing fraction; a dot with nothing after it fails in digits() instead.
  std::optional<std::int64_t> millis = 0;
  if (dot != std::string_view::npos) millis = digits(rest.substr(dot + 1), 3);
  if (!minutes || !seconds || *seconds > 59 || !millis) return std::nullopt;
  if (dot != std::string_view::npos)
    for (std::size_t n = rest.size() - dot - 1; n < 3; ++n) *millis *= 10;  // ".5" is 500 ms
  return ((*minutes * 60 + *seconds) * 1000 + *millis) * 1000;
}

// The callback reads the value without testing for one, so it belongs to an option with
// Takes::kValue. It holds a reference to `micros`, which must live until parsing is over and is
// left empty by a bad value.
Take setSessionTime(std::string_view option, std::optional<std::int64_t>& micros) {
  return [option, &micros](std::optional<std::string_view> value) -> std::string {
    micros = parseSessionTime(*value);
    if (micros) return "";
    return std::string(option) + " needs milliseconds (0 to 999999999999) or M:SS[.mmm], not '" +
           std::string(*value) + "'";
  };
}

std::optional<std::int64_t> parseWhole(std::string_view text, std::int64_t low, std::int64_t high) {
  // from_chars would accept a minus sign, so the first character is tested here.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;  // no sign or blank
  std::int64_t number = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, number);
  // Overflow shows in `ec`; leftover text, as in "12x", shows in `ptr` stopping before the end.
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  if (number < low || number > high) return std::nullopt;
  return number;
}

Take setWhole(std::string_view option, std::int64_t low, std::int64_t high,
              std::function<void(std::int64_t)> keep) {
  return [option, low, high, keep = std::move(keep)](std::optional<std::string_view> value) {
    const auto number = parseWhole(*value, low, high);
    if (number) {
      keep(*number);
      return std::string();
    }
    return std::string(option) + " takes a number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not '" + std::string(*value) + "'";
  };
}

Take setWhole(std::string_view option, int low, int high, int& number) {
  // The cast loses nothing, because the number already lies between two ints.
  return setWhole(option, low, high, [&number](std::int64_t n) { number = static_cast<int>(n); });
}

int refuse(std::string_view program, const std::string& message, std::ostream& err) {
  err << program << ": " << shown(message) << "\nTry '" << program
      << " --help' for more information.\n";
  return kExitBadUsage;
}

int outputFailure(std::string_view program, int code, std::ostream& err) {
  err << program << ": standard output: cannot be written";
  // A code of 0 means the reason is unknown, so none is printed.
  if (code != 0) err << ": " << std::strerror(code);
  err << "\n";
  return kExitFailed;
}

int finishOutput(std::string_view program, std::ostream& out, std::ostream& err, int status) {
  // Cleared so that a failure reports no stale error from earlier calls. If the stream had already
  // failed before the flush, errno may stay 0 and the message then gives no reason.
  errno = 0;
  if (out.flush()) return status;
  return outputFailure(program, errno, err);
}

Take setFlag(bool& flag) {
  return [&flag](std::optional<std::string_view>) {
    flag = true;
    return std::string();
  };
}

Take setText(std::optional<std::string>& text) {
  return [&text](std::optional<std::string_view> value) {
    // An option given without its value stores an empty string, which stays distinct from the
    // empty optional of an option not given.
    text = std::string(value.value_or(""));
    return std::string();
  };
}

std::optional<int> parse(const Command& command, const std::vector<std::string_view>& args,
                         std::ostream& out, std::ostream& err) {
  Given given;
  return parse(command, args, out, err, given);
}

std::optional<int> parse(const Command& command, const std::vector<std::string_view>& args,
                         std::ostream& out, std::ostream& err, Given& given,
                         const std::function<std::string()>& check) {
  // Help, version and refusals return here, so `check` sees only a complete, accepted command line
  // and cannot get in the way of --help.
  if (const auto status = parse(command, args, out, err, given)) return status;
  if (const std::string error = check(); !error.empty()) return refuse(command.name, error, err);
  return std::nullopt;
}

std::string_view firstGiven(const Given& given, std::initializer_list<std::string_view> names) {
  // The order of `names` decides, not the order on the command line; an empty view means none was
  // given.
  for (const std::string_view name : names) {
    if (given.contains(name)) return name;
  }
  return {};
}

std::optional<int> parse(const Command& command, const std::vector<std::string_view>& args,
                         std::ostream& out, std::ostream& err, Given& given) {
  Request request;
  const std::vector<Option> options = optionsOf(command, request);
  given.clear();
  Progress progress{false, given};
  // takeArgument() advances `next` itself when an option takes its value from the following
  // argument.
  for (std::size_t next = 0; next < args.size(); ++next) {
    const std::string error = takeArgument(command, options, args, next, progress);
    if (!error.empty()) return refuse(command.name, error, err);
  }
  // By now the callbacks of the other options have run, and a bad argument anywhere has won over
  // --help. With both flags set, help is the one answered.
  if (request.help) {
    out << usage(command);
    return finishOutput(command.name, out, err);
  }
  if (request.version) {
    out << versionLine(command.name) << "\n";
    return finishOutput(command.name, out, err);
  }
  return std::nullopt;
}

std::string usage(const Command& command) {
  std::string text = "usage: " + std::string(command.name) + " [OPTION]...";
  if (!command.operands.empty()) text += " " + std::string(command.operands);
  text += "\n";
  text += command.about;
  // optionsOf() needs somewhere to point its flag setters, but no callback is run here.
  Request unused;
  for (const Option& option : optionsOf(command, unused)) {
    writeEntry(text, optionName(option), option.help);
  }
  if (!command.environment.empty()) text += "Environment:\n";
  for (const Variable& variable : command.environment) {
    writeEntry(text, variable.name, variable.help);
  }
  text += command.epilogue;
  return text;
}

std::string versionLine(std::string_view program) {
  return std::string(program) + " " + std::string(kVersion);
}

}  // namespace trevola::cli
