#include "files/strip_files.h"

#include <algorithm>

#include "files/file_lookup.h"
#include "formats/ansi_export.h"
#include "picture/strips.h"

namespace trevola::files {

using formats::AnsiLines;
using formats::kTrvHeight;
using formats::kTrvWidth;
using formats::RunWords;

// The buffers the loads and saves lend from picture/ hold what the TRV format
// reads and packs.
static_assert(picture::kLineWords == formats::kTrvBufferSize + 1);
static_assert(picture::kTrvPackingEntries == formats::kTrvEntries);
static_assert(picture::kScratchWords == formats::kTrvMaxRunWords + 1);
using formats::TrvContents;
using formats::TrvDamage;
using formats::TrvPicture;
using formats::TrvRead;
using machine::FileError;
using machine::Machine;

namespace {

constexpr int kLeft = picture::kStripLeft;

// Packs the StripColumn and encodes it; the run words are also kept in the
// ScratchBlock from entry 1, the run list store they are written from.
RunWords packAndEncode(modes::Context& c) {
  formats::packPicture(readStripColumn(c.machine), c.buffers.line);
  RunWords words = formats::encodeRuns(c.buffers.line);
  std::copy(words.begin(), words.end(), c.buffers.scratch.lend().begin() + 1);
  return words;
}

FileError writeWords(Machine& machine, std::span<const std::int16_t> words) {
  for (const std::int16_t word : words) {
    if (const FileError error = machine.writeWord(word); error != FileError::kNone) return error;
  }
  return FileError::kNone;
}

FileError writeStrip(Machine& machine, const RunWords& words) {
  const std::int16_t count = static_cast<std::int16_t>(words.size());
  if (const FileError error = machine.writeWord(count); error != FileError::kNone) return error;
  return writeWords(machine, words);
}

// Closes the file; on an earlier error the file is closed too and the first
// error is the one reported.
FileError finish(Machine& machine, FileError error) {
  const FileError closing = machine.closeAll();
  return error != FileError::kNone ? error : closing;
}

// Reads a TRV file through the channel, one word at a time, and closes it.
TrvContents readFile(Machine& machine, TrvRead mode) {
  const formats::WordSource next = [&machine] { return machine.readWord(); };
  TrvContents contents = formats::readTrvWords(next, mode);
  machine.closeAll();
  return contents;
}

// Decodes one strip into the packing buffer, draws it and stores it into the
// current StripSlot.
void drawDecodedStrip(modes::Context& c, const RunWords& words) {
  machine::BlockBuffer& scratch = c.buffers.scratch.lend();
  const std::size_t kept = std::min(words.size(), scratch.size() - 1);
  std::copy(words.begin(), words.begin() + static_cast<long>(kept), scratch.begin() + 1);
  formats::decodeRuns(words, c.buffers.line);
  drawStripColumn(c.machine, formats::unpackPicture(c.buffers.line));
  picture::stripSlotStore(c.machine, c.strips);
}

void loadFiveStrips(modes::Context& c, const TrvContents& contents) {
  for (std::size_t s = 0; s < contents.strips.size(); ++s) {
    c.strips.current = static_cast<int>(s) + 1;
    drawDecodedStrip(c, contents.strips[s]);
  }
  c.strips.current = 1;
}

// A file that was found and read: with the pointer hidden, its first strip
// into the current StripSlot, or, for a whole-file load whose first word is
// not 1, its strips into StripSlots 1..5; an empty file draws nothing. Either
// way the dialog closes as after any load.
LoadResult putLoaded(modes::Context& c, modes::PointerLease& pointer, const TrvContents& contents,
                     TrvRead mode) {
  pointer.hide();
  if (mode == TrvRead::kWholeFile && contents.stripCount && *contents.stripCount != 1) {
    loadFiveStrips(c, contents);
  } else if (!contents.strips.empty()) {
    drawDecodedStrip(c, contents.strips.front());
  }
  c.buffers.scratch.giveUpAlbum();
  return {FileError::kNone, true, contents.damage};
}

}  // namespace

TrvPicture readStripColumn(Machine& machine) {
  TrvPicture picture{};
  for (int y = 0; y < kTrvHeight; ++y) {
    for (int x = 0; x < kTrvWidth; ++x) {
      picture[static_cast<std::size_t>(y * kTrvWidth + x)] =
          static_cast<std::uint8_t>(machine.readPixel(kLeft + x, y));
    }
  }
  return picture;
}

void drawStripColumn(Machine& machine, const TrvPicture& picture) {
  for (int y = 0; y < kTrvHeight; ++y) {
    for (int x = 0; x < kTrvWidth; ++x) {
      machine.setPixel(kLeft + x, y, picture[static_cast<std::size_t>(y * kTrvWidth + x)]);
    }
  }
}

FileError oneStripSave(modes::Context& c, modes::PointerLease& pointer, std::string_view name) {
  pointer.hide();
  const RunWords words = packAndEncode(c);
  FileError error = c.machine.openBinary(name);
  if (error == FileError::kNone) {
    error = c.machine.writeWord(1);
    if (error == FileError::kNone) error = writeStrip(c.machine, words);
    error = finish(c.machine, error);
  }
  return error;
}

FileError fiveStripSave(modes::Context& c, modes::PointerLease& pointer, std::string_view name) {
  pointer.hide();
  FileError error = c.machine.openBinary(name);
  if (error != FileError::kNone) return error;
  // Kept to put back if the file cannot be written.
  const int current = c.strips.current;
  machine::BlockBuffer column(picture::kStripWidth * picture::kStripHeight / 2 + 2, 0);
  c.machine.blockCopy(kLeft, 0, kLeft + picture::kStripWidth - 1, picture::kStripHeight - 1,
                      column);

  error = c.machine.writeWord(picture::kSlotCount);
  for (int slot = 1; slot <= picture::kSlotCount && error == FileError::kNone; ++slot) {
    c.strips.current = slot;
    picture::stripSlotRestore(c.machine, c.strips);
    error = writeStrip(c.machine, packAndEncode(c));
  }
  error = finish(c.machine, error);
  if (error != FileError::kNone) {
    c.strips.current = current;
    c.machine.blockPut(kLeft, 0, column);
    return error;
  }
  c.strips.current = 1;
  return FileError::kNone;
}

LoadResult oneStripLoad(modes::Context& c, modes::PointerLease& pointer, std::string_view name) {
  if (const FileError error = c.machine.openForReading(name); error != FileError::kNone) {
    return {error, false, TrvDamage::kNone};
  }
  return putLoaded(c, pointer, readFile(c.machine, TrvRead::kFirstStrip), TrvRead::kFirstStrip);
}

LoadResult wholeFileLoad(modes::Context& c, modes::PointerLease& pointer, std::string_view name) {
  if (fileLookup(c.machine, name).empty()) return {};
  if (const FileError error = c.machine.openForReading(name); error != FileError::kNone) {
    return {error, false, TrvDamage::kNone};
  }
  return putLoaded(c, pointer, readFile(c.machine, TrvRead::kWholeFile), TrvRead::kWholeFile);
}

FileError ansiExport(modes::Context& c, modes::PointerLease& pointer, std::string_view name,
                     bool doublePixel) {
  FileError error = c.machine.openTextOutput(name);
  if (error != FileError::kNone) return error;
  pointer.hide();
  const TrvPicture picture = readStripColumn(c.machine);
  AnsiLines lines;
  const int step = doublePixel ? 2 : 1;
  for (int y = 0; y < kTrvHeight && error == FileError::kNone; y += step) {
    error = c.machine.writeLine(doublePixel ? lines.doublePixelLine(picture, y)
                                            : lines.singlePixelLine(picture, y));
  }
  if (error == FileError::kNone) error = c.machine.writeLine(formats::ansiCreditLine());
  return finish(c.machine, error);
}

}  // namespace trevola::files
