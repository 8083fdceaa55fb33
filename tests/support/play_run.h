#pragma once
// Runs trevola-play on a script of tests/data/play, as a user's session would.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace trevola::testing {

// Plays tests/data/play/SCRIPT at seed 3600 with DIRECTORY as the program's
// directory; with a screen file, the screen at the end is written there.
// Succeeds when trevola-play exits with 0.
::testing::AssertionResult playScript(const std::filesystem::path& directory,
                                      const std::string& script,
                                      const std::filesystem::path& screenFile = {});

}  // namespace trevola::testing
