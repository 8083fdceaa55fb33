#pragma once
// TRV saves and loads and the ANSI export, between the StripColumn or the
// StripSlots and the file channel. The format itself is in trv_format and
// ansi_export; these read and draw the screen and talk to the machine.
//
// Each returns the file channel's error. A failed operation leaves the
// StripSlots, the current StripSlot, the StripColumn and any older file as
// they were. Each hides the pointer through the lease it is given where it
// first touches the screen and never shows it: whether it is shown again is
// the lender's to say.

#include <string_view>

#include "formats/trv_format.h"
#include "modes/context.h"
#include "modes/pointer_lease.h"

namespace trevola::files {

// The StripColumn (x 240..319, y 0..199) read from the screen, and drawn.
formats::TrvPicture readStripColumn(machine::Machine& machine);
void drawStripColumn(machine::Machine& machine, const formats::TrvPicture& picture);

// The StripColumn as shown, as a one-strip file.
machine::FileError oneStripSave(modes::Context& context, modes::PointerLease& pointer,
                                std::string_view name);
// StripSlots 1..5 as a five-strip file; afterwards StripSlot 1 is current.
machine::FileError fiveStripSave(modes::Context& context, modes::PointerLease& pointer,
                                 std::string_view name);

struct LoadResult {
  machine::FileError error = machine::FileError::kNone;
  bool loaded = false;  // false: no file of that name, nothing happened
  formats::TrvDamage damage = formats::TrvDamage::kNone;
};
// The file's first strip into the current StripSlot.
LoadResult oneStripLoad(modes::Context& context, modes::PointerLease& pointer,
                        std::string_view name);
// A one-strip file into the current StripSlot; any other into StripSlots 1..5,
// after which StripSlot 1 is current. Looks the file up first.
LoadResult wholeFileLoad(modes::Context& context, modes::PointerLease& pointer,
                         std::string_view name);

// The StripColumn as shown, one full block a pixel or one half block a pair.
machine::FileError ansiExport(modes::Context& context, modes::PointerLease& pointer,
                              std::string_view name, bool doublePixel);

}  // namespace trevola::files
