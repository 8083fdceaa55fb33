/*
 * Turns the words of a TRV file into strips and back, and words what a damaged file still holds.
 * Loading keeps the raw run words and announced counts beside the decoded strips, and the damage
 * note and the info text are built from these without reading the bytes again. Saving runs the
 * same steps backwards, from picture to packing buffer to run words.
 */
#include "convert/trv_file.h"

namespace trevola::convert {

namespace {

using formats::TrvDamage;

std::string stripName(std::size_t index) {
  return "strip " + std::to_string(index + 1);
}

// The strip at whose words or count the reader stopped, and what it found.
std::string damagePlace(const LoadedTrv& loaded) {
  const auto& strips = loaded.contents.strips;
  const std::size_t reached = strips.size();
  if (loaded.contents.damage == TrvDamage::kBadCount) {
    // The strip with the bad count is already in the list, so its index is one less than the size.
    return stripName(reached - 1) + " announces " +
           std::to_string(loaded.contents.declaredCounts.back()) + " run words, more than the " +
           std::to_string(formats::kTrvMaxRunWords) + " a reader keeps";
  }
  if (!loaded.contents.stripCount) return "the file is empty";
  // The size test comes first because back() on an empty list is undefined.
  if (reached > 0 &&
      static_cast<int>(strips.back().size()) < loaded.contents.declaredCounts.back()) {
    return "the data ends inside " + stripName(reached - 1) + " after " +
           std::to_string(strips.back().size()) + " of its " +
           std::to_string(loaded.contents.declaredCounts.back()) + " run words";
  }
  // All listed strips are whole here, so with 2 of them the 0-based index 2 names "strip 3".
  return "the data ends before the run-word count of " + stripName(reached);
}

}  // namespace

std::string noTrvData(std::size_t fileSize) {
  if (fileSize == 0) return "holds no TRV data: the file is empty";
  return "holds no TRV data: the file is " + std::to_string(fileSize) +
         (fileSize == 1 ? " byte" : " bytes") +
         " long, too short for its first word, the strip count";
}

bool loadTrv(std::span<const std::uint8_t> bytes, LoadedTrv& loaded) {
  loaded.contents = formats::readTrvBytes(bytes, formats::TrvRead::kWholeFile);
  // On this return the contents are already replaced but the strips keep their former value.
  if (!loaded.contents.stripCount) return false;
  // Any count but 1 gives kStripSlots strips, and file strips beyond them are not decoded.
  const std::size_t slots = *loaded.contents.stripCount == 1 ? 1 : kStripSlots;
  std::vector<std::int16_t> buffer(formats::kTrvBufferSize, 0);
  loaded.strips.assign(slots, Strip{});
  for (std::size_t s = 0; s < slots && s < loaded.contents.strips.size(); ++s) {
    // The buffer must outlive each pass, since a strip may rely on entries its predecessor left.
    formats::decodeRuns(loaded.contents.strips[s], buffer);
    loaded.strips[s] = formats::unpackPicture(buffer);
  }
  return true;
}

std::optional<std::string> damageNote(const LoadedTrv& loaded) {
  if (loaded.contents.damage == TrvDamage::kNone) return std::nullopt;
  std::string note =
      "damaged at word " + std::to_string(loaded.contents.endWord) + ": " + damagePlace(loaded);
  const std::size_t reached = loaded.contents.strips.size();
  // A strip cut short counts as reached: with 2 of 5 reached, the note names strips 3 to 5.
  if (reached < loaded.strips.size()) {
    note += "; strips " + std::to_string(reached + 1) + " to " +
            std::to_string(loaded.strips.size()) + " are not reached and come out black";
  }
  return note;
}

// Call only after loadTrv has returned true, as the strip count is dereferenced unchecked.
std::string trvInfo(const LoadedTrv& loaded) {
  std::string info = "format: TRV\nstrip count: " + std::to_string(*loaded.contents.stripCount) +
                     "\nstrips: " + std::to_string(loaded.strips.size()) + "\n";
  for (std::size_t s = 0; s < loaded.contents.strips.size(); ++s) {
    info += stripName(s) + ": " + std::to_string(loaded.contents.strips[s].size()) + " run words";
    if (loaded.contents.declaredCounts[s] != static_cast<int>(loaded.contents.strips[s].size())) {
      info += " of " + std::to_string(loaded.contents.declaredCounts[s]) + " announced";
    }
    info += "\n";
  }
  const auto note = damageNote(loaded);
  info += note ? *note + "\n" : "intact\n";
  return info;
}

std::vector<std::uint8_t> saveTrv(std::span<const Strip> strips) {
  std::vector<std::int16_t> buffer(formats::kTrvBufferSize, 0);
  std::vector<formats::RunWords> runs;
  for (const Strip& strip : strips) {
    formats::packPicture(strip, buffer);
    runs.push_back(formats::encodeRuns(buffer));
  }
  return formats::trvFileBytes(runs);
}

}  // namespace trevola::convert
