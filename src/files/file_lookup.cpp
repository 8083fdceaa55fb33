#include "files/file_lookup.h"

namespace trevola::files {

std::string fileLookup(platform::Machine& machine, std::string_view specification) {
  constexpr int kPlainFilesOnly = 0;
  const auto found = machine.findFirst(specification, kPlainFilesOnly);
  return found ? found->name : std::string();
}

}  // namespace trevola::files
