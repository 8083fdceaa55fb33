// Standard output whose reader has gone: the converter says so once and fails,
// in place of being ended by SIGPIPE.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace trevola {
namespace {

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(WriteSignals, AStandardOutputWithNoReaderIsAWriteErrorSaidOnce) {
  const testing::TempDir work;
  work.write("a.pix", std::string(64000, '\0'));
  const std::vector<std::vector<std::string>> commands = {
      {TREVOLA_CONVERT, "--info", "a.pix", "a.pix", "a.pix"},
      {TREVOLA_CONVERT, "a.pix", "--to", "ans", "-o", "-"},
  };
  for (const auto& argv : commands) {
    const testing::Ran ran = testing::Command(argv).in(work.path()).withOutputReaderGone().run();
    EXPECT_EQ(ran.status, 1) << argv[1];
    EXPECT_EQ(countOf(ran.errors, "standard output: cannot be written"), 1U)
        << argv[1] << ": " << ran.errors;
  }
}

}  // namespace
}  // namespace trevola
