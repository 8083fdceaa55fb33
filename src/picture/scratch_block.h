#pragma once
// The ScratchBlock: one whole-screen block that keeps the album between visits
// of the album screen and is lent to flips, scrolls, the save/load dialog and
// the TRV saves and loads as a work buffer. It alone knows whether it still
// holds the album: lending it out forgets the album, so no user of the block
// can leave the album screen believing its picture is still there.

#include "layout/editor_layout.h"
#include "machine/machine.h"

namespace trevola::picture {

// One whole-screen block, in words.
inline constexpr int kScratchWords =
    machine::blockWords(machine::kScreenWidth, machine::kScreenHeight);

class ScratchBlock {
 public:
  // The block in its size, all words 0, holding no album.
  void allocate() {
    block_.assign(kScratchWords, 0);
    albumHeld_ = false;
  }

  // The block as a work buffer: from now on it holds no album.
  machine::BlockBuffer& lend() {
    albumHeld_ = false;
    return block_;
  }
  // For an operation that lends the block to what it calls: the album is
  // given up before the block is touched.
  void giveUpAlbum() { albumHeld_ = false; }

  // The whole screen kept as the album.
  void keepAlbum(machine::Machine& machine) {
    const layout::Rect& s = layout::kScreen;
    albumHeld_ = true;
    machine.blockCopy(s.left, s.top, s.right, s.bottom, block_);
  }
  // The kept album put back on the screen.
  void putAlbum(machine::Machine& machine) const {
    machine.blockPut(layout::kScreen.left, layout::kScreen.top, block_);
  }
  bool holdsAlbum() const { return albumHeld_; }

  const machine::BlockBuffer& words() const { return block_; }

 private:
  machine::BlockBuffer block_;
  bool albumHeld_ = false;
};

}  // namespace trevola::picture
