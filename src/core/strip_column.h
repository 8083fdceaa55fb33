#pragma once
// The StripColumn in the editor: the EditWindow under the pointer, its
// highlight frame, and the clicks that load the Canvas from a window or paste
// it there.

#include "core/program.h"

namespace trevola::core {

// The EditWindow top for a pointer row: a multiple of 10 unless the snap flag
// is set, at most 150. The window covers rows top..top + 49.
int snapWindowTop(int pointerY, bool snap);
// Whether the pointer is over the StripColumn as hover and clicks find it,
// and whether it has left it; at x = 240 neither holds.
bool overStripColumn(int pointerX);
bool leftOfStripColumn(int pointerX);
// Redraws the highlight frame when the pointer is over the StripColumn.
void frameRefresh(Program& program);

// The pointer over the StripColumn: a change of band restores the column, and
// the frame is drawn one pass after the pointer settles on a band.
void columnHover(Program& program);
// The pointer has left the StripColumn: its highlight and any paste go.
void leaveColumn(Program& program);

// What a press over the StripColumn leaves to the event loop.
enum class ColumnClick {
  kDone,              // a new pass follows
  kFullScreenEditor,  // a left click at an unconfirmed paste asks for the full-screen editor
};
// A press over the StripColumn: the left button loads the window under the
// pointer into the Canvas, any other pastes the Canvas there and waits for its
// confirmation.
ColumnClick stripColumnClick(Program& program);

}  // namespace trevola::core
