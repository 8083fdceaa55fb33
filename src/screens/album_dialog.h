#pragma once
// The album's file-name dialog: a name of up to eight characters typed over
// nested grey rings.

#include <optional>
#include <string>
#include <string_view>

#include "modes/context.h"

namespace trevola::screens {

inline constexpr std::size_t kAlbumNameLength = 8;

// What one key does to the name being typed.
enum class NameEdit { kIgnored, kChanged, kAccepted, kCancelled };

// Codes 32..122 are typed (except "."), backspace removes the last character,
// Enter accepts a name that is not empty, Esc cancels; everything else is ignored.
NameEdit editAlbumName(std::string& name, std::string_view key);

// Nested ellipses from the first radius down in steps, each drawn and filled
// from the centre in the next colour.
void ringBackdrop(machine::Machine& machine, int centreX, int centreY, int firstRadius, int step,
                  int firstColour);

// What the name dialog works with: the screen and the display library, and
// the LineBlock, which keeps the rings behind the name field. It takes keys
// only and leaves the pointer as the caller set it.
struct NameDialogView {
  machine::Machine& machine;
  display::DisplayLibrary& display;
  machine::BlockBuffer& backdrop;
};
NameDialogView nameDialogView(modes::Context& context);

// Asks for an album name under the title; nothing when the user pressed Esc.
// Leaves the rings on the screen.
std::optional<std::string> albumNameDialog(const NameDialogView& view, std::string_view title);

}  // namespace trevola::screens
