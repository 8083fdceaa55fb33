#pragma once
// Runs the built trevola-convert in a directory, as a user's command line would:
// the one way the converter's tests run it.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/process.h"

namespace trevola::convert::testing {

using trevola::testing::Ran;

// trevola-convert with `arguments` in `cwd`, to run with more settings.
inline trevola::testing::Command converter(const std::filesystem::path& cwd,
                                           std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), TREVOLA_CONVERT);
  return std::move(trevola::testing::Command(std::move(arguments)).in(cwd));
}

// trevola-convert with `arguments` in `cwd`, with the NAME=value settings of `environment`.
inline Ran convert(const std::filesystem::path& cwd, std::vector<std::string> arguments,
                   const std::vector<std::string>& environment = {}) {
  trevola::testing::Command command = converter(cwd, std::move(arguments));
  for (const std::string& setting : environment) command.withEnvironment(setting);
  return command.run();
}

// The same with literal arguments separated by blanks.
inline Ran convert(const std::filesystem::path& cwd, const std::string& arguments,
                   const std::vector<std::string>& environment = {}) {
  return convert(cwd, trevola::testing::words(arguments), environment);
}

}  // namespace trevola::convert::testing
