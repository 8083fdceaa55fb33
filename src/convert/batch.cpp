/*
 * Carries a run from parsed options to its exit status. convertBatch either lists facts through
 * describe or settles one Plan for the whole run, checks the options and the output paths against
 * it, and only then lets Batch convert the inputs one after another. An input that fails is
 * reported and the run goes on, with the failure kept for the exit status. Results go to `out` and
 * messages to `messages`, and the names and messages printed here pass through cli::shown first.
 */
#include "convert/batch.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <vector>

#include "cli/output_checks.h"
#include "cli/shown_text.h"
#include "convert/conversion.h"
#include "convert/output_file.h"
#include "machine/input_file.h"

namespace trevola::convert {

namespace fs = std::filesystem;

namespace {

// 64 MiB, or 67108864 bytes, passed to readInputFile both for converting and for --info.
constexpr std::size_t kInputLimit = 64u * 1024 * 1024;
constexpr std::string_view kName = "trevola-convert: ";

enum class Destination { kStandardOutput, kDirectory, kFile, kBesideInput };

// What `output` holds depends on the destination: the directory for kDirectory, the file for
// kFile, and nothing for the other two.
struct Plan {
  Destination destination = Destination::kBesideInput;
  Format to = Format::kAns;
  fs::path output;
};

// A name ending in a slash counts as a directory even if none exists yet. The error code keeps
// is_directory from throwing; a test that fails counts as no directory.
bool isDirectoryName(const std::string& name) {
  std::error_code ec;
  return name.ends_with('/') || fs::is_directory(name, ec);
}

// Outputs into a directory, or beside each input without -o: the format from --to.
bool planByFormat(const Options& options, Plan& plan, std::string& error) {
  if (!options.to) {
    error = options.output ? "-o DIR needs --to FORMAT"
                           : "without -o, --to FORMAT says what to write beside each input";
    return false;
  }
  plan.to = *options.to;
  plan.destination = options.output ? Destination::kDirectory : Destination::kBesideInput;
  if (options.output) plan.output = *options.output;
  return true;
}

// One output file: the format from its name.
bool planFile(const Options& options, Plan& plan, std::string& error) {
  // The comma operator stores the message and then yields false; later checks use the same form. A
  // single file cannot take the results of several inputs.
  if (options.inputs.size() > 1) return error = "several inputs need -o DIR, a directory", false;
  const auto named = formatOfName(*options.output);
  if (!named) {
    error = "cannot tell the format of '" + *options.output +
            "' (.trv, .pix, .ans or .png; a directory must exist or end in /)";
    return false;
  }
  // The name alone settles the format, so --to is accepted beside it only when it says the same.
  if (options.to && *options.to != *named) return error = "--to and the name of -o disagree", false;
  plan = {Destination::kFile, *named, fs::path(*options.output)};
  return true;
}

// Where the outputs go and in which format; false with a message on bad usage.
bool makePlan(const Options& options, Plan& plan, std::string& error) {
  // This comes before the other tests, which would take "-" for a file name. A missing -o never
  // equals "-" and falls through to planByFormat.
  if (options.output == "-") {
    if (options.inputs.size() > 1) return error = "-o - takes one input", false;
    plan = {Destination::kStandardOutput, options.to.value_or(Format::kAns), {}};
    return true;
  }
  if (!options.output || isDirectoryName(*options.output)) {
    return planByFormat(options, plan, error);
  }
  return planFile(options, plan, error);
}

// `to` is the format from the plan, not from --to, so --sauce is also refused when only the name
// of -o says .png. makePlan must therefore have run.
bool checkOptionsFit(const Options& options, Format to, std::string& error) {
  const std::string_view forAns = cli::firstGiven(options.given, {"--sauce", "--utf8"});
  if (!forAns.empty() && to != Format::kAns)
    return error = std::string(forAns) + " is for .ans output", false;
  const std::string_view forPng = cli::firstGiven(options.given, {"--all", "--scale"});
  if (!forPng.empty() && to != Format::kPng)
    return error = std::string(forPng) + " is for .png output", false;
  return true;
}

bool checkDestinationFits(const Options& options, const Plan& plan, std::string& error) {
  if (plan.destination == Destination::kStandardOutput && options.force) {
    return error = "--force does nothing with -o -, which writes standard output", false;
  }
  return true;
}

fs::path outputFor(const Plan& plan, const fs::path& input) {
  const std::string extension(extensionOf(plan.to));
  switch (plan.destination) {
    case Destination::kDirectory:
      // Only the file name is kept, so a/x.ans and b/x.ans both lead to x.png in the directory
      // when writing PNG. checkAllOutputs looks for such clashes before the run.
      return plan.output / input.filename().replace_extension(extension);
    case Destination::kFile:
      return plan.output;
    // Stands for kBesideInput. Both callers deal with standard output before they ask for a path.
    default:
      return fs::path(input).replace_extension(extension);
  }
}

// Every output of the run, checked before any is converted: none is an input
// or another input's output, each folder can be written, and none exists
// unless --force says to replace it. Empty when all can be written.
std::string checkAllOutputs(const Options& options, const Plan& plan) {
  if (plan.destination == Destination::kStandardOutput) return "";
  std::vector<cli::NamedFile> inputs;
  std::vector<cli::NamedFile> outputs;
  for (const std::string& input : options.inputs) {
    inputs.push_back({"", input});
    const std::string output = outputFor(plan, input).string();
    // One named by -o speaks for itself; one made from an input's name says which.
    if (plan.destination == Destination::kFile)
      outputs.push_back({"-o", output});
    else
      outputs.push_back({"", output, input});
  }
  return cli::checkOutputs(inputs, outputs, options.force);
}

// Keeps references to the options, the plan and the streams, so these must outlive it. The only
// state that changes during a run is failed_, which is set and never cleared.
class Batch {
 public:
  Batch(const Options& options, const Plan& plan, std::ostream& out, std::ostream& messages,
        bool terminal)
      : options_(options), plan_(plan), out_(out), messages_(messages), terminal_(terminal) {}

