#include "core/open_file.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "formats/trv_format.h"
#include "layout/dialog_layout.h"
#include "machine/dos_names.h"
#include "machine/machine.h"
#include "screens/album_dialog.h"
#include "screens/dialog_rules.h"

namespace trevola::core {

namespace {

// The title takes one key and, when an album was loaded at start-up, the strip
// preview another; "z" is no editor command, so it is safe to send both.
constexpr std::string_view kPastStart = "key z\nkey z\n";

std::string lowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct SplitName {
  std::string name;       // lower case, as it is typed
  std::string extension;  // lower case, without the dot
};

// The name and extension of a host name that is its own DOS 8.3 name.
std::optional<SplitName> dosParts(std::string_view leaf) {
  const auto dos = machine::dosName(leaf);
  if (!dos || lowerCase(*dos) != lowerCase(leaf)) return std::nullopt;
  if (machine::isDosDevice(*dos)) return std::nullopt;
  const auto dot = dos->find('.');
  if (dot == std::string::npos) return SplitName{lowerCase(*dos), ""};
  return SplitName{lowerCase(dos->substr(0, dot)), lowerCase(dos->substr(dot + 1))};
}

// Whether the save/load dialog's name field takes every character of `name`.
bool dialogTypes(const std::string& name) {
  std::string typed;
  for (char c : name) {
    const std::string key(1, c);
    typed = screens::nameAfterKey(typed, screens::classifyDialogKey(key), key);
  }
  return typed == name;
}

// Whether the album's name dialog takes every character of `name`.
bool albumDialogTypes(const std::string& name) {
  std::string typed;
  for (char c : name) screens::editAlbumName(typed, std::string(1, c));
  return typed == name;
}

std::string trvRefusal(std::span<const std::uint8_t> bytes) {
  const auto contents = formats::readTrvBytes(bytes, formats::TrvRead::kWholeFile);
  if (!contents.stripCount) return "is damaged: it holds not even a strip count";
  switch (contents.damage) {
    case formats::TrvDamage::kNone:
      return "";
    case formats::TrvDamage::kEndsEarly:
      return "is damaged: its data ends before its strips do";
    case formats::TrvDamage::kBadCount:
      return "is damaged: a strip counts more run words than a strip holds";
  }
  return "";
}

// One strip goes in by the one-strip load of the DOUBLE pixel mode the program
// starts in; any other strip count by the whole-file load of SINGLE, which
// fills the five StripSlots.
std::string strips(const std::string& name, std::span<const std::uint8_t> bytes) {
  const auto contents = formats::readTrvBytes(bytes, formats::TrvRead::kWholeFile);
  const bool oneStrip = contents.stripCount == 1;
  const auto& load = layout::kLoadHit;
  return std::string(kPastStart) + "key l\ntype " + name + "\n" + (oneStrip ? "" : "key tab\n") +
         "click left " + std::to_string((load.left + load.right) / 2) + " " +
         std::to_string((load.top + load.bottom) / 2) + "\n";
}

std::string album(const std::string& name) {
  return std::string(kPastStart) + "key a\nkey l\ntype " + name + "\nkey enter\n";
}

OpenInput refused(std::string why) {
  return {"", std::move(why), OpenedKind::kStrips};
}

}  // namespace

OpenInput openInput(std::string_view leaf, std::span<const std::uint8_t> bytes) {
  if (lowerCase(leaf).ends_with(".trvj"))
    return refused("is a session journal, which trevola --history FILE opens");
  const auto parts = dosParts(leaf);
  if (!parts) return refused("is not a DOS file name (up to 8 characters, a dot and 3)");
  if (parts->extension == "trv") {
    if (!dialogTypes(parts->name)) return refused("has a name the save/load dialog cannot type");
    if (auto why = trvRefusal(bytes); !why.empty()) return refused(std::move(why));
    return {strips(parts->name, bytes), "", OpenedKind::kStrips};
  }
  if (parts->extension == "pix") {
    if (!albumDialogTypes(parts->name)) return refused("has a name the album cannot type");
    if (bytes.size() != static_cast<std::size_t>(machine::kScreenBytes))
      return refused("is damaged: it is " + std::to_string(bytes.size()) +
                     " bytes long, where an album is " + std::to_string(machine::kScreenBytes));
    return {album(parts->name), "", OpenedKind::kAlbum};
  }
  return refused("is neither a TRV picture (.trv) nor an album (.pix)");
}

}  // namespace trevola::core
