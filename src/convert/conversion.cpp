/*
 * Turns the bytes of one input into the bytes of one output, or into a text that describes them.
 * convertBytes() has readSource() fill a Source with strips or an album screen, then has
 * writeTarget() build the output from it. Both steps must get the same formats, because the reader
 * picks the half of the Source that the writer looks in. Warnings of both steps gather in the
 * Source and reach the result once the writing has succeeded. describeBytes() makes no Source: it
 * reads the input through the same loaders and words what they found.
 */
#include "convert/conversion.h"

#include <algorithm>

#include "convert/ansi_output.h"
#include "convert/ansi_report.h"
#include "convert/art_reader.h"
#include "convert/colour_fit.h"
#include "convert/counted.h"
#include "convert/trv_file.h"
#include "formats/ansi_export.h"
#include "png/png_image.h"

namespace trevola::convert {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Line counts for the SAUCE record: a strip of 200 rows at two rows a text line gives 101 lines,
// at one row 201.
constexpr int kDoubleTextLines = kStripHeight / 2 + 1;  // with the credit line
constexpr int kSingleTextLines = kStripHeight + 1;

// The pictures an input gives: strips (TRV, ANSI, PNG fitted to a strip) or an
// album screen (.pix, PNG fitted to the screen).
struct Source {
  // Left empty by a .pix, and by a PNG bound for a .pix; trvBytes() cuts the strips from the
  // screen when a .pix becomes a .trv.
  std::vector<Strip> strips;
  // Starts as zeros, so the part a short .pix does not reach stays black.
  Screen screen{};
  std::vector<std::string> warnings;
  std::optional<SauceFields> sauce;  // the title, author and group the input carries
};

bool readTrvSource(std::span<const std::uint8_t> input, Source& source, std::string& error) {
  LoadedTrv loaded;
  // The comma sets the message and then yields false, here and in the other one-line failures.
  if (!loadTrv(input, loaded)) return error = noTrvData(input.size()), false;
  // Damage does not stop the conversion: what loadTrv() got out of the file is used, and the note
  // becomes a warning.
  if (const auto note = damageNote(loaded)) {
    source.warnings.push_back(*note + "; converted as the program loads it");
  }
  source.strips = loaded.strips;
  return true;
}

void readPixSource(std::span<const std::uint8_t> input, Source& source) {
  // The smaller of the two sizes keeps the copy inside both the input and the screen: 70000 bytes
  // copy 64000, 100 bytes copy 100.
  const std::size_t used = std::min(input.size(), source.screen.size());
  std::copy_n(input.begin(), used, source.screen.begin());
  if (input.size() < source.screen.size()) {
    // The size is below the screen's here, so the cast to int cannot overflow.
    source.warnings.push_back("holds " + counted(static_cast<int>(input.size()), "byte", "bytes") +
                              ", not 64000: the rest of the screen is black");
  } else if (input.size() > source.screen.size()) {
    source.warnings.push_back("is longer than 64000 bytes: only the first 64000 are the screen");
  }
}

// The pixel mode is kept in Options beside the reading settings, not in them, so it is put in
// here; options.ansi alone would miss --single and --double.
AnsiReading ansiReading(const Options& options) {
  AnsiReading reading = options.ansi;
  reading.mode = options.pixelMode;
  return reading;
}

// An .ans written again is read at its own pixel mode, as --single and --double
// then choose the one written.
AnsiReading ansiReading(const Options& options, Format to) {
  AnsiReading reading = ansiReading(options);
  if (to == Format::kAns) reading.mode = PixelMode::kAuto;
  return reading;
}

// Gives exactly one strip, which chosenStrip() then finds at index 0. The SAUCE fields stay unset
// when the picture has no record, so that sauceFields() can tell that from a record with empty
// fields.
bool readArtSource(std::span<const std::uint8_t> input, Format from, const AnsiReading& reading,
                   Source& source, std::string& error) {
  AnsiPicture picture;
  if (!readArt(input, from, reading, picture, error)) return false;
  source.strips = {picture.strip};
  source.warnings = ansiWarnings(picture);
  if (picture.sauce) source.sauce = picture.sauce->fields;
  return true;
}

// The output format decides the fitting: the whole screen for a .pix, one strip for the rest. The
// other half of the Source stays as it was, so writeTarget() must not look there.
bool readPngSource(std::span<const std::uint8_t> input, Format to, const Fitting& fitting,
                   Source& source, std::string& error) {
  png::RgbImage image;
  if (!png::decodeRgbPng(input, image, error)) {
    // The decoder has left its own message in error, which is kept as the end of this one.
    error = "cannot read the PNG: " + error;
    return false;
  }
  if (to == Format::kPix) {
    source.screen = fitScreen(image, fitting);
  } else {
    source.strips = {fitStrip(image, fitting)};
  }
  return true;
}

bool readSource(std::span<const std::uint8_t> input, Format from, Format to, const Options& options,
                Source& source, std::string& error) {
  switch (from) {
    case Format::kTrv:
      return readTrvSource(input, source, error);
    case Format::kPix:
      readPixSource(input, source);
      return true;
    case Format::kPng:
      return readPngSource(input, to, options.fitting, source, error);
    // Takes .ans and the other text-art formats, and would take a newly added format too unless it
    // gets a case of its own.
    default:
      return readArtSource(input, from, ansiReading(options, to), source, error);
  }
}

// The one strip an .ans or .png is made of.
bool chosenStrip(const Source& source, Format from, const Options& options, Strip& strip,
                 std::string& error) {
  // An album screen is cut at --column, so the number of --strip plays no part.
  if (from == Format::kPix) {
    strip = stripAt(source.screen, options.column);
    return true;
  }
  // Strips count from 1 on the command line: --strip 3 reads index 2. Other inputs hold a single
  // strip, so the option is passed over for them.
  const std::size_t index = from == Format::kTrv ? static_cast<std::size_t>(options.strip - 1) : 0;
  // Reached when a .trv holds fewer strips than asked for: --strip 4 with one strip says "holds 1
  // strip, so there is no strip 4".
  if (index >= source.strips.size()) {
    error = "holds " + counted(static_cast<int>(source.strips.size()), "strip", "strips") +
            ", so there is no strip " + std::to_string(options.strip);
    return false;
  }
  strip = source.strips[index];
  return true;
}

// The source's SAUCE fields with those --sauce gives in their place.
std::optional<SauceFields> sauceFields(const Source& source, const Options& options) {
  // With fields on neither side this returns nothing, and ansiBytes() then writes no SAUCE record.
  if (!options.sauce) return source.sauce;
  if (!source.sauce) return options.sauce;
  SauceFields fields = *source.sauce;
  // An empty value means "keep the input's own": a given title "New" with an empty author replaces
  // the title and leaves the author.
  const auto given = [](const std::string& value, std::string& field) {
    if (!value.empty()) field = value;
  };
  given(options.sauce->title, fields.title);
  given(options.sauce->author, fields.author);
  given(options.sauce->group, fields.group);
  return fields;
}

Bytes ansiBytes(const Source& source, const Strip& strip, const Options& options,
                std::vector<std::string>& warnings) {
  // kAuto counts as double here, which makes two pixels a cell the default for writing.
  const bool doublePixel = options.pixelMode != PixelMode::kSingle;
  std::string text =
      doublePixel ? formats::doublePixelExport(strip) : formats::singlePixelExport(strip);
  // Must come before the bytes are counted below, since a block takes more bytes in UTF-8 than its
  // one byte in code page 437.
  if (options.utf8) text = blocksAsUtf8(text);
  Bytes bytes(text.begin(), text.end());
  if (const auto fields = sauceFields(source, options)) {
    const SauceDate date = sauceDate();
    if (date.warning) warnings.push_back(*date.warning);
    // The size is taken before the trailer is added, so the record states the length of the text
    // alone.
    const SauceText facts{static_cast<std::uint32_t>(bytes.size()), 80,
                          doublePixel ? kDoubleTextLines : kSingleTextLines, date.date};
    const Bytes trailer = sauceTrailer(*fields, facts);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  }
  return bytes;
}

// Makes one of three pictures: the whole screen of a .pix, the strips of a .trv in a row with
// --all, or a single strip. The pixels are palette indices, a byte each, and width has to match
// the choice, as the rows are found by it.
Bytes pngBytes(const Source& source, Format from, const Strip& strip, const Options& options) {
  std::vector<std::uint8_t> pixels;
  int width = kStripWidth;
  if (from == Format::kPix) {
    pixels.assign(source.screen.begin(), source.screen.end());
    width = machine::kScreenWidth;
  } else if (from == Format::kTrv && options.all) {
    pixels = stripsSideBySide(source.strips);
    width = kStripWidth * static_cast<int>(source.strips.size());
  } else {
    pixels.assign(strip.begin(), strip.end());
  }
  const int height = kStripHeight;
  // enlarge() gets the size before scaling and the encoder the size after it: a 320 x 200 screen
  // at --scale 3 is written as 960 x 600.
  return png::encodeVgaPng(enlarge(pixels, width, height, options.scale), width * options.scale,
                           height * options.scale);
}

// Counts pixels, not colours: ten pixels of colour 40 count as ten. Indices 0..15 are the standard
// colours.
int pixelsOutsideStandardColours(std::span<const Strip> strips) {
  int outside = 0;
  for (const Strip& strip : strips) {
    outside += static_cast<int>(
        std::count_if(strip.begin(), strip.end(), [](std::uint8_t c) { return c > 15; }));
  }
  return outside;
}

// Changes the source: strips cut from a .pix replace source.strips, and a warning may be added.
// The count is made before saveTrv(), while the colours are still those of the screen.
Bytes trvBytes(Source& source, Format from) {
  if (from == Format::kPix) {
    const auto slots = stripsFromAlbum(source.screen);
    source.strips.assign(slots.begin(), slots.end());
    if (const int outside = pixelsOutsideStandardColours(source.strips)) {
      source.warnings.push_back(counted(outside, "pixel", "pixels") +
                                " outside the 16 standard colours saved as the nearest of them");
    }
  }
  return saveTrv(source.strips);
}

bool writeTarget(Source& source, Format from, Format to, const Options& options, Bytes& bytes,
                 std::string& error) {
  if (to == Format::kTrv) {
    Strip strip{};
    if (from == Format::kTrv && options.stripChosen) {
      // A .trv written again holds the strip --strip chose alone, else all it holds.
      if (!chosenStrip(source, from, options, strip, error)) return false;
      source.strips = {strip};
    }
    bytes = trvBytes(source, from);
    return true;
  }
  if (to == Format::kPix) {
    // A PNG was already fitted to the screen when read; other inputs have strips to lay out. A
    // .pix does not come here, as convertBytes() refuses .pix to .pix.
    const Screen album = from == Format::kPng ? source.screen : albumFromStrips(source.strips);
    bytes.assign(album.begin(), album.end());
    return true;
  }
  Strip strip{};
  const bool needsStrip = !(to == Format::kPng && (from == Format::kPix || options.all));
  if (needsStrip && !chosenStrip(source, from, options, strip, error)) return false;
  bytes = to == Format::kAns ? ansiBytes(source, strip, options, source.warnings)
                             : pngBytes(source, from, strip, options);
  return true;
}

// Has no failure: a .pix has no header to check, so any size is described, even 0 bytes.
std::string pixInfo(std::size_t size) {
  const std::size_t full = machine::kScreenBytes;
  std::string info = "format: album screen image\nsize: " + std::to_string(size) + " bytes";
  if (size < full) {
    info += ", short of a full screen's " + std::to_string(full) + ": the rest is black";
  } else if (size > full) {
    info += ", longer than a screen: only the first " + std::to_string(full) + " are read";
  } else {
    info += ", a full screen of 320 x 200";
  }
  return info + "\n";
}

// Reads the facts without decoding the pixels, so a picture too large to convert can still be
// described.
bool pngInfo(std::span<const std::uint8_t> input, std::string& info, std::string& error) {
  png::PngFacts facts;
  if (!png::readPngFacts(input, facts, error))
    return error = "cannot read the PNG: " + error, false;
  info = "format: PNG\nsize: " + std::to_string(facts.width) + " x " +
         std::to_string(facts.height) + (facts.tooLarge ? " (too large to convert)" : "") +
         "\ncolour type: " + facts.colourType + ", " + std::to_string(facts.bitDepth) +
         (facts.bitDepth == 1 ? " bit" : " bits") +
         "\ntransparency: " + (facts.transparency ? "yes" : "no") + "\n";
  return true;
}

}  // namespace

