// The TRV format as pure functions: packing, run words, whole files and damage.

#include "formats/trv_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/files.h"

namespace trevola::formats {
namespace {

using Buffer = std::vector<std::int16_t>;

// Checks each stage of the TRV format alone and then together. Packing turns a picture into
// numbered pairs of colours in a buffer, encoding turns the buffer into run words, and the file
// functions put counts in front of the words; reading goes the opposite way. Buffer entries count
// from 1: entries 1 to 8000 are the picture and 8001 to 16001 a tail that packing leaves alone but
// encoding includes. Expected values come from fixtures, hand-worked words and round trips, and
// damaged files must yield what was read before the damage.
Buffer emptyBuffer() {
  return Buffer(kTrvBufferSize, 0);
}

// Fills even rows with one colour and odd rows with the other, so all 8000 pairs have the same
// value, upper * 16 + lower.
TrvPicture pictureOf(int upper, int lower) {
  TrvPicture picture{};
  for (int y = 0; y < kTrvHeight; ++y) {
    for (int x = 0; x < kTrvWidth; ++x) {
      picture[static_cast<std::size_t>(y * kTrvWidth + x)] =
          static_cast<std::uint8_t>(y % 2 == 0 ? upper : lower);
    }
  }
  return picture;
}

// The standard fixes the output of mt19937 for a seed, so each seed gives the same picture on
// every platform. A library distribution would not promise that.
TrvPicture randomPicture(unsigned seed) {
  std::mt19937 random(seed);
  TrvPicture picture{};
  for (auto& p : picture) p = static_cast<std::uint8_t>(random() % 16);
  return picture;
}

std::vector<std::uint8_t> fixture(const std::string& name) {
  return trevola::testing::readFile(std::string(TREVOLA_TEST_DATA) + "/trv/" + name);
}

// The caller supplies the buffer because its tail also ends up in the words; an all-zero tail is
// needed for the expected sizes.
RunWords saveOneStrip(const TrvPicture& picture, Buffer& buffer) {
  packPicture(picture, buffer);
  return encodeRuns(buffer);
}

// ------------------------------------------------------------ worked examples

TEST(TrvFormat, AllBlackStripIsTheFixtureOf256Bytes) {
  Buffer buffer = emptyBuffer();
  const RunWords words = saveOneStrip(pictureOf(0, 0), buffer);
  // A run word is value * 128 + length - 1, with at most 126 entries a run, so 125 means 126
  // zeros. The 16001 entries make 126 full runs, and the last 125 entries stay in an open run that
  // is not written.
  EXPECT_EQ(words, RunWords(126, 125));
  const std::vector<RunWords> strips{words};
  const auto bytes = trvFileBytes(strips);
  // One word for the strip count, one for the word count and 126 run words: 128 words of two
  // bytes.
  EXPECT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes, fixture("black_strip.trv"));
}

TEST(TrvFormat, PairValue127GivesTheFixtureWith127RunWords) {
  Buffer buffer = emptyBuffer();
  const RunWords words = saveOneStrip(pictureOf(7, 15), buffer);
  ASSERT_EQ(words.size(), 127u);
  // The pair is 7 * 16 + 15 = 127, and a full run of it is 127 * 128 + 125 = 16381.
  EXPECT_EQ(words[0], 16381);
  EXPECT_EQ(words[62], 16381);
  // 63 full runs cover 7938 of the 8000 pairs. The other 62 give 127 * 128 + 61 = 16317, and the
  // zeros of the tail start with the next word.
  EXPECT_EQ(words[63], 16317);
  EXPECT_EQ(words[64], 125);
  const std::vector<RunWords> strips{words};
  EXPECT_EQ(trvFileBytes(strips), fixture("grey_over_white.trv"));
}

// ------------------------------------------------------------------ packing

TEST(TrvFormat, PackingNumbersPairsByPairRowThenColumn) {
  TrvPicture picture{};
  picture[0 * kTrvWidth + 0] = 1;      // pair 1, upper
  picture[1 * kTrvWidth + 0] = 2;      // pair 1, lower
  picture[0 * kTrvWidth + 79] = 3;     // pair 80, upper
  picture[2 * kTrvWidth + 0] = 4;      // pair 81, upper
  picture[199 * kTrvWidth + 79] = 15;  // pair 8000, lower
  Buffer buffer = emptyBuffer();
  // A marker in the first tail entry, to show that packing stops at pair 8000.
  buffer[8001] = 77;
  packPicture(picture, buffer);
  EXPECT_EQ(buffer[1], 1 * 16 + 2);
  EXPECT_EQ(buffer[80], 3 * 16);
  EXPECT_EQ(buffer[81], 4 * 16);
  EXPECT_EQ(buffer[8000], 15);
  EXPECT_EQ(buffer[8001], 77) << "packing leaves the tail alone";
}

TEST(TrvFormat, ColoursOutside16AreSavedAsTheNearestStandardColour) {
  // 16 is the grey ramp's black, 31 its white; 40 is the default palette's
  // full red (nearer red than light red), 32 its full blue, 255 black.
  const std::vector<std::pair<int, int>> cases = {{0, 0},   {9, 9},  {15, 15}, {16, 0},
                                                  {31, 15}, {40, 4}, {32, 1},  {255, 0}};
  for (const auto& [colour, expected] : cases) {
    EXPECT_EQ(standardColour(colour), expected) << colour;
  }
  Buffer buffer = emptyBuffer();
  packPicture(pictureOf(40, 31), buffer);
  // The reduction happens inside packing: 40 becomes 4 and 31 becomes 15, so the pair is 79.
  EXPECT_EQ(buffer[1], 4 * 16 + 15);
}

// ----------------------------------------------------------------- encoding

TEST(TrvFormat, RunLengthsAtTheLimit) {
  // Tries a run of one entry, one of exactly 126, and one of 127, which must split into 126 and 1.
  struct Case {
    int equalEntries;
    RunWords expectedStart;
  };
  // Entries 1..n are 5, the rest 0.
  const std::vector<Case> cases = {
      {1, {5 * 128 + 0, 125}},
      {126, {5 * 128 + 125, 125}},
      {127, {5 * 128 + 125, 5 * 128 + 0, 125}},
  };
  for (const Case& c : cases) {
    Buffer buffer = emptyBuffer();
    for (int k = 1; k <= c.equalEntries; ++k) buffer[static_cast<std::size_t>(k)] = 5;
    const RunWords words = encodeRuns(buffer);
    ASSERT_GE(words.size(), c.expectedStart.size());
    EXPECT_EQ(RunWords(words.begin(), words.begin() + static_cast<long>(c.expectedStart.size())),
              c.expectedStart)
        << c.equalEntries << " equal entries";
  }
}

TEST(TrvFormat, EveryPairDifferentGivesOneWordAPair) {
  Buffer buffer = emptyBuffer();
  // Values alternate between 2 and 1, so no two neighbours are equal and every run has length 1.
  for (int k = 1; k <= kTrvPairs; ++k) buffer[static_cast<std::size_t>(k)] = k % 2 + 1;
  const RunWords words = encodeRuns(buffer);
  // 8000 single pairs, then the tail of 8001 zeros in runs of 126, the open run dropped.
  ASSERT_EQ(words.size(), 8000u + 8001u / 126u);
  for (int k = 0; k < kTrvPairs; ++k) {
    ASSERT_EQ(words[static_cast<std::size_t>(k)], ((k + 1) % 2 + 1) * 128) << k;
  }
}

TEST(TrvFormat, WritersProduceAtMost16000WordsAStrip) {
  Buffer buffer = emptyBuffer();
  // Alternates through the tail as well, the worst case: 16001 runs of one entry, of which the
  // last stays open and is not written.
  for (int k = 1; k <= kTrvEntries; ++k) buffer[static_cast<std::size_t>(k)] = k % 2;
  EXPECT_EQ(encodeRuns(buffer).size(), 16000u);
}

TEST(TrvFormat, TheTailIsEncodedAsItStands) {
  Buffer buffer = emptyBuffer();
  // An entry beyond the picture, which must still survive encoding and decoding.
  buffer[9000] = 200;
  const RunWords words = encodeRuns(buffer);
  // Filled with -1, so that the 0 expected at entry 8999 can only come from decoding.
  Buffer decoded(kTrvBufferSize, -1);
  decodeRuns(words, decoded);
  EXPECT_EQ(decoded[9000], 200);
  EXPECT_EQ(decoded[8999], 0);
}

// ----------------------------------------------------------------- decoding

TEST(TrvFormat, RoundTripsAnyPictureOfStandardColours) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const TrvPicture picture = randomPicture(seed);
    Buffer buffer = emptyBuffer();
    const RunWords words = saveOneStrip(picture, buffer);
    // The unwritten last run does no harm here: it lies in the tail, and unpacking uses only the
    // first 8000 entries.
    Buffer loaded = emptyBuffer();
    decodeRuns(words, loaded);
    EXPECT_EQ(unpackPicture(loaded), picture) << "seed " << seed;
  }
}

