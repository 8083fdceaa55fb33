// The DOS find-first and file channel 1, each charging the virtual clock.

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "machine/dos_names.h"
#include "machine/machine.h"

namespace trevola::machine {

// Gives the program its disk operations and makes them cost virtual time. The search walks the
// folder itself through the DOS name helpers, while the other operations hand the work to files_
// and pass its result back unchanged. Opening, closing and searching charge a flat call cost, word
// and line transfers charge by the byte, and whole-file transfers charge both.
std::optional<FindRecord> Machine::findFirst(std::string_view namePattern, int attributes) {
  service(cost::kFileCall);
  (void)attributes;  // only plain files are ever searched for
  const DosPath where = dosPath(currentDirectory(), namePattern, NameUse::kPattern);
  // A name that cannot be resolved gives the same empty result as a search without a match.
  if (where.error != FileError::kNone) return {};
  std::error_code ec;
  for (const DosEntry& found : dosEntries(where.folder)) {
    if (!found.entry.is_regular_file(ec) || !matchesDosPattern(where.leaf, found.name83)) continue;
    FindRecord record;
    record.name = found.name83;
    const auto size = found.entry.file_size(ec);
    // A size that cannot be read is reported as 0, and one above 4294967295 is capped, because the
    // record holds 32 bits.
    record.size = ec ? 0 : static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, UINT32_MAX));
    record.attribute = 0x20;
    return record;
  }
  return {};
}

// ---------------------------------------------------------------- file channel

FileError Machine::openTextOutput(std::string_view name) {
  service(cost::kFileCall);
  return files_.openTextOutput(name);
}

FileError Machine::openBinary(std::string_view name) {
  service(cost::kFileCall);
  return files_.openBinary(name);
}

FileError Machine::writeWord(std::int16_t value) {
  advanceFractional(2 * cost::kPerFileByte);
  service(0);
  return files_.writeWord(value);
}

std::optional<std::int16_t> Machine::readWord() {
  advanceFractional(2 * cost::kPerFileByte);
  service(0);
  return files_.readWord();
}

FileError Machine::writeLine(std::string_view text) {
  // Two bytes beyond the text are charged, so an empty line still costs two bytes.
  advanceFractional(static_cast<double>(text.size() + 2) * cost::kPerFileByte);
  service(0);
  return files_.writeLine(text);
}

FileError Machine::closeAll() {
  service(cost::kFileCall);
  return files_.closeAll();
}

std::optional<std::vector<std::uint8_t>> Machine::readFilePrefix(std::string_view name,
                                                                 std::size_t maxBytes) {
  service(cost::kFileCall);
  auto bytes = files_.readPrefix(name, maxBytes);
  // The byte charge has to follow the read, since the length is known only then; a read without a
  // result costs just the call.
  if (bytes) advanceFractional(static_cast<double>(bytes->size()) * cost::kPerFileByte);
  return bytes;
}

FileError Machine::replaceFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  advanceFractional(static_cast<double>(bytes.size()) * cost::kPerFileByte);
  service(cost::kFileCall);
  return files_.replace(name, bytes);
}

}  // namespace trevola::machine
