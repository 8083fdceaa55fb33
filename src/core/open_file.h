#pragma once
// A file named at start (a TRV picture or an album) opened the way the user
// would: as keys and clicks that the program takes at the start of the
// session, written in the play-script language for the start input of the
// live back-end. The session's journal records them like any other input.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace trevola::core {

enum class OpenedKind { kStrips, kAlbum };

struct OpenInput {
  std::string script;   // the input that loads the file; empty when it cannot be opened
  std::string refusal;  // why not, to follow the file's name: "is damaged: ..."
  OpenedKind kind = OpenedKind::kStrips;
};

// The input that loads the file called `leaf` (its name in its folder) holding
// `bytes`: a ".trv" through the save/load dialog's LOAD, five strips in the
// SINGLE pixel mode, one strip in DOUBLE; a ".pix" through the album's "l",
// where the album stays shown. Refused when the name is no DOS name the
// program's dialogs can type, or the contents are damaged.
OpenInput openInput(std::string_view leaf, std::span<const std::uint8_t> bytes);

}  // namespace trevola::core
