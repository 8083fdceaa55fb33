#include "core/startup.h"

#include <new>

#include "core/tool_panel.h"
#include "files/file_lookup.h"
#include "picture/cell_pages.h"
#include "picture/strip_preview.h"
#include "picture/strips.h"
#include "screens/title.h"

namespace trevola::core {

using machine::LineKind;

namespace {

constexpr int kAlbumPreviewStep = 10;

void allocate(Program& p) {
  try {
    picture::allocateBuffers(p.canvas, p.strips, p.buffers);
  } catch (const std::bad_alloc&) {
    p.machine.fail("Out of memory", "start-up");
  }
}

void loadAlbum(Program& p) {
  display::screenImageLoad(p.machine, p.display, kAlbumFile);
  p.startup.albumStart = true;
  p.buffers.albumHeld = true;
  p.machine.blockCopy(0, 0, 319, 199, p.buffers.scratch);
}

// StripSlot 1 from the StripColumn, 2 to 4 from the three columns to its left,
// and 5 from the rectangle that starts at x = 319 and so runs into the next rows.
void fillStripSlots(Program& p) {
  p.strips.current = 1;
  picture::stripSlotStore(p.machine, p.strips);
  for (int n = 2; n <= 4; ++n) {
    const int left = 80 * (n - 2);
    p.machine.blockCopy(left, 0, left + 79, 199, p.strips.slots[static_cast<std::size_t>(n - 1)]);
  }
  p.machine.blockCopy(319, 0, 398, 199, p.strips.slots[4]);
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
    m.line(0, 0, 239, 199, 0, LineKind::kFilledBox);
    // The album's first Strip is previewed, without an undo snapshot, until a key.
    p.preview.step = kAlbumPreviewStep;
    picture::runStripPreview(m, p.canvas, p.buffers, p.preview);
    return Next::kEditorReturn;
  }
  m.line(0, 0, 239, 199, machine::randomColour(m, 15, 0), LineKind::kFilledBox);
  screens::introBanner(m, p.display);
  editorEntry(p);
  return Next::kMainLoop;
}

}  // namespace trevola::core