TEST(TrvFormat, DecodingStopsAtEntry16001EvenInsideARun) {
  // Five extra entries behind the span handed to the decoder serve as a guard area.
  Buffer buffer(kTrvBufferSize + 5, -7);
  // 128 runs of 126 entries of value 3 = 16128 entries offered.
  const RunWords words(128, 3 * 128 + 125);
  // The result is the number of entries filled. 126 runs give 15876, so the 127th is cut one entry
  // short and the 128th is not used.
  EXPECT_EQ(decodeRuns(words, std::span(buffer).first(kTrvBufferSize)), kTrvEntries);
  EXPECT_EQ(buffer[kTrvEntries], 3);
  EXPECT_EQ(buffer[kTrvEntries + 1], -7) << "nothing is written past entry 16001";
}

TEST(TrvFormat, EntriesAfterTheLastWordKeepTheirContent) {
  Buffer buffer(kTrvBufferSize, 9);
  // Value 2 with a length field of 2, which means three entries: 1, 2 and 3.
  const RunWords words = {2 * 128 + 2};
  EXPECT_EQ(decodeRuns(words, buffer), 3);
  EXPECT_EQ(buffer[3], 2);
  EXPECT_EQ(buffer[4], 9);
}

TEST(TrvFormat, NegativeWordsDecodeToEntriesTakenModulo256) {
  struct Case {
    std::int16_t word;
    int entries;
    int value;
  };
  // -128: value -1, count 0; -1: value 0, count -1 gives none; -32768: value -256.
  const std::vector<Case> cases = {{-128, 1, -1}, {-1, 0, 0}, {-32768, 1, -256}, {-300, 0, 0}};
  // Quotient and remainder by 128 both round toward zero, so -300 splits into -2 and -44. A
  // negative remainder gives no entries, whatever the value.
  for (const Case& c : cases) {
    Buffer buffer(kTrvBufferSize, 0);
    const RunWords words = {c.word};
    EXPECT_EQ(decodeRuns(words, buffer), c.entries) << c.word;
    // When no entry is produced, buffer[1] was never written and has nothing to compare.
    if (c.entries > 0) {
      EXPECT_EQ(buffer[1], c.value) << c.word;
    }
  }
  Buffer buffer(kTrvBufferSize, 0);
  buffer[1] = -1;   // 255: colours 15 and 15
  buffer[2] = 300;  // 44: colours 2 and 12
  const TrvPicture picture = unpackPicture(buffer);
  EXPECT_EQ(picture[0], 15);
  EXPECT_EQ(picture[kTrvWidth], 15);
  EXPECT_EQ(picture[1], 2);
  EXPECT_EQ(picture[kTrvWidth + 1], 12);
  for (const auto p : picture) ASSERT_LT(p, 16);
}

