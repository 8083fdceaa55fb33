/*
 * Returns the name of the first plain file that matches a pattern, or an empty text.
 */
#include "files/file_lookup.h"

namespace trevola::files {

std::string fileLookup(machine::Machine& machine, std::string_view pattern) {
  constexpr int kPlainFilesOnly = 0;
  const auto found = machine.findFirst(pattern, kPlainFilesOnly);
  return found ? found->name : std::string();
}

}  // namespace trevola::files