  int run() {
    const std::size_t total = options_.inputs.size();
    // --progress shows progress even for one input or without a terminal; otherwise it takes a
    // terminal and more than one input.
    const bool progress = options_.progress || (terminal_ && total > 1);
    for (std::size_t i = 0; i < total; ++i) {
      if (progress) showProgress(i, total);
      convertOne(options_.inputs[i]);
    }
    // The last progress line on a terminal has no newline, so it is erased here to leave the line
    // free.
    if (progress && terminal_) messages_ << "\r\x1b[K";
    return failed_ ? kExitFileFailed : kExitConverted;
  }

 private:
  void showProgress(std::size_t index, std::size_t total) {
    const std::string line = "converting " + std::to_string(index + 1) + " of " +
                             std::to_string(total) + ": " + options_.inputs[index];
    // A terminal gets one line rewritten in place, which needs a flush because no newline ends it.
    // Elsewhere each step is a line of its own, without control codes.
    if (terminal_)
      messages_ << "\r\x1b[K" << cli::shown(line) << std::flush;
    else
      messages_ << kName << cli::shown(line) << "\n";
  }

  void fail(const std::string& file, const std::string& message) {
    // Erases a progress line that may still stand there; the message would otherwise be written on
    // behind it.
    if (terminal_) messages_ << "\r\x1b[K";
    messages_ << kName << cli::shown(file) << ": " << cli::shown(message) << "\n";
    failed_ = true;
  }

  void warn(const std::string& file, const std::string& message) {
    if (terminal_) messages_ << "\r\x1b[K";
    messages_ << kName << "warning: " << cli::shown(file) << ": " << cli::shown(message) << "\n";
  }

