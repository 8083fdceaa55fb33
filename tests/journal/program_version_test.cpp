// The program version a journal records is the one the programs print for
// --version, so that a journal names the release that wrote it.

#include <gtest/gtest.h>

#include <string>

#include "journal/format.h"
#include "support/process.h"

namespace trevola {
namespace {

TEST(JournalProgramVersion, IsTheVersionThatTrevolaPlayPrints) {
  const testing::Ran ran = testing::Command({TREVOLA_PLAY, "--version"}).run();
  ASSERT_EQ(ran.status, 0) << ran.errors;
  EXPECT_EQ(ran.out, "trevola-play " + std::string(journal::programVersion()) + "\n");
}

}  // namespace
}  // namespace trevola