// --------------------------------------------------------------- whole files

std::vector<std::uint8_t> bytesOf(const std::vector<std::int16_t>& words) {
  std::vector<std::uint8_t> bytes;
  for (const auto w : words) {
    // Low byte first. Going through uint16_t keeps the sign out of the shift: -3 is 0xFFFD and
    // becomes FD, FF.
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(w) & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(w) >> 8));
  }
  return bytes;
}

TEST(TrvFile, FiveStripsWriteTheCountThenEachStrip) {
  const std::vector<RunWords> strips = {{1}, {2, 3}, {}, {4}, {5}};
  // The empty third strip still writes its count of 0; without it a reader would take the next
  // count for the wrong strip.
  EXPECT_EQ(trvFileWords(strips), (std::vector<std::int16_t>{5, 1, 1, 2, 2, 3, 0, 1, 4, 1, 5}));
}

TEST(TrvFile, ReadersChooseStripsByModeAndCount) {
  struct Case {
    std::vector<std::int16_t> words;
    TrvRead mode;
    std::size_t strips;
    std::size_t endWord;
  };
  // The 99s are surplus words after the last strip, which neither mode may read.
  const std::vector<std::int16_t> five = {5, 1, 10, 1, 20, 1, 30, 1, 40, 1, 50, 99, 99};
  const std::vector<std::int16_t> one = {1, 2, 10, 11, 99};
  // A strip count of 7 still reads five strips in whole-file mode.
  const std::vector<std::int16_t> odd = {7, 1, 10, 1, 20, 1, 30, 1, 40, 1, 50};
  const std::vector<Case> cases = {
      {five, TrvRead::kFirstStrip, 1, 3}, {five, TrvRead::kWholeFile, 5, 11},
      {one, TrvRead::kFirstStrip, 1, 4},  {one, TrvRead::kWholeFile, 1, 4},
      {odd, TrvRead::kWholeFile, 5, 11},
  };
  for (const Case& c : cases) {
    const TrvContents contents = readTrvBytes(bytesOf(c.words), c.mode);
    EXPECT_EQ(contents.damage, TrvDamage::kNone);
    EXPECT_EQ(contents.strips.size(), c.strips);
    // Counts every word read, including the counts: five strips of one word each end at 1 + 5 * 2
    // = 11.
    EXPECT_EQ(contents.endWord, c.endWord) << "bytes after the last strip are left unread";
  }
  const TrvContents contents = readTrvBytes(bytesOf(five), TrvRead::kWholeFile);
  EXPECT_EQ(contents.stripCount, 5);
  EXPECT_EQ(contents.strips[4], RunWords{50});
}

