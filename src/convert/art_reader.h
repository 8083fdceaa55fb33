#pragma once
// Which format an input is, told from its SAUCE record, its content and its
// name; and the reading of every text-art format into the picture an .ans gives.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/ansi_reader.h"
#include "convert/options.h"

namespace trevola::convert {

enum class FormatReason {
  kOption,     // --from
  kSauce,      // the SAUCE record's data and file type
  kContent,    // the header it begins with
  kName,       // the extension of its name
  kOtherName,  // none of these: text art under any other name is ANSI
};

struct ToldFormat {
  Format format = Format::kAns;
  FormatReason reason = FormatReason::kOtherName;
};

// The format of the file `name` holding `bytes`: --from first, then the SAUCE
// record, then a header only that format has, then the name, then ANSI.
ToldFormat tellFormat(std::span<const std::uint8_t> bytes, std::string_view name,
                      std::optional<Format> from);
// "XBin (told by its header)" for --info.
std::string toldText(const ToldFormat& told);

// Reads a text-art format (isTextArt); false with a message when the file is
// damaged past reading. The SAUCE record is read for every format.
bool readArt(std::span<const std::uint8_t> bytes, Format format, const AnsiReading& reading,
             AnsiPicture& picture, std::string& error);

}  // namespace trevola::convert
