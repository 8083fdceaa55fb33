#pragma once
// Runs the built trevola-convert in a directory, as a user's command line would.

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

inline Ran convert(const std::filesystem::path& cwd, std::vector<std::string> arguments) {
  return converter(cwd, std::move(arguments)).run();
}

// The same with literal arguments separated by blanks.
inline Ran convert(const std::filesystem::path& cwd, const std::string& arguments) {
  return convert(cwd, trevola::testing::words(arguments));
}

}  // namespace trevola::convert::testing
