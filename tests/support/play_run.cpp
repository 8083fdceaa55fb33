#include "support/play_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/shell.h"

namespace trevola::testing {

::testing::AssertionResult playScript(const std::filesystem::path& directory,
                                      const std::string& script,
                                      const std::filesystem::path& screenFile) {
  std::string command = quoted(TREVOLA_PLAY) + " --seed 3600 --dir " + quoted(directory.string());
  if (!screenFile.empty()) command += " --screen " + quoted(screenFile.string());
  command += " " + quoted(std::string(TREVOLA_TEST_DATA) + "/play/" + script);
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command << " ended with status " << status;
}

}  // namespace trevola::testing
