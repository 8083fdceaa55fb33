// The ScratchBlock and whether it holds the album: kept from the screen, put
// back, and forgotten by every operation that borrows the block.

#include "picture/scratch_block.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "picture/picture_fixture.h"
#include "picture/strips.h"
#include "picture/transforms.h"

namespace trevola::picture {
namespace {

using machine::Machine;

using testing::PictureFixture;
using testing::Screen;

class ScratchBlockTest : public PictureFixture {};

TEST_F(ScratchBlockTest, KeepsTheWholeScreenAsTheAlbumAndPutsItBack) {
  EXPECT_FALSE(buffers.scratch.holdsAlbum()) << "allocated empty";
  EXPECT_EQ(buffers.scratch.words().size(), static_cast<std::size_t>(kScratchWords));
  paintEverything();
  const Screen album = screen();
  buffers.scratch.keepAlbum(machine);
  EXPECT_TRUE(buffers.scratch.holdsAlbum());
  machine.clearScreen();
  buffers.scratch.putAlbum(machine);
  EXPECT_EQ(screen(), album);
  EXPECT_TRUE(buffers.scratch.holdsAlbum()) << "putting it back keeps it";
}

TEST_F(ScratchBlockTest, LendingItOutOrGivingItUpForgetsTheAlbum) {
  buffers.scratch.keepAlbum(machine);
  buffers.scratch.lend();
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
  buffers.scratch.keepAlbum(machine);
  buffers.scratch.giveUpAlbum();
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
  buffers.scratch.keepAlbum(machine);
  buffers.scratch.allocate();
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
}

// Each operation that works in the ScratchBlock, run after the album was kept
// there: the album screen must find it no longer holding the album, or it
// would put the operation's leftovers on the screen as the album.
struct Borrower {
  const char* name;
  void (*run)(Machine&, StripState&, WorkBuffers&);
};

std::ostream& operator<<(std::ostream& out, const Borrower& b) {
  return out << b.name;
}

class ScratchBlockBorrowers : public PictureFixture,
                              public ::testing::WithParamInterface<Borrower> {};

TEST_P(ScratchBlockBorrowers, FindTheBlockNoLongerHoldingTheAlbum) {
  paintEverything();
  buffers.scratch.keepAlbum(machine);
  GetParam().run(machine, strips, buffers);
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
}

INSTANTIATE_TEST_SUITE_P(
    Picture, ScratchBlockBorrowers,
    ::testing::Values(
        Borrower{"CanvasUpsideDown",
                 [](Machine& m, StripState&, WorkBuffers& b) { flipCanvasUpsideDown(m, b); }},
        Borrower{"CanvasLeftToRight",
                 [](Machine& m, StripState&, WorkBuffers& b) { flipCanvasLeftToRight(m, b); }},
        Borrower{"CanvasScroll", [](Machine& m, StripState&,
                                    WorkBuffers& b) { scrollCanvas(m, b, Scroll::kUp, 1); }},
        Borrower{"StripScroll", [](Machine& m, StripState& s,
                                   WorkBuffers& b) { scrollStrip(m, s, b, Scroll::kLeft); }},
        Borrower{"StripFlip",
                 [](Machine& m, StripState& s, WorkBuffers& b) { flipStrip(m, s, b); }},
        Borrower{"StripRoll",
                 [](Machine& m, StripState& s, WorkBuffers& b) { rollStrip(m, s, b); }},
        Borrower{"ColumnFlip",
                 [](Machine& m, StripState&, WorkBuffers& b) { stripColumnFlip(m, b); }},
        Borrower{"RowExchange",
                 [](Machine& m, StripState&, WorkBuffers& b) { exchangeColumnRows(m, b, 0, 1); }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace trevola::picture
