/*
 * Takes the machine from a cleared screen to one of two starts: the preview of the album's strip
 * when the album file is found, else the editor. The screen is the work area, so order matters:
 * the album image is loaded onto it, the StripSlots are copied from it, and after the title screen
 * the current StripSlot is put back. The buffers are allocated before that, since the copies go
 * into them.
 */
#include "core/startup.h"

#include <new>

#include "core/editor_screen.h"
#include "files/file_lookup.h"
#include "layout/editor_layout.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"
#include "screens/strip_preview.h"
#include "screens/title.h"

namespace trevola::core {

using layout::kScreen;
using machine::LineKind;
using picture::kStripHeight;
using picture::kStripWidth;

namespace {

constexpr int kAlbumPreviewStep = 10;

void allocate(Program& p) {
  try {
    picture::allocateBuffers(p.canvas, p.strips, p.buffers);
  } catch (const std::bad_alloc&) {
    p.machine.fail("Out of memory", "start-up");
  }
}

void fillLeftOfStripColumn(machine::Machine& m, int colour) {
  const layout::Rect& r = layout::kLeftOfStripColumn;
  m.line(r.left, r.top, r.right, r.bottom, colour, LineKind::kFilledBox);
}

void loadAlbum(Program& p) {
  display::screenImageLoad(p.machine, p.display, kAlbumFile);
  p.startup.albumStart = true;
  p.buffers.scratch.keepAlbum(p.machine);
}

// StripSlot 1 from the StripColumn, 2 to 4 from the three columns to its left,
// and 5 from the rectangle that starts at x = 319 and so runs into the next rows.
void fillStripSlots(Program& p) {
  // The store works on the current StripSlot, so 1 is chosen first; it is still current for the
  // restore after the title screen.
  p.strips.current = 1;
  picture::stripSlotStore(p.machine, p.strips);
  for (int n = 2; n <= 4; ++n) {
    // With strips 80 wide, n = 2, 3 and 4 start at x = 0, 80 and 160; slot n is kept at index n -
    // 1.
    const int left = kStripWidth * (n - 2);
    p.machine.blockCopy(left, 0, left + kStripWidth - 1, kStripHeight - 1,
                        p.strips.slots[static_cast<std::size_t>(n - 1)]);
  }
  p.machine.blockCopy(kScreen.right, 0, kScreen.right + kStripWidth - 1, kStripHeight - 1,
                      p.strips.slots[4]);
}

}  // namespace

Next startUp(Program& p) {
  machine::Machine& m = p.machine;
  m.clearScreen();
  m.setMode13h();
  m.randomize(m.timer());
  m.capsLockOff();
  allocate(p);
  if (!files::fileLookup(m, kAlbumFile).empty()) loadAlbum(p);
  fillStripSlots(p);
  screens::titleScreen(m, p.display, p.mouse);
  picture::stripSlotRestore(m, p.strips);
  if (p.startup.albumStart) {
    fillLeftOfStripColumn(m, 0);
    // The album's first Strip is previewed, without an undo snapshot, until a key.
    p.preview.step = kAlbumPreviewStep;
    Context c = p.context();
    screens::runStripPreview(c, p.preview);
    return Next::kEditorReturn;
  }
  fillLeftOfStripColumn(m, machine::randomColour(m, 15, 0));
  screens::introBanner(m, p.display);
  editorEntry(p);
  return Next::kMainLoop;
}

}  // namespace trevola::core
