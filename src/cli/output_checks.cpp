/*
 * Refuses a run's output files up front by returning the first message found, or an empty string
 * when nothing stands in the way. checkOutputs takes the outputs in order and puts each through
 * its name, its identity and then its place on the disk. The helpers share no state and neither
 * create nor change a file, so the answer describes the moment of the call.
 */
#include "cli/output_checks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace trevola::cli {

namespace {

namespace fs = std::filesystem;

// weakly_canonical lets the tail of a path be missing, which an output not yet written needs. When
// it fails, the name is only made absolute and its dot segments folded as text, so links stay
// unresolved.
fs::path resolved(const std::string& name) {
  std::error_code ec;
  const fs::path path = fs::weakly_canonical(name, ec);
  return ec ? fs::absolute(name, ec).lexically_normal() : path;
}

std::string quoted(const NamedFile& file) {
  std::string text = "'" + file.name + "'";
  if (!file.option.empty()) text = std::string(file.option) + " " + text;
  if (!file.from.empty() && file.from != file.name) text += " (from '" + file.from + "')";
  return text;
}

std::string checkName(const NamedFile& output) {
  if (output.name.empty()) return std::string(output.option) + " needs a file name, not ''";
  if (output.name == "-") {
    return std::string(output.option) + " writes a file; '-' (standard output) is not one";
  }
  return "";
}

// An output that is an input or an earlier output; empty when it is neither.
std::string checkIdentity(const std::vector<NamedFile>& inputs,
                          const std::vector<NamedFile>& outputs, std::size_t index) {
  const NamedFile& output = outputs[index];
  for (const NamedFile& input : inputs) {
    if (input.name != "-" && sameFile(output.name, input.name)) {
      return quoted(output) + " is the input " + quoted(input) + " and stays as it is";
    }
  }
  // Only earlier outputs are compared, so an output never meets itself and a clash is told at the
  // later one.
  for (std::size_t j = 0; j < index; ++j) {
    if (sameFile(output.name, outputs[j].name)) {
      return quoted(output) + " is the output " + quoted(outputs[j]) + " already";
    }
  }
  return "";
}

// The reason a file or folder cannot be written to, empty when it can.
std::string unwritable(const fs::path& path, bool folder) {
  std::error_code ec;
  // An executable file could pass the access test below as a folder, so the type is asked first.
  if (folder && fs::exists(path, ec) && !fs::is_directory(path, ec)) return std::strerror(ENOTDIR);
  if (::access(path.c_str(), folder ? W_OK | X_OK : W_OK) != 0) return std::strerror(errno);
  return "";
}

// A file its owner may not write is kept, even from one who could write it.
bool readOnly(const fs::file_status& status) {
  return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// The output's own place; empty when it can be written.
std::string checkPlace(const NamedFile& output, bool replace) {
  std::error_code ec;
  const fs::file_status status = fs::status(output.name, ec);
  if (fs::is_directory(status)) return quoted(output) + " is a directory";
  if (fs::exists(status)) {
    if (!replace) return quoted(output) + " exists (--force replaces it)";
    if (readOnly(status)) return quoted(output) + " is read-only and stays as it is";
    const std::string reason = unwritable(output.name, false);
    return reason.empty() ? "" : quoted(output) + " cannot be replaced: " + reason;
  }
  // A bare name such as out.txt has no parent path, so the current folder is tested instead.
  const fs::path folder =
      fs::path(output.name).has_parent_path() ? fs::path(output.name).parent_path() : fs::path(".");
  const std::string reason = unwritable(folder, true);
  return reason.empty() ? ""
                        : quoted(output) + " cannot be written: " + folder.string() + ": " + reason;
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // equivalent needs files that exist; when it fails, the resolved paths are compared instead.
  if (fs::equivalent(a, b, ec) && !ec) return true;
  return resolved(a) == resolved(b);
}

std::string checkOutputs(const std::vector<NamedFile>& inputs,
                         const std::vector<NamedFile>& outputs, bool replace) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    std::string error = checkName(outputs[i]);
    // Identity goes before place: an input named as an output would otherwise be reported as a
    // file that --force replaces, and could pass once `replace` is set.
    if (error.empty()) error = checkIdentity(inputs, outputs, i);
    if (error.empty()) error = checkPlace(outputs[i], replace);
    if (!error.empty()) return error;
  }
  return "";
}

}  // namespace trevola::cli
