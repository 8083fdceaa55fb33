// The virtual time each display service costs, from the cost table: the call,
// then each pixel it writes or each byte it moves. Measured on a fresh machine,
// whose clock has no fraction of a microsecond carried over.

#include "machine/costs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>

#include "machine/machine.h"
#include "support/watchdog.h"

namespace trevola::machine {
namespace {

struct CostCase {
  const char* name;
  std::function<void(Machine&, BlockBuffer&)> call;  // with an 80 x 200 block
  double expected;  // virtual microseconds, before the fraction is dropped
};

// A draw call that writes `pixels` pixels.
constexpr double drawCall(double pixels) {
  return cost::kServiceCall + cost::kDrawCall + pixels * cost::kPerPixelWritten;
}

// A circle plots four points, one in each quarter, for each of the π·r steps
// around a quarter of its outline (at least two).
double circleCall(double radius) {
  return drawCall(4 * std::max(2.0, std::ceil(std::numbers::pi * radius)));
}

void PrintTo(const CostCase& c, std::ostream* os) {
  *os << c.name;
}

class ServiceCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(ServiceCost, IsTheCallAndItsPixelsOrBytes) {
  const testing::Watchdog bound{std::chrono::seconds(5)};
  Machine machine;
  machine.setMode13h();
  BlockBuffer block(80 * 200 / 2 + 2, 0);
  block[0] = 80 * 8;  // the header of an 80 x 200 block
  block[1] = 200;
  const Micros start = machine.now();
  GetParam().call(machine, block);
  EXPECT_EQ(machine.now() - start, static_cast<Micros>(std::floor(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServiceCost,
    ::testing::Values(
        CostCase{"set_pixel", [](Machine& m, BlockBuffer&) { m.setPixel(3, 4, 5); },
                 cost::kServiceCall + cost::kPixelCall},
        CostCase{"read_pixel", [](Machine& m, BlockBuffer&) { m.readPixel(3, 4); },
                 cost::kServiceCall + cost::kPixelCall},
        CostCase{"line_of_100_pixels",
                 [](Machine& m, BlockBuffer&) { m.line(10, 20, 109, 20, 7, LineKind::kLine); },
                 drawCall(100)},
        CostCase{"steep_line_of_51_pixels",
                 [](Machine& m, BlockBuffer&) { m.line(30, 150, 10, 100, 7, LineKind::kLine); },
                 drawCall(51)},
        CostCase{"box_outline_21_by_11",
                 [](Machine& m, BlockBuffer&) { m.line(10, 10, 30, 20, 7, LineKind::kBox); },
                 drawCall(2 * 21 + 2 * 11)},
        CostCase{"filled_box_21_by_11",
                 [](Machine& m, BlockBuffer&) { m.line(10, 10, 30, 20, 7, LineKind::kFilledBox); },
                 drawCall(21 * 11)},
        CostCase{
            "filled_box_half_off_the_screen",
            [](Machine& m, BlockBuffer&) { m.line(300, 190, 339, 209, 7, LineKind::kFilledBox); },
            drawCall(20 * 10)},
        CostCase{"circle_of_radius_50", [](Machine& m, BlockBuffer&) { m.circle(160, 100, 50, 7); },
                 circleCall(50)},
        CostCase{"circle_of_radius_7", [](Machine& m, BlockBuffer&) { m.circle(160, 100, 7, 7); },
                 circleCall(7)},
        CostCase{"circle_of_radius_0", [](Machine& m, BlockBuffer&) { m.circle(160, 100, 0, 7); },
                 circleCall(0)},
        CostCase{"circle_mostly_off_the_screen",
                 [](Machine& m, BlockBuffer&) { m.circle(0, 0, 300, 7); }, circleCall(300)},
        CostCase{"clear_screen", [](Machine& m, BlockBuffer&) { m.clearScreen(); },
                 drawCall(kScreenBytes)},
        CostCase{"flood_fill_of_the_whole_screen",
                 [](Machine& m, BlockBuffer&) { m.floodFill(5, 5, 9, 9); },
                 drawCall(4.0 * kScreenBytes)},
        CostCase{"block_copy_80_by_200",
                 [](Machine& m, BlockBuffer& b) { m.blockCopy(240, 0, 319, 199, b); },
                 cost::kServiceCall + cost::kBlockCall + (4 + 80 * 200) * cost::kPerBlockByte},
        CostCase{"block_put_80_by_200", [](Machine& m, BlockBuffer& b) { m.blockPut(240, 0, b); },
                 cost::kServiceCall + cost::kBlockCall + (4 + 80 * 200) * cost::kPerBlockByte}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace trevola::machine
