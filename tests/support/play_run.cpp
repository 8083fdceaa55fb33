/*
 * Builds the argument list for one trevola-play process, runs it through Command and turns the
 * exit status into a gtest result, with the program's error text in the failure message.
 */
#include "support/play_run.h"

#include "support/process.h"

namespace trevola::testing {

::testing::AssertionResult playScript(const std::filesystem::path& directory,
                                      const std::string& script,
                                      const std::filesystem::path& screenFile) {
  std::vector<std::string> argv{TREVOLA_PLAY, "--seed", "3600", "--dir", directory.string()};
  // An empty path adds no option; the script is appended afterwards so that it stays the last
  // argument.
  if (!screenFile.empty()) argv.insert(argv.end(), {"--screen", screenFile.string()});
  argv.push_back(std::string(TREVOLA_TEST_DATA) + "/play/" + script);
  const Ran ran = Command(argv).run();
  if (ran.status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "trevola-play on " << script << " ended with status "
                                       << ran.status << ": " << ran.errors;
}

}  // namespace trevola::testing
