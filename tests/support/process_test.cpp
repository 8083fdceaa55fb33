// The process runner: arguments reach the program as they are, with no shell
// between, and the directory, input, environment and file size limit apply.

#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.h"

namespace trevola::testing {
namespace {

// printf repeats its format for each argument, so each one shows up with a bar after it; the empty
// last argument accounts for the second bar at the end.
TEST(Process, ArgumentsArriveUnchanged) {
  const Ran ran = Command({"printf", "%s|", "Ana's strip", "a \"b\" c", "$HOME", "*", ""}).run();
  EXPECT_EQ(ran.status, 0) << ran.errors;
  EXPECT_EQ(ran.out, "Ana's strip|a \"b\" c|$HOME|*||");
}

// The script reports the directory, the input and the variable in that order, and uses standard
// error and status 3 to show that each result arrives separately.
TEST(Process, RunsInTheDirectoryWithTheInputAndEnvironmentGiven) {
  const TempDir dir;
  const auto odd = dir / "it's here";
  std::filesystem::create_directory(odd);
  const Ran ran = Command({"sh", "-c", "pwd; cat; echo \"$TREVOLA_PROBE\"; echo oops >&2; exit 3"})
                      .in(odd)
                      .withInput("typed\n")
                      .withEnvironment("TREVOLA_PROBE=one")
                      .run();
  EXPECT_EQ(ran.status, 3);
  EXPECT_EQ(ran.out, odd.string() + "\ntyped\none\n");
  EXPECT_EQ(ran.errors, "oops\n");
}

// The file takes the first 1024 of the 5000 bytes, then head fails and the shell goes on to the
// echo, whose few bytes fit under the same limit.
TEST(Process, AWriteBeyondTheFileSizeLimitFailsWithoutEndingTheProgram) {
  const TempDir dir;
  const Ran ran = Command({"sh", "-c", "head -c 5000 /dev/zero > big || echo refused"})
                      .in(dir.path())
                      .withFileSizeLimit(1024)
                      .run();
  EXPECT_EQ(ran.status, 0) << ran.errors;
  EXPECT_EQ(ran.out, "refused\n");
  EXPECT_EQ(readFile(dir / "big").size(), 1024u);
}

// The fork succeeds and the exec fails, so the status comes from the child.
TEST(Process, AProgramThatCannotBeFoundEndsWith127) {
  EXPECT_EQ(Command({"trevola-no-such-program"}).run().status, 127);
}

}  // namespace
}  // namespace trevola::testing
