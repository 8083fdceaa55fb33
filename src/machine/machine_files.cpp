// The DOS find-first and file channel 1, each charging the virtual clock. Each
// result passes the tap; under a file replay it comes from the replay instead
// of the disk, and nothing is read or written.

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <utility>

#include "machine/dos_names.h"
#include "machine/machine.h"

namespace trevola::machine {

namespace {

// Carries out the program's file services through one path. Each service charges the clock and
// passes its disk work as a lambda to fileCall, which runs it when no replayed result is at hand,
// shows the result to the tap and returns it. All results share the FileResult type, and each
// service takes from it the fields it needs. The service call comes before fileCall, so a halt
// thrown by the back-end's tick leaves the disk untouched.
std::optional<FindRecord> findOnDisk(const std::filesystem::path& directory,
                                     std::string_view namePattern) {
  const DosPath where = dosPath(directory, namePattern, NameUse::kPattern);
  // A pattern whose path cannot be resolved is reported as no match, not as an error.
  if (where.error != FileError::kNone) return {};
  std::error_code ec;
  for (const DosEntry& found : dosEntries(where.folder)) {
    // With an error code, a failed type check returns false, so the entry is skipped and no
    // exception is thrown.
    if (!found.entry.is_regular_file(ec) || !matchesDosPattern(where.leaf, found.name83)) continue;
    FindRecord record;
    record.name = found.name83;
    const auto size = found.entry.file_size(ec);
    // A failed size query returns the largest value, so ec is tested first and the size becomes 0.
    // A file of 5 GiB is recorded as 4294967295 bytes.
    record.size = ec ? 0 : static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, UINT32_MAX));
    record.attribute = 0x20;
    return record;
  }
  return {};
}

// For services that report nothing but an error code; the other fields keep their defaults.
FileResult errorResult(FileError error) {
  FileResult result;
  result.error = error;
  return result;
}

}  // namespace

template <class LiveCall>
FileResult Machine::fileCall(FileService service, LiveCall live, std::string_view name) {
  std::optional<FileResult> replayed;
  if (fileReplay_ != nullptr) replayed = fileReplay_->nextFileResult(service, name);
  // The lambdas capture by reference, which holds because live runs here, before the service
  // returns.
  FileResult result = replayed ? std::move(*replayed) : live();
  // Replayed results reach the tap as well, stamped with the time after the service charge.
  if (tap_ != nullptr) tap_->fileResult(now_, service, result);
  return result;
}

std::optional<FindRecord> Machine::findFirst(std::string_view namePattern, int attributes) {
  service(cost::kFileCall);
  (void)attributes;  // only plain files are ever searched for
  return fileCall(
             FileService::kFindFirst,
             [&] {
               FileResult result;
               result.found = findOnDisk(currentDirectory(), namePattern);
               return result;
             },
             namePattern)
      .found;
}

// ---------------------------------------------------------------- file channel

FileError Machine::openTextOutput(std::string_view name) {
  service(cost::kFileCall);
  return fileCall(
             FileService::kOpenTextOutput, [&] { return errorResult(files_.openTextOutput(name)); },
             name)
      .error;
}

FileError Machine::openBinary(std::string_view name) {
  service(cost::kFileCall);
  return fileCall(
             FileService::kOpenBinary, [&] { return errorResult(files_.openBinary(name)); }, name)
      .error;
}

FileError Machine::openForReading(std::string_view name) {
  service(cost::kFileCall);
  return fileCall(
             FileService::kOpenForReading, [&] { return errorResult(files_.openForReading(name)); },
             name)
      .error;
}

FileError Machine::writeWord(std::int16_t value) {
  // The byte time goes through the fraction, so parts of a microsecond add up over many words;
  // service(0) then adds the basic call cost and ticks.
  advanceFractional(2 * cost::kPerFileByte);
  service(0);
  return fileCall(FileService::kWriteWord, [&] { return errorResult(files_.writeWord(value)); })
      .error;
}

std::optional<std::int16_t> Machine::readWord() {
  // Two bytes are charged even when the data has run out and no word comes back.
  advanceFractional(2 * cost::kPerFileByte);
  service(0);
  return fileCall(FileService::kReadWord,
                  [&] {
                    FileResult result;
                    result.word = files_.readWord();
                    return result;
                  })
      .word;
}

FileError Machine::writeLine(std::string_view text) {
  // Two bytes are charged beyond the text, so a line of 5 characters costs 7.
  advanceFractional(static_cast<double>(text.size() + 2) * cost::kPerFileByte);
  service(0);
  return fileCall(FileService::kWriteLine, [&] { return errorResult(files_.writeLine(text)); })
      .error;
}

FileError Machine::closeAll() {
  service(cost::kFileCall);
  return fileCall(FileService::kCloseAll, [&] { return errorResult(files_.closeAll()); }).error;
}

FilePrefix Machine::readFilePrefix(std::string_view name, std::size_t maxBytes) {
  service(cost::kFileCall);
  const FileResult result = fileCall(
      FileService::kReadPrefix,
      [&] {
        FilePrefix prefix = files_.readPrefix(name, maxBytes);
        FileResult got;
        got.error = prefix.error;
        // Bytes are set only on success, so an empty file differs from a failed read in what the
        // tap sees.
        if (prefix.error == FileError::kNone) got.bytes = std::move(prefix.bytes);
        return got;
      },
      name);
  FilePrefix prefix;
  prefix.error = result.error;
  if (result.bytes) prefix.bytes = *result.bytes;
  // The length is known only after the read, so this time is added last, without a tick, and is
  // not in the tap's time stamp.
  advanceFractional(static_cast<double>(prefix.bytes.size()) * cost::kPerFileByte);
  return prefix;
}

FileError Machine::replaceFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  // Here the length is known beforehand, so the transfer time is already in the tap's time stamp.
  advanceFractional(static_cast<double>(bytes.size()) * cost::kPerFileByte);
  service(cost::kFileCall);
  return fileCall(
             FileService::kReplace, [&] { return errorResult(files_.replace(name, bytes)); }, name)
      .error;
}

}  // namespace trevola::machine
