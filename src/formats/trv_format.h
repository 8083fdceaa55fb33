#pragma once
// The TRV picture format without any machine: packing an 80 x 200 picture
// into pair values, run words in and out of the packing buffer, and whole
// files as 16-bit words stored low byte first.
//
// A TRV file is the strip count S, then for each strip its run-word count N
// and N run words. A run word is value x 128 + (length - 1) for a run of 1 to
// 126 equal pair values; a pair value is upper colour x 16 + lower colour.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace trevola::formats {

inline constexpr int kTrvWidth = 80;
inline constexpr int kTrvHeight = 200;
inline constexpr std::size_t kTrvPictureBytes = kTrvWidth * kTrvHeight;
inline constexpr int kTrvPairs = kTrvWidth * kTrvHeight / 2;  // 8000
// The packing buffer's entries 1..16001: the pairs, then a tail of 8001 that
// carries no picture but is encoded and decoded like it.
inline constexpr int kTrvEntries = 16001;
// Entry k lives at index k; index 0 is not used (the LineBlock's layout).
inline constexpr std::size_t kTrvBufferSize = kTrvEntries + 1;
inline constexpr int kTrvMaxRun = 126;
// The most run words a reader keeps of one strip: what the ScratchBlock holds.
inline constexpr int kTrvMaxRunWords = 32001;

// An 80 x 200 picture, the colour of (x, y) at index y * 80 + x.
using TrvPicture = std::array<std::uint8_t, kTrvPictureBytes>;
using RunWords = std::vector<std::int16_t>;

// The nearest of the 16 standard colours by the default palette's RGB; 0..15
// stay as they are. A pair can hold only these.
int standardColour(int colour);

// Entries 1..8000 := the picture's pair values, pair rows from the top, each
// row left to right. The tail (entries 8001..16001) is left as it is.
void packPicture(const TrvPicture& picture, std::span<std::int16_t> buffer);

// Run words for entries 1..16001, without the run still open after entry
// 16001; at most 16000 words.
RunWords encodeRuns(std::span<const std::int16_t> buffer);

// Writes the runs into entries 1, 2, ... and stops once entry 16001 is written,
// even inside a run; entries after the last one written keep their content.
// A word with a negative remainder gives no entries. Returns the number of
// entries written.
int decodeRuns(std::span<const std::int16_t> words, std::span<std::int16_t> buffer);

// The picture that entries 1..8000 show. An entry outside 0..255 is taken
// modulo 256 first, so every colour is 0..15.
TrvPicture unpackPicture(std::span<const std::int16_t> buffer);

// --- whole files ---

// The words of a file holding these strips' run words (S = strips.size()).
std::vector<std::int16_t> trvFileWords(std::span<const RunWords> strips);
std::vector<std::uint8_t> trvFileBytes(std::span<const RunWords> strips);

enum class TrvRead {
  kFirstStrip,  // the one-strip load: the first strip whatever S says
  kWholeFile,   // S = 1: one strip; any other S: five strips
};

enum class TrvDamage {
  kNone,
  kEndsEarly,  // the data ends before a count or inside a strip's run words
  kBadCount,   // a count larger than a reader keeps
};

struct TrvContents {
  std::optional<std::int16_t> stripCount;  // nothing when the file is empty
  // The strips the data reaches, in file order. A strip whose words are cut
  // short by damage is here with the words that were there.
  std::vector<RunWords> strips;
  // The run-word count each of those strips announces (more than it holds
  // when damage cut it short).
  std::vector<int> declaredCounts;
  TrvDamage damage = TrvDamage::kNone;
  // Where the data ends for the reader: the index of the first word not used
  // (on damage, the word that could not be read or the bad count).
  std::size_t endWord = 0;
};

// Reads a file word by word from `next`, which gives nothing once the data
// has run out. Counts are taken as they come: a negative one gives its strip
// no words. On damage the reader stops: strips after the damage are not
// reached, and a count larger than kTrvMaxRunWords keeps the first
// kTrvMaxRunWords words of its strip.
using WordSource = std::function<std::optional<std::int16_t>()>;
TrvContents readTrvWords(const WordSource& next, TrvRead mode);
// The same from a file's bytes (an odd last byte is not a word).
TrvContents readTrvBytes(std::span<const std::uint8_t> bytes, TrvRead mode);

}  // namespace trevola::formats
