#pragma once
// What the converter says about an .ans it read: the warnings of a conversion,
// which name what the picture cannot show and how the file was read, and the
// facts that --info prints.

#include <string>
#include <vector>

#include "convert/ansi_reader.h"

namespace trevola::convert {

std::vector<std::string> ansiWarnings(const AnsiPicture& picture);

// One line a fact, the SAUCE fields indented under their heading.
std::string ansiInfo(const AnsiPicture& picture);

}  // namespace trevola::convert
