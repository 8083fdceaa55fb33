#pragma once
// Command lines for the tests that run the built executables through the shell.

#include <string>

namespace trevola::testing {

// `text` in single quotes, so that the shell takes every character of it as it is.
std::string quoted(const std::string& text);

}  // namespace trevola::testing
