// The SAUCE record's date: SOURCE_DATE_EPOCH when it is a count of seconds
// that gives a date of four-digit year, else today's date with a warning.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "convert/sauce.h"

namespace trevola::convert {
namespace {

// Sets SOURCE_DATE_EPOCH for as long as it lives.
class EpochSetting {
 public:
  explicit EpochSetting(const char* value) {
    // Copied into a string before setenv runs, because the pointer from getenv may not outlive a
    // change to the variable.
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) old_ = old;
    ::setenv("SOURCE_DATE_EPOCH", value, 1);
  }
  ~EpochSetting() {
    // An empty old_ stands for a variable that was not set, so it is removed again.
    if (old_.empty()) {
      ::unsetenv("SOURCE_DATE_EPOCH");
    } else {
      ::setenv("SOURCE_DATE_EPOCH", old_.c_str(), 1);
    }
  }
  // A copy would restore the variable a second time, at the end of its own life.
  EpochSetting(const EpochSetting&) = delete;
  EpochSetting& operator=(const EpochSetting&) = delete;

 private:
  std::string old_;
};

// Leaves the variable unset, so call it before making an EpochSetting, not during its life.
std::string today() {
  ::unsetenv("SOURCE_DATE_EPOCH");
  return sauceDate().date;
}

TEST(SauceDate, TakesSourceDateEpoch) {
  // The start of 1970, one day of 86400 seconds later, and midnight at the start of the last day
  // with a four-digit year.
  for (const auto& [epoch, date] : {std::pair{"0", "19700101"}, std::pair{"86400", "19700102"},
                                    std::pair{"253402214400", "99991231"}}) {
    const EpochSetting setting(epoch);
    const SauceDate taken = sauceDate();
    EXPECT_EQ(taken.date, date) << epoch;
    EXPECT_FALSE(taken.warning) << epoch;
  }
}

class MalformedEpoch : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedEpoch, GivesTodaysDateWithAWarning) {
  const std::string expected = today();
  const EpochSetting setting(GetParam());
  const SauceDate taken = sauceDate();
  EXPECT_EQ(taken.date, expected);
  // Fatal, because the next line dereferences the warning.
  ASSERT_TRUE(taken.warning);
  EXPECT_EQ(*taken.warning, "SOURCE_DATE_EPOCH is '" + std::string(GetParam()) +
                                "', not a number of seconds since 1970 before the year 10000; "
                                "the SAUCE date is today's");
}

// 253402300800 is the first second of the year 10000. "1e9", "86400.5" and "12abc" start with
// valid digits, so a parser that stops at the first bad character would accept them; the last
// value is too large for 64 bits.
INSTANTIATE_TEST_SUITE_P(Convert, MalformedEpoch,
                         ::testing::Values("-1", "-99999999999999", "253402300800", "1e9",
                                           "86400.5", " 86400", "12abc",
                                           "99999999999999999999999"));

}  // namespace
}  // namespace trevola::convert