  void convertOne(const std::string& input) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Returning here gives up this input only; run goes on to the next.
    if (!machine::readInputFile(input, kInputLimit, bytes, error)) return fail(input, error);
    const Format from = tellFormat(bytes, input, options_.from).format;
    Converted converted;
    if (!convertBytes(bytes, from, plan_.to, options_, converted, error)) return fail(input, error);
    // Warnings come before the write, so they are shown even if the output then fails.
    for (const std::string& warning : converted.warnings) warn(input, warning);
    if (plan_.destination == Destination::kStandardOutput) {
      out_.write(reinterpret_cast<const char*>(converted.bytes.data()),
                 static_cast<std::streamsize>(converted.bytes.size()));
      // The flush pushes the bytes out now, so that a write error shows in the stream's state and
      // reaches the exit status.
      if (!out_.flush()) fail("standard output", "cannot be written");
      return;
    }
    writeOutput(outputFor(plan_, input), converted.bytes);
  }

  void writeOutput(const fs::path& output, const std::vector<std::uint8_t>& bytes) {
    // The outputs were checked before the run; what changed since is refused here.
    std::string error;
    if (!writeWholeFile(output, bytes, options_.force, error)) fail(output.string(), error);
  }

  const Options& options_;
  const Plan& plan_;
  std::ostream& out_;
  std::ostream& messages_;
  bool terminal_;
  bool failed_ = false;
};

// Prints what one file holds, each fact indented under its name.
bool describeOne(const std::string& input, const Options& options, std::ostream& out,
                 std::string& error) {
  std::vector<std::uint8_t> bytes;
  std::string info;
  // Nothing is printed until the file has been both read and described, so a failing input leaves
  // no heading behind in the listing.
  if (!machine::readInputFile(input, kInputLimit, bytes, error) ||
      !describeBytes(bytes, tellFormat(bytes, input, options.from), options, info, error)) {
    return false;
  }
  // The facts may quote the file, such as a SAUCE record's fields.
  out << cli::shown(input) << "\n";
  // Without a further newline, find returns npos and min cuts it to the end: "a\nb" gives "a",
  // then "b". A newline at the very end adds no empty line, since `at` then equals the size.
  for (std::size_t at = 0; at < info.size();) {
    const std::size_t end = std::min(info.find('\n', at), info.size());
    out << "  " << cli::shown(std::string_view(info).substr(at, end - at)) << "\n";
    at = end + 1;
  }
  return true;
}

// A standard output that cannot be written (its reader gone) ends the listing,
// said once.
int describe(const Options& options, std::ostream& out, std::ostream& messages) {
  int status = kExitConverted;
  for (const std::string& input : options.inputs) {
    std::string error;
    if (!describeOne(input, options, out, error)) {
      messages << kName << cli::shown(input) << ": " << cli::shown(error) << "\n";
      // The status stays at failure even if later inputs succeed, and the listing goes on.
      status = kExitFileFailed;
    }
    // Cleared so that the value handed to outputFailure comes from this flush and not from an
    // earlier call.
    errno = 0;
    if (!out.flush()) return cli::outputFailure(kProgram, errno, messages);
  }
  return cli::finishOutput(kProgram, out, messages, status);
}

}  // namespace

int convertBatch(const Options& options, std::ostream& out, std::ostream& messages,
                 bool messagesAreTerminal) {
  // --info returns before a plan is made, so no output path is worked out or checked.
  if (options.info) return describe(options, out, messages);
  Plan plan;
  std::string error;
  // makePlan must come first, because the other two checks read the plan it fills. The first
  // failure ends the chain, so one message is reported.
  if (!makePlan(options, plan, error) || !checkOptionsFit(options, plan.to, error) ||
      !checkDestinationFits(options, plan, error)) {
    return cli::refuse(kProgram, error, messages);
  }
  // An output that cannot be written ends the run here with the status of a failed file, before
  // any input is converted.
  if (error = checkAllOutputs(options, plan); !error.empty()) {
    messages << kName << cli::shown(error) << "\n";
    return kExitFileFailed;
  }
  return Batch(options, plan, out, messages, messagesAreTerminal).run();
}

}  // namespace trevola::convert
