#pragma once
// Does a file matching this name pattern exist, and what is its name?

#include <string>
#include <string_view>

#include "machine/machine.h"

namespace trevola::files {

// The upper-case 8.3 name of the first plain file that matches (with "?" and
// "*" as DOS has them), or an empty text. The pattern follows the DOS name
// rule of every open (machine/dos_names.h): it may name a subfolder of the
// current directory, never a place outside it.
std::string fileLookup(machine::Machine& machine, std::string_view pattern);

}  // namespace trevola::files