TEST(TrvFile, DamageStopsTheReaderWhereTheDataEnds) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> words;
    int oddByte;  // an extra last byte, or -1
    TrvDamage damage;
    std::vector<std::size_t> stripSizes;
    std::size_t endWord;
  };
  // A strip is listed as soon as its count has been read, even if its words are missing. In the
  // last case -3 gives an empty strip, then 20 is taken as the next count with no words behind it,
  // so the sizes are 1, 0, 0.
  const std::vector<Case> cases = {
      {"empty file", {}, -1, TrvDamage::kEndsEarly, {}, 0},
      {"only the strip count", {5}, -1, TrvDamage::kEndsEarly, {}, 1},
      {"ends inside the first strip", {1, 4, 10, 11}, -1, TrvDamage::kEndsEarly, {2}, 4},
      {"half a word at the end", {1, 2, 10}, 0x33, TrvDamage::kEndsEarly, {1}, 3},
      {"ends before the third count", {5, 1, 10, 1, 20}, -1, TrvDamage::kEndsEarly, {1, 1}, 5},
      {"ends after a negative count", {5, 1, 10, -3, 20}, -1, TrvDamage::kEndsEarly, {1, 0, 0}, 5},
  };
  for (const Case& c : cases) {
    auto bytes = bytesOf(c.words);
    // Half a word is not kept: endWord counts whole words only, 3 in that case.
    if (c.oddByte >= 0) bytes.push_back(static_cast<std::uint8_t>(c.oddByte));
    const TrvContents contents = readTrvBytes(bytes, TrvRead::kWholeFile);
    EXPECT_EQ(contents.damage, c.damage) << c.what;
    std::vector<std::size_t> sizes;
    for (const auto& s : contents.strips) sizes.push_back(s.size());
    EXPECT_EQ(sizes, c.stripSizes) << c.what;
    EXPECT_EQ(contents.endWord, c.endWord) << c.what;
  }
}

// Counts are taken as they come: a negative one reads no words, and the reader
// goes on with the next strip.
TEST(TrvFile, ANegativeCountReadsNoWordsAndTheNextStripFollows) {
  const TrvContents five =
      readTrvBytes(bytesOf({5, 1, 10, 1, 20, -5, 1, 40, 1, 50}), TrvRead::kWholeFile);
  EXPECT_EQ(five.damage, TrvDamage::kNone);
  EXPECT_EQ(five.strips, (std::vector<RunWords>{{10}, {20}, {}, {40}, {50}}));
  // The declared counts keep the -5 as read, though the strip itself is empty.
  EXPECT_EQ(five.declaredCounts, (std::vector<int>{1, 1, -5, 1, 1}));
  EXPECT_EQ(five.endWord, 10u);
  const TrvContents one = readTrvBytes(bytesOf({1, -5}), TrvRead::kWholeFile);
  EXPECT_EQ(one.damage, TrvDamage::kNone);
  EXPECT_EQ(one.strips, std::vector<RunWords>{RunWords{}});
  EXPECT_EQ(one.endWord, 2u);
}

TEST(TrvFile, ACountBeyondWhatAReaderKeepsIsCut) {
  std::vector<std::int16_t> words = {5, 32767};
  // Supplies all 32767 words the count claims and three more, so the damage comes from the count
  // and not from the data running out.
  words.resize(2 + 32767 + 3, 125);
  const TrvContents contents = readTrvBytes(bytesOf(words), TrvRead::kWholeFile);
  EXPECT_EQ(contents.damage, TrvDamage::kBadCount);
  // Reading stops at the cut strip, although the file announces five.
  ASSERT_EQ(contents.strips.size(), 1u);
  EXPECT_EQ(contents.strips[0].size(), static_cast<std::size_t>(kTrvMaxRunWords));
  // The two words before the data are the strip count and the first word count; the reader halts
  // right after the words it keeps.
  EXPECT_EQ(contents.endWord, 2u + kTrvMaxRunWords);
}

TEST(TrvFile, ASavedFileReadsBack) {
  std::vector<RunWords> strips;
  for (unsigned seed : {4u, 5u, 6u, 7u, 8u}) {
    // A fresh buffer for each strip, so every tail starts as zeros.
    Buffer buffer = emptyBuffer();
    strips.push_back(saveOneStrip(randomPicture(seed), buffer));
  }
  const TrvContents contents = readTrvBytes(trvFileBytes(strips), TrvRead::kWholeFile);
  EXPECT_EQ(contents.damage, TrvDamage::kNone);
  EXPECT_EQ(contents.strips, strips);
}

}  // namespace
}  // namespace trevola::formats
