// The random generator and the program's rounding of reals.

#include "machine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "machine/machine.h"

namespace trevola::machine {
namespace {

// Each call uses a fresh generator, so the returned sequence depends on the seed alone and not on
// earlier draws.
std::vector<float> draws(double seed, int count) {
  Random random;
  random.seed(seed);
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(random.next());
  return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  EXPECT_EQ(draws(43210.5, 200), draws(43210.5, 200));
  // Two machines seeded alike must also agree, which fails if they share one generator, since
  // their draws alternate.
  Machine a, b;
  a.randomize(100);
  b.randomize(100);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a.rnd(), b.rnd());
}

// An even spread puts about 2000 of the 20000 draws in the lowest tenth and as many in the
// highest, so the limit of 1500 leaves room for chance. Some repeated values are allowed as well.
TEST(RandomTest, ValuesLieInZeroToOneAndSpreadOverIt) {
  const auto values = draws(12345, 20000);
  int low = 0, high = 0;
  for (float v : values) {
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    low += v < 0.1f ? 1 : 0;
    high += v >= 0.9f ? 1 : 0;
  }
  EXPECT_GT(low, 1500);
  EXPECT_GT(high, 1500);
  EXPECT_GT(std::set<float>(values.begin(), values.end()).size(), 19000u);
}

TEST(RandomTest, DifferentSeedsGiveDifferentSequences) {
  // The pairs 1000.25 and 1000.5, and 86399 and 86399.99, differ only in the fraction, so a seed
  // cut to a whole number would fail.
  const double seeds[] = {0, 1, 2, 1000.25, 1000.5, 86399, 86399.99};
  std::set<std::vector<float>> sequences;
  for (double seed : seeds) sequences.insert(draws(seed, 5));
  EXPECT_EQ(sequences.size(), std::size(seeds));
}

TEST(RandomTest, FirstDrawsOfNearbySecondsDiffer) {
  // Start-up seeds from the time of day: runs a second apart must not look alike.
  std::set<float> first;
  for (int s = 36000; s < 36010; ++s) first.insert(draws(s, 1)[0]);
  EXPECT_EQ(first.size(), 10u);
}

struct RoundCase {
  double value;
  int rounded;
};

class RoundToIntTest : public ::testing::TestWithParam<RoundCase> {};

// A tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -1.5 gives -2.
TEST_P(RoundToIntTest, RoundsToNearestWithTiesToEven) {
  EXPECT_EQ(roundToInt(GetParam().value), GetParam().rounded) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundToIntTest,
    ::testing::Values(
        RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2}, RoundCase{3.5, 4},
        RoundCase{-0.5, 0}, RoundCase{-1.5, -2}, RoundCase{-2.5, -2}, RoundCase{2.4999, 2},
        RoundCase{2.5001, 3}, RoundCase{-0.6, -1}, RoundCase{7.0, 7}, RoundCase{1e12, 2147483647},
        RoundCase{-1e12, -2147483647}, RoundCase{4.5, 4}, RoundCase{5.5, 6}, RoundCase{-3.5, -4},
        RoundCase{-4.5, -4}, RoundCase{0.49999999999999994, 0}, RoundCase{-0.49999999999999994, 0},
        RoundCase{-0.0, 0}, RoundCase{1e-300, 0}, RoundCase{319.5, 320}, RoundCase{198.5, 198},
        RoundCase{2147483645.5, 2147483646}, RoundCase{2147483646.5, 2147483646},
        RoundCase{2147483646.7, 2147483647}, RoundCase{2147483647.4, 2147483647},
        RoundCase{2147483647.5, 2147483647}, RoundCase{-2147483646.5, -2147483646},
        RoundCase{-2147483647.5, -2147483647}, RoundCase{-2147483648.0, -2147483647},
        RoundCase{0x1p52 + 1, 2147483647}, RoundCase{0x1p53 + 2, 2147483647},
        RoundCase{HUGE_VAL, 2147483647}, RoundCase{-HUGE_VAL, -2147483647}, RoundCase{NAN, 0}));

// The rounding as the maths library does it, saturated the same way.
int libraryRounding(double value) {
  constexpr double kLimit = 2147483647.0;
  const double rounded = std::nearbyint(value);
  if (std::isnan(rounded)) return 0;
  return static_cast<int>(std::clamp(rounded, -kLimit, kLimit));
}

// Every quarter and tenth over the screen's range and well beyond it, and
// doubles of every exponent from random bits, round as the library does.
TEST(RoundToIntTest, AgreesWithTheLibraryEverywhere) {
  for (int k = -400'000; k <= 400'000; ++k) {
    for (double value : {k / 4.0, k / 10.0, k * 7919.25, std::nextafter(k / 2.0, 1e9)})
      ASSERT_EQ(roundToInt(value), libraryRounding(value)) << value;
  }
  std::uint64_t bits = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 1'000'000; ++i) {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    ASSERT_EQ(roundToInt(value), libraryRounding(value)) << value;
    const double near = static_cast<double>(bits >> 11) * 0x1p-20 - 0x1p32;  // within +-2^33
    ASSERT_EQ(roundToInt(near), libraryRounding(near)) << near;
  }
}

struct ColourRangeCase {
  int k, c;
};

class RandomColourTest : public ::testing::TestWithParam<ColourRangeCase> {};

TEST_P(RandomColourTest, StaysWithinCToCPlusK) {
  const auto [k, c] = GetParam();
  Machine machine;
  machine.randomize(777);
  std::set<int> seen;
  // The end colours are rare, as each covers only half a rounding step. With k = 100 that is 0.005
  // of the draws, about 25 in 5000. The fixed seed keeps the outcome the same from run to run.
  for (int i = 0; i < 5000; ++i) {
    const int colour = randomColour(machine, k, c);
    ASSERT_GE(colour, c);
    ASSERT_LE(colour, c + k);
    seen.insert(colour);
  }
  // Both ends of the range occur: c for draws below 0.5 / k, c + k near 1.
  EXPECT_TRUE(seen.contains(c));
  EXPECT_TRUE(seen.contains(c + k));
}

INSTANTIATE_TEST_SUITE_P(Callers, RandomColourTest,
                         ::testing::Values(ColourRangeCase{100, 150}, ColourRangeCase{15, 240},
                                           ColourRangeCase{70, 30}, ColourRangeCase{45, 210}));

// The colours of one seed, pinned. Its second draw makes 100 * r + 150 fall
// just below 235.5 in exact arithmetic, while the two single-precision
// roundings give 235.5, an even tie that rounds to 236; a fused multiply-add
// would give 235. A build that contracts the expression fails here.
TEST(RandomColourValues, OneSeedDrawsTheseColours) {
  Machine machine;
  machine.randomize(65671);
  std::vector<int> colours;
  for (int i = 0; i < 10; ++i) colours.push_back(randomColour(machine, 100, 150));
  EXPECT_EQ(colours, (std::vector<int>{228, 236, 249, 161, 248, 161, 198, 200, 154, 151}));

  const float second = draws(65671, 2)[1];
  EXPECT_EQ(roundToInt(static_cast<double>(std::fmaf(100.0f, second, 150.0f))), 235);
}

}  // namespace
}  // namespace trevola::machine
