/*
 * Converts between pictures, pair values, run words and file words, with no lasting state but a
 * colour table built on first use. On the way out packPicture reduces the colours to 16 and joins
 * two pixel rows into one row of entries, which encodeRuns turns into run words; decodeRuns and
 * unpackPicture go the other way through a buffer the caller owns. Files are parsed from a word
 * source, so bytes in memory and a file channel share readTrvWords.
 */
#include "files/trv_format.h"

#include "machine/machine.h"

namespace trevola::files {

namespace {

constexpr int kStandardColours = 16;
constexpr int kStripsInFullFile = 5;
constexpr int kRunValueFactor = 128;

std::array<std::uint8_t, 256> makeStandardColourTable() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
        c < kStandardColours
            ? c
            : machine::nearestPaletteColour(machine::paletteRgb(c), kStandardColours));
  }
  return table;
}

// Run words are formed in 16-bit arithmetic, as the file stores them.
std::int16_t runWord(int value, int count) {
  // The largest pair value with the longest run, 255 x 128 + 125 = 32765, still fits a positive
  // word. Larger tail entries wrap modulo 65536.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value * kRunValueFactor + count));
}

void appendWord(std::vector<std::uint8_t>& bytes, std::int16_t word) {
  const auto w = static_cast<std::uint16_t>(word);
  bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(w >> 8));
}

// Reads one strip: its count, then its run words. Returns false when the
// reader has to stop after it.
bool readStrip(const WordSource& next, TrvContents& contents) {
  const auto count = next();
  if (!count) {
    contents.damage = TrvDamage::kEndsEarly;
    return false;
  }
  if (*count < 0) {
    contents.damage = TrvDamage::kBadCount;
    return false;
  }
  // endWord moves only past accepted words: S, a count of 2 and its two words leave it at 4. A
  // negative count adds no strip, and endWord stays on it.
  ++contents.endWord;
  contents.declaredCounts.push_back(*count);
  const int kept = std::min<int>(*count, kTrvMaxRunWords);
  RunWords& words = contents.strips.emplace_back();
  words.reserve(static_cast<std::size_t>(kept));
  for (int i = 0; i < kept; ++i) {
    const auto word = next();
    if (!word) {
      contents.damage = TrvDamage::kEndsEarly;
      return false;
    }
    words.push_back(*word);
    ++contents.endWord;
  }
  // The words past the limit are not skipped, so the next strip's count cannot be located and
  // reading has to stop.
  if (*count > kTrvMaxRunWords) {
    contents.damage = TrvDamage::kBadCount;
    return false;
  }
  return true;
}

}  // namespace

int standardColour(int colour) {
  static const auto table = makeStandardColourTable();
  return table[static_cast<std::size_t>(colour & 0xFF)];
}

void packPicture(const TrvPicture& picture, std::span<std::int16_t> buffer) {
  std::size_t k = 0;
  for (int y = 0; y < kTrvHeight; y += 2) {
    for (int x = 0; x < kTrvWidth; ++x) {
      const int upper = standardColour(picture[static_cast<std::size_t>(y * kTrvWidth + x)]);
      const int lower = standardColour(picture[static_cast<std::size_t>((y + 1) * kTrvWidth + x)]);
      // k is raised first, so entry 0 is not written. Upper colour 1 over lower colour 15 gives 1
      // x 16 + 15 = 31.
      buffer[++k] = static_cast<std::int16_t>(upper * 16 + lower);
    }
  }
}

RunWords encodeRuns(std::span<const std::int16_t> buffer) {
  RunWords words;
  int current = buffer[1];
  int count = 0;
  for (std::size_t k = 2; k <= kTrvEntries; ++k) {
    // count is the run length less one, so a run closes at 126 entries. Three entries of 31 become
    // 31 x 128 + 2 = 3970.
    if (buffer[k] == current && count < kTrvMaxRun - 1) {
      ++count;
    } else {
      words.push_back(runWord(current, count));
      current = buffer[k];
      count = 0;
    }
  }
  // That run is at most 126 entries long, so the words reach at least entry 15875 and cover the
  // whole picture in 1..8000.
  return words;  // the run still open is not written
}

int decodeRuns(std::span<const std::int16_t> words, std::span<std::int16_t> buffer) {
  int k = 0;
  for (const std::int16_t word : words) {
    const int value = word / kRunValueFactor;  // truncates toward zero
    // 3970 gives value 31 and count 2, so three entries. -128 gives value -1 and count 0, one
    // entry; -130 gives count -2, and the loop does not run.
    const int count = word - value * kRunValueFactor;
    for (int i = 0; i <= count; ++i) {
      buffer[static_cast<std::size_t>(++k)] = static_cast<std::int16_t>(value);
      if (k == kTrvEntries) return k;
    }
  }
  return k;
}

TrvPicture unpackPicture(std::span<const std::int16_t> buffer) {
  TrvPicture picture{};
  std::size_t k = 0;
  for (int y = 0; y < kTrvHeight; y += 2) {
    for (int x = 0; x < kTrvWidth; ++x) {
      const int value = buffer[++k] & 0xFF;  // modulo 256 for negative entries too
      picture[static_cast<std::size_t>(y * kTrvWidth + x)] = static_cast<std::uint8_t>(value / 16);
      picture[static_cast<std::size_t>((y + 1) * kTrvWidth + x)] =
          static_cast<std::uint8_t>(value % 16);
    }
  }
  return picture;
}

std::vector<std::int16_t> trvFileWords(std::span<const RunWords> strips) {
  std::vector<std::int16_t> words;
  words.push_back(static_cast<std::int16_t>(strips.size()));
  for (const RunWords& strip : strips) {
    words.push_back(static_cast<std::int16_t>(strip.size()));
    words.insert(words.end(), strip.begin(), strip.end());
  }
  return words;
}

std::vector<std::uint8_t> trvFileBytes(std::span<const RunWords> strips) {
  std::vector<std::uint8_t> bytes;
  for (const std::int16_t word : trvFileWords(strips)) appendWord(bytes, word);
  return bytes;
}

TrvContents readTrvWords(const WordSource& next, TrvRead mode) {
  TrvContents contents;
  contents.stripCount = next();
  if (!contents.stripCount) {
    contents.damage = TrvDamage::kEndsEarly;
    return contents;
  }
  contents.endWord = 1;
  // An S of 0 or below is no error here; like S = 3 it makes the reader try for five strips.
  const bool oneStrip = mode == TrvRead::kFirstStrip || *contents.stripCount == 1;
  const int strips = oneStrip ? 1 : kStripsInFullFile;
  for (int s = 0; s < strips; ++s) {
    if (!readStrip(next, contents)) break;
  }
  return contents;
}

TrvContents readTrvBytes(std::span<const std::uint8_t> bytes, TrvRead mode) {
  std::size_t position = 0;
  // Holds position by reference, which works because readTrvWords is done with the source before
  // this function returns. Five bytes give two words.
  const WordSource next = [&]() -> std::optional<std::int16_t> {
    if (position + 2 > bytes.size()) return std::nullopt;
    const auto word = static_cast<std::uint16_t>(bytes[position] | bytes[position + 1] << 8);
    position += 2;
    return static_cast<std::int16_t>(word);
  };
  return readTrvWords(next, mode);
}

}  // namespace trevola::files
