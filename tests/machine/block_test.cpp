// Block copy and block put, and the failure screen they end the program with.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "machine/host_port.h"
#include "machine/machine.h"
#include "support/screen_probe.h"

namespace trevola::machine {
namespace {

using testing::pixelAt;
using testing::textRow;

// Every pixel gets a colour from its position, so misplaced bytes show.
void paintPattern(Machine& machine) {
  auto screen = machine.screenForLibrary();
  for (std::size_t i = 0; i < screen.size(); ++i) {
    // Cut to a byte, neighbours in a row differ by 7 and pixels one row apart by 195. Pixel (0,0)
    // gets 1, (1,0) gets 8 and (0,1) gets 2244 mod 256 = 196, so a shift by one column or row is
    // noticed.
    screen[i] = static_cast<std::uint8_t>(i * 7 + i / kScreenWidth * 3 + 1);
  }
}

// The buffer holds 16-bit elements, but `i` counts bytes from its start, header included; the
// first pixel is byte 4.
std::uint8_t blockByte(const BlockBuffer& buffer, std::size_t i) {
  std::uint8_t b = 0;
  std::memcpy(&b, reinterpret_cast<const std::uint8_t*>(buffer.data()) + i, 1);
  return b;
}

class BlockTest : public ::testing::Test {
 protected:
  BlockTest() {
    machine.setMode13h();
    paintPattern(machine);
  }
  // The failure screen waits for a key; this one is already waiting.
  void expectIllegalFunctionCall() {
    // Call this after the halt has been caught, with exactly one key pushed before the failing
    // call. The empty key queue at the end shows that the failure screen took it.
    EXPECT_TRUE(machine.failed());
    EXPECT_EQ(machine.videoMode(), kTextModeInitial);
    // rfind with position 0 tests for a prefix, so whatever follows the message on that row is
    // ignored.
    EXPECT_EQ(textRow(machine, 1).rfind("Illegal function call", 0), 0u) << textRow(machine, 1);
    bool prompt = false;
    // The prompt's exact row is left open; one of these four must hold it.
    for (int row = 2; row <= 5; ++row)
      prompt |= textRow(machine, row) == "Hit any key to return to system";
    EXPECT_TRUE(prompt);
    EXPECT_EQ(machine.keysWaiting(), 0u);
  }
  Machine machine;
};

struct CopyCase {
  const char* name;
  int x1, y1, x2, y2;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from BlockTest.
class BlockCopyTest : public BlockTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(BlockCopyTest, StoresHeaderAndPixelsRowByRow) {
  const auto& c = GetParam();
  const int left = std::min(c.x1, c.x2), top = std::min(c.y1, c.y2);
  const int width = std::abs(c.x2 - c.x1) + 1, height = std::abs(c.y2 - c.y1) + 1;
  // Header plus pixels in bytes, rounded up to whole 16-bit elements: 3 x 3 pixels need 13 bytes,
  // so (13 + 1) / 2 = 7 elements.
  BlockBuffer buffer((4 + width * height + 1) / 2, 0);
  machine.blockCopy(c.x1, c.y1, c.x2, c.y2, buffer);
  // The first header element is the width in bits, at 8 per pixel: a block 5 pixels wide stores
  // 40. The height is stored as plain rows.
  EXPECT_EQ(buffer[0], width * 8);
  EXPECT_EQ(buffer[1], height);
  for (int row = 0; row < height; ++row) {
    for (int i = 0; i < width; ++i) {
      ASSERT_EQ(blockByte(buffer, 4 + static_cast<std::size_t>(row * width + i)),
                pixelAt(machine, left + i, top + row))
          << row << "," << i;
    }
  }
}

// reversed_corners names the same rectangle as small from the opposite corner, so both must give
// the same block. odd_byte_count ends in the middle of an element.
INSTANTIATE_TEST_SUITE_P(Rectangles, BlockCopyTest,
                         ::testing::Values(CopyCase{"small", 3, 4, 7, 6},
                                           CopyCase{"reversed_corners", 7, 6, 3, 4},
                                           CopyCase{"odd_byte_count", 10, 10, 12, 12},
                                           CopyCase{"one_pixel", 319, 199, 319, 199},
                                           CopyCase{"strip_column", 240, 0, 319, 199},
                                           CopyCase{"whole_screen", 0, 0, 319, 199}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BlockTest, RowsRunningPastTheRightEdgeReadTheNextRowAndThenZeros) {
  // The start-up copy: 80 x 200 from column 319.
  BlockBuffer buffer(16003, 0);
  machine.blockCopy(319, 0, 398, 199, buffer);
  // The header keeps the full width asked for, although only column 319 of each row lies on the
  // screen.
  EXPECT_EQ(buffer[0], 80 * 8);
  EXPECT_EQ(buffer[1], 200);
  for (int row = 0; row < 200; ++row) {
    const std::size_t at = 4 + static_cast<std::size_t>(row) * 80;
    ASSERT_EQ(blockByte(buffer, at), pixelAt(machine, 319, row)) << row;
    for (int i = 1; i < 80; ++i) {
      // Past the last row the bytes beyond the visible screen are zeros.
      const int expected = row < 199 ? pixelAt(machine, i - 1, row + 1) : 0;
      // Screen rows lie end to end in memory, so byte i of a row that starts at column 319 is
      // column i - 1 of the next row. For row 0, i = 1 that is pixel (0,1).
      ASSERT_EQ(blockByte(buffer, at + static_cast<std::size_t>(i)), expected) << row << "," << i;
    }
  }
}

TEST_F(BlockTest, CopyIntoATooSmallBufferEndsTheProgram) {
  BlockBuffer buffer(8, 0);  // 16 bytes; the block needs 4 + 4 x 4 = 20
  // Pushed before the copy, because the failure screen waits for its key inside the call and the
  // halt is thrown only afterwards.
  machine::HostPort(machine).pushKey("x");
  EXPECT_THROW(machine.blockCopy(0, 0, 3, 3, buffer), MachineHalt);
  expectIllegalFunctionCall();
}

TEST_F(BlockTest, CopyIntoABufferOneByteShortEndsTheProgram) {
  BlockBuffer buffer(6, 0);  // 12 bytes; the block needs 4 + 3 x 3 = 13
  machine::HostPort(machine).pushKey("x");
  // Caught by hand because EXPECT_THROW would not give access to the exit code, which is 1 for a
  // failure and 0 for a normal end.
  try {
    machine.blockCopy(0, 0, 2, 2, buffer);
    ADD_FAILURE() << "no failure";
  } catch (const MachineHalt& halt) {
    EXPECT_EQ(halt.exitCode, 1);
  }
}

TEST_F(BlockTest, CopyIntoAnExactlyLargeEnoughBufferSucceeds) {
  // With 16-bit elements 13 bytes cannot be matched exactly; 7 elements is the smallest buffer
  // that holds them, one more than the failing test above.
  BlockBuffer buffer(7, 0);  // 14 bytes for 13
  machine.blockCopy(0, 0, 2, 2, buffer);
  EXPECT_FALSE(machine.failed());
  EXPECT_EQ(buffer[1], 3);
}

TEST_F(BlockTest, PutReplacesThePixelsAtTheTarget) {
  // A block built by hand: 2 header elements, then 2 elements for each of the 3 rows of 4 pixels.
  BlockBuffer buffer(2 + 2 * 3, 0);
  buffer[0] = 4 * 8;
  buffer[1] = 3;
  auto* pixels = reinterpret_cast<std::uint8_t*>(buffer.data()) + 4;
  for (int i = 0; i < 12; ++i) pixels[i] = static_cast<std::uint8_t>(100 + i);
  // The last column is 316 + 3 = 319 and the last row 197 + 2 = 199, the furthest a 4 x 3 block
  // can go.
  machine.blockPut(316, 197, buffer);  // fits exactly in the corner
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixelAt(machine, 316 + i, 197 + row), 100 + row * 4 + i);
  }
  // The pixel just left of the block keeps its pattern value, 173, so a put that starts one column
  // early is caught.
  EXPECT_NE(pixelAt(machine, 315, 197), 100);
}

TEST_F(BlockTest, CopyThenPutElsewhereReproducesTheRectangle) {
  BlockBuffer buffer(2 + 40 * 25, 0);
  machine.blockCopy(10, 20, 49, 44, buffer);
  std::vector<int> before;
  for (int y = 20; y <= 44; ++y) {
    for (int x = 10; x <= 49; ++x) before.push_back(pixelAt(machine, x, y));
  }
  // Wiping the screen after saving the pixels makes sure that what appears at the target came from
  // the buffer.
  machine.line(0, 0, 319, 199, 0, LineKind::kFilledBox);
  machine.blockPut(200, 150, buffer);
  std::size_t i = 0;
  for (int y = 150; y <= 174; ++y) {
    for (int x = 200; x <= 239; ++x) ASSERT_EQ(pixelAt(machine, x, y), before[i++]);
  }
  // Outside the 40 x 25 target the screen must still be all 0. Pattern pixels that were 0
  // themselves are added back, so a stray write elsewhere changes the count.
  EXPECT_EQ(testing::countColour(machine, 0),
            kScreenBytes - 40 * 25 + static_cast<int>(std::count(before.begin(), before.end(), 0)));
}

struct PutCase {
  const char* name;
  int x, y;
};

class BlockPutOutsideTest : public BlockTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(BlockPutOutsideTest, PutReachingPastTheScreenEndsTheProgram) {
  BlockBuffer buffer(2 + 50, 0);
  // A 10 x 10 block, 4 + 100 bytes in 52 elements. At x 311 its last column would be 320, and at y
  // 191 its last row 200, each just one past the screen.
  machine.blockCopy(0, 0, 9, 9, buffer);
  machine::HostPort(machine).pushKey("x");
  EXPECT_THROW(machine.blockPut(GetParam().x, GetParam().y, buffer), MachineHalt);
  expectIllegalFunctionCall();
}

INSTANTIATE_TEST_SUITE_P(Positions, BlockPutOutsideTest,
                         ::testing::Values(PutCase{"right", 311, 0}, PutCase{"bottom", 0, 191},
                                           PutCase{"left", -1, 0}, PutCase{"top", 0, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProgramEndTest, EndingTheProgramHaltsWithExitCodeZero) {
  Machine machine;
  try {
    machine.endProgram();
  } catch (const MachineHalt& halt) {
    EXPECT_EQ(halt.exitCode, 0);
    EXPECT_FALSE(machine.failed());
    return;
  }
  // Reached only when endProgram() returns without throwing, as the handler leaves the test.
  ADD_FAILURE() << "the program did not end";
}

}  // namespace
}  // namespace trevola::machine