// Refuses .pix to .pix alone. The other formats may be written again as themselves, since --strip,
// --single, --utf8 or --sauce can change the result.
bool convertBytes(std::span<const std::uint8_t> input, Format from, Format to,
                  const Options& options, Converted& result, std::string& error) {
  if (from == to && from == Format::kPix) {
    error = "is a " + extensionOf(from) + " file already";
    return false;
  }
  Source source;
  if (!readSource(input, from, to, options, source, error)) return false;
  if (!writeTarget(source, from, to, options, result.bytes, error)) return false;
  // Moved last, as writeTarget() can still add warnings; after a failure the result's warnings are
  // left as they were.
  result.warnings = std::move(source.warnings);
  return true;
}

namespace {

// Each text has to begin with a "format:" line that ends in a newline, which describeBytes() cuts
// off.
bool describeFormat(std::span<const std::uint8_t> input, Format format, const Options& options,
                    std::string& info, std::string& error) {
  switch (format) {
    case Format::kTrv: {
      LoadedTrv loaded;
      if (!loadTrv(input, loaded)) return error = noTrvData(input.size()), false;
      info = trvInfo(loaded);
      return true;
    }
    case Format::kPix:
      info = pixInfo(input.size());
      return true;
    case Format::kPng:
      return pngInfo(input, info, error);
    default: {
      AnsiPicture picture;
      // Uses the reading without an output format, so --single and --double apply to an .ans here,
      // unlike when one is written again.
      if (!readArt(input, format, ansiReading(options), picture, error)) return false;
      info = ansiInfo(picture);
      return true;
    }
  }
}

}  // namespace

// Swaps the first line: "format: PNG" and a newline before "size: 640 x 400" keeps all from that
// newline on, behind the new format text. Without a newline in the description find() would give
// npos and substr() would throw.
bool describeBytes(std::span<const std::uint8_t> input, const ToldFormat& told,
                   const Options& options, std::string& info, std::string& error) {
  if (!describeFormat(input, told.format, options, info, error)) return false;
  // Each description begins with its format's line, which gets how it was told.
  info = "format: " + toldText(told) + info.substr(info.find('\n'));
  return true;
}

}  // namespace trevola::convert
