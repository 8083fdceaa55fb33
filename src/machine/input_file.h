#pragma once
// Whole input files from outside, for the tools: a regular file only (a FIFO,
// a device, a socket or a folder is refused by name before it is read, so
// nothing blocks or streams for ever), read as a stream whose limit counts the
// bytes read, not the size the file system reports.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace trevola::machine {

// False with a message such as "is a FIFO (named pipe), not a regular file"
// or "is larger than 64 MiB" when the file cannot be taken whole.
bool readInputFile(const std::filesystem::path& file, std::size_t limit,
                   std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace trevola::machine
