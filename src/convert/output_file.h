#pragma once
// Writing a converted file whole or not at all: the bytes go to a temporary
// file beside the target, which replaces the target only once it is complete.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace trevola::convert {

// False with a message when the target exists and `replace` is not set, when
// it is read-only, or when any step fails; the target is then as it was and no
// temporary file is left.
bool writeWholeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                    bool replace, std::string& error);

}  // namespace trevola::convert
