// The short-click rule both interactive back-ends share: which mouse states
// wait for the program to read the press first.

#include "backends/host/click_hold.h"

#include <gtest/gtest.h>

namespace trevola::backends {
namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;
constexpr std::uint64_t kReadsAtPress = 40;
constexpr machine::Micros kPressedAt = 1'000'000;

struct HoldCase {
  const char* what;
  int held, next;            // the machine's buttons, and those of the state to go in
  std::uint64_t readsSince;  // mouse reads since the press went in
  machine::Micros downFor;   // virtual time since the press went in
  bool holds;
};

class ClickHoldTest : public testing::TestWithParam<HoldCase> {};

TEST_P(ClickHoldTest, AReleaseWaitsForTheReadOfItsPress) {
  const HoldCase& c = GetParam();
  ClickHold rule;
  rule.applied(0, c.held, kReadsAtPress, kPressedAt);
  EXPECT_EQ(rule.mustHold(c.held, c.next, kReadsAtPress + c.readsSince, kPressedAt + c.downFor),
            c.holds)
      << c.what;
}

constexpr machine::Micros kLongest = ClickHold::kLongestHold;

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickHoldTest,
    testing::Values(HoldCase{"release before any read", kLeft, 0, 0, 1'000, true},
                    HoldCase{"release after the read", kLeft, 0, 1, 1'000, false},
                    HoldCase{"release after many reads", kLeft, 0, 9, 1'000, false},
                    HoldCase{"release just inside the longest hold", kLeft, 0, 0, kLongest - 1,
                             true},
                    HoldCase{"release at the longest hold", kLeft, 0, 0, kLongest, false},
                    HoldCase{"a motion that keeps the button", kLeft, kLeft, 0, 1'000, false},
                    HoldCase{"a second button pressed", kLeft, kLeft | kRight, 0, 1'000, false},
                    HoldCase{"one of two buttons released", kLeft | kRight, kLeft, 0, 1'000, true},
                    HoldCase{"middle released for right", kMiddle, kRight, 0, 1'000, true},
                    HoldCase{"nothing held", 0, 0, 0, 1'000, false}));

TEST(ClickHoldRuleTest, OnlyANewlyPressedButtonStartsAPress) {
  ClickHold rule;
  rule.applied(0, kLeft, 10, 0);
  // A motion with the button still down, after the press was read: no new press.
  rule.applied(kLeft, kLeft, 11, 20'000);
  EXPECT_FALSE(rule.mustHold(kLeft, 0, 11, 21'000));
  // A second button is a new press, unread until the next read.
  rule.applied(kLeft, kLeft | kRight, 11, 22'000);
  EXPECT_TRUE(rule.mustHold(kLeft | kRight, 0, 11, 23'000));
  EXPECT_FALSE(rule.mustHold(kLeft | kRight, 0, 12, 23'000));
}

}  // namespace
}  // namespace trevola::backends
