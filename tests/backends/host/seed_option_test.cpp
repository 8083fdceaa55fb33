// The --seed value both trevola-play and the web page take.

#include "backends/host/seed_option.h"

#include <gtest/gtest.h>

#include <optional>

namespace trevola::backends {
namespace {

struct SeedCase {
  const char* text;
  std::optional<double> seed;
};

TEST(SeedOptionTest, TakesSecondsWithinOneDayOnly) {
  const SeedCase cases[] = {
      {"0", 0.0},
      {"3600", 3600.0},
      {"86399", 86399.0},
      {"86399.75", 86399.75},  // fractional seconds, as the page's address may give
      {"0.5", 0.5},
      {"86400", std::nullopt},  // midnight again: a day has no such second
      {"100000", std::nullopt},
      {"1e9", std::nullopt},
      {"-5", std::nullopt},
      {"-0.5", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"12x", std::nullopt},
      {" 12", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"+5", std::nullopt},
      {"1e3", 1000.0},
      {"1e5", std::nullopt},
  };
  for (const SeedCase& c : cases) EXPECT_EQ(parseSeed(c.text), c.seed) << "'" << c.text << "'";
}

TEST(SeedOptionTest, TheRefusalNamesTheRangeAndTheValue) {
  EXPECT_EQ(seedRefusal("100000"), "--seed needs seconds since midnight, 0 to 86399, not '100000'");
}

}  // namespace
}  // namespace trevola::backends
