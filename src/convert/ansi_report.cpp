/*
 * Turns the facts gathered in an AnsiPicture into text and changes nothing in the picture.
 * ansiWarnings builds a list with one message for each condition that applies, worded to follow a
 * file name, while ansiInfo builds a single string of "name: value" lines. Both draw on the same
 * helpers for the strip's rows and columns and for the wrap reason, so a warning and the --info
 * listing give the same numbers. Ranges include both ends and count from 0.
 */
#include "convert/ansi_report.h"

#include "convert/counted.h"
#include "convert/cp437.h"

namespace trevola::convert {

namespace {

std::string range(int first, int last) {
  return std::to_string(first) + ".." + std::to_string(last);
}

// The switch has no default label, so a compiler that checks enum switches can point out a reason
// added later. kDefault leaves the switch and reaches the return after it.
std::string wrapReasonText(WrapReason reason) {
  switch (reason) {
    case WrapReason::kOption:
      return "chosen by --wrap";
    case WrapReason::kSauce:
      return "chosen for its SAUCE record";
    case WrapReason::kFullLinesEndInBreak:
      return "chosen as its full lines end in a line break";
    case WrapReason::kDefault:
      break;
  }
  return "the default";
}

std::string wrapRuleText(const AnsiPicture& picture) {
  return std::string(picture.wrap == WrapRule::kDos ? "dos" : "terminal") + " (" +
         wrapReasonText(picture.wrapReason) + ")";
}

// A non-empty iceSource is named first, then a SAUCE record that asks for iCE colours; --ice is
// what remains when neither explains it. With both --ice and such a record, the record is the one
// named.
std::string iceText(const AnsiPicture& picture) {
  if (!picture.ice) return "off";
  if (!picture.iceSource.empty()) return "on (" + picture.iceSource + ")";
  const bool bySauce = picture.sauce && sauceIceColours(*picture.sauce);
  return bySauce ? "on (its SAUCE record)" : "on (--ice)";
}

// The last column is inclusive, hence the - 1. It may lie beyond the picture's right edge, which
// widthWarning reports as black.
int lastStripColumn(const AnsiPicture& picture) {
  return picture.firstColumn + kStripWidth - 1;
}

int lastStripRow(const AnsiPicture& picture) {
  // A cell two pixels high fills the strip with half as many rows. For a strip 200 pixels high
  // that would be 100 rows, so from row 5 the last one is 5 + 100 - 1 = 104.
  return picture.firstRow + (picture.doublePixel ? kStripHeight / 2 : kStripHeight) - 1;
}

std::string rowsText(const AnsiPicture& picture) {
  return "text rows " + range(picture.firstRow, lastStripRow(picture));
}

// The text rows that show something and lie outside those the strip is made of.
std::string rowsWarning(const AnsiPicture& picture) {
  // At least one of the two counts must be above zero, as ansiWarnings checks before the call;
  // otherwise the sentence would have nothing to count. With 3 lines above and 1 beyond it ends in
  // "3 lines above and 1 line below them not read".
  std::string outside;
  if (picture.linesAbove > 0) outside = counted(picture.linesAbove, "line", "lines") + " above";
  if (picture.linesAbove > 0 && picture.linesBeyond > 0) outside += " and ";
  if (picture.linesBeyond > 0) {
    outside += counted(picture.linesBeyond, "line", "lines") + " below";
  }
  return rowsText(picture) + " become the strip: " + outside +
         " them not read (--text-row picks others)";
}

// Where the strip's columns lie in the picture, when that is not simply all of it.
std::optional<std::string> widthWarning(const AnsiPicture& picture) {
  if (picture.width == kStripWidth && picture.firstColumn == 0) return std::nullopt;
  std::string text = "is " + counted(picture.width, "column", "columns") + " wide";
  // A picture as wide as the strip gets here only because firstColumn is not 0, so where its width
  // came from does not matter then.
  if (picture.width != kStripWidth) text += " " + picture.widthSource;
  text += "; text columns " + range(picture.firstColumn, lastStripColumn(picture)) +
          " become the strip";
  // picture.width is the first column past the picture, so >= finds a strip that runs over the
  // edge. If the strip ended at column 79, a picture of 60 columns would be black from column 60
  // on.
  if (lastStripColumn(picture) >= picture.width) {
    text += ", black from column " + std::to_string(picture.width) + " on";
  } else if (picture.width > kStripWidth && picture.firstColumn == 0) {
    // The hint is for a picture that loses columns on the right while the strip still starts at
    // column 0. Once another first column is in use it is left out.
    text += " (--text-column picks others)";
  }
  return text;
}

std::string wrapWarning(const AnsiPicture& picture) {
  // Under the DOS rule the cursor has already moved to the next line when a full line ends, so the
  // break moves it down once more and leaves a blank line. A terminal holds that move back until
  // another character comes. The message names the option for the rule not in use.
  const bool dos = picture.wrap == WrapRule::kDos;
  return counted(picture.counts.fullLinesThenBreak, "line", "lines") + " of exactly " +
         std::to_string(picture.width) + " cells followed by a line break: read with the " +
         (dos ? "DOS" : "terminal") + " wrap rule (" + wrapReasonText(picture.wrapReason) + "), " +
         (dos ? "so each such break adds a blank line; --wrap terminal reads them as today's "
                "terminals do"
              : "so such a break adds no line; --wrap dos reads them as ANSI.SYS does");
}

// The four counts are tested independently, so one picture can add several messages, in this order
// after those already in the list.
void addCellWarnings(const AnsiPicture& picture, std::vector<std::string>& warnings) {
  if (picture.fittedCells > 0) {
    warnings.push_back(counted(picture.fittedCells, "cell", "cells") +
                       " of letters, shades or other glyphs, each pixel the mean colour of the "
                       "glyph's ink (--glyphs background takes them as their background)");
  }
  if (picture.otherCharacters > 0) {
    warnings.push_back(counted(picture.otherCharacters, "character", "characters") +
                       " other than spaces and blocks, each taken as its background colour");
  }
  if (picture.noGlyphCharacters > 0) {
    warnings.push_back(counted(picture.noGlyphCharacters, "character", "characters") +
                       " with no glyph in code page 437, each taken as its background colour");
  }
  if (picture.counts.blinking > 0) {
    // The verb is part of the counted words so that it agrees with the number: "1 cell blinks", "2
    // cells blink".
    warnings.push_back(counted(picture.counts.blinking, "cell blinks", "cells blink") +
                       ", shown with the background as it is; --ice reads blink as a bright "
                       "background (iCE colours)");
  }
}

// Indentation is passed as part of the name. The value should hold no newline, because describeOne
// in batch.cpp cuts the text at newlines and would show it as two facts.
void addLine(std::string& info, std::string_view name, const std::string& value) {
  info.append(name).append(": ").append(value).append("\n");
}

// The text fields are stored in code page 437 and are converted to UTF-8 here, before they join
// the rest of the listing.
void addSauceInfo(const SauceRecord& sauce, std::string& info) {
  info += "SAUCE record:\n";
  addLine(info, "  title", cp437AsUtf8(sauce.fields.title));
  addLine(info, "  author", cp437AsUtf8(sauce.fields.author));
  addLine(info, "  group", cp437AsUtf8(sauce.fields.group));
  addLine(info, "  date", cp437AsUtf8(sauce.date));
  addLine(info, "  data type",
          std::to_string(sauce.dataType) + ", file type " + std::to_string(sauce.fileType));
  // What the type numbers and flags mean depends on the kind of file, so they are read as width,
  // lines and iCE colours only for ANSI text.
  if (describesAnsiText(sauce)) {
    addLine(info, "  width", std::to_string(sauce.typeInfo[0]));
    addLine(info, "  lines", std::to_string(sauce.typeInfo[1]));
    addLine(info, "  iCE colours", sauceIceColours(sauce) ? "yes" : "no");
  }
  addLine(info, "  font", cp437AsUtf8(sauce.font));
  addLine(info, "  comment lines", std::to_string(sauce.comments.size()));
  for (const std::string& line : sauce.comments) info += "    " + cp437AsUtf8(line) + "\n";
}

std::string sizeText(const AnsiPicture& picture) {
  // With doublePixel, 80 columns and 50 rows give "80 x 50 cells, 80 x 100 pixels at 2 pixels a
  // cell"; only the height doubles.
  const int pixelsACell = picture.doublePixel ? 2 : 1;
  const std::string width = std::to_string(picture.width);
  return width + " x " + std::to_string(picture.rows) + " cells, " + width + " x " +
         std::to_string(picture.rows * pixelsACell) + " pixels at " +
         counted(pixelsACell, "pixel", "pixels") + " a cell";
}

}  // namespace

std::vector<std::string> ansiWarnings(const AnsiPicture& picture) {
  std::vector<std::string> warnings;
  // An empty picture does not end the list: the width and the other conditions are still tested
  // below.
  if (picture.rows == 0) {
    warnings.push_back(
        "holds no picture: no character is written on the screen, so the strip is black");
  }
  if (const auto width = widthWarning(picture)) warnings.push_back(*width);
  if (picture.counts.fullLinesThenBreak > 0) warnings.push_back(wrapWarning(picture));
  if (picture.counts.extendedColours > 0) {
    warnings.push_back(counted(picture.counts.extendedColours, "colour", "colours") +
                       " in the 256-colour or true-colour form, each taken as the nearest of "
                       "the 16");
  }
  addCellWarnings(picture, warnings);
  if (picture.linesBeyond > 0 || picture.linesAbove > 0) warnings.push_back(rowsWarning(picture));
  if (picture.counts.otherSequences > 0) {
    warnings.push_back(
        counted(picture.counts.otherSequences, "escape sequence", "escape sequences") +
        " other than colours and cursor control skipped");
  }
  return warnings;
}

std::string ansiInfo(const AnsiPicture& picture) {
  std::string info = "format: ANSI\n";
  addLine(info, "characters", picture.utf8 ? "UTF-8" : "code page 437");
  addLine(info, "size", sizeText(picture));
  addLine(info, "strip",
          "text columns " + range(picture.firstColumn, lastStripColumn(picture)) + ", " +
              rowsText(picture));
  // A picture with cellFacts gets no wrap rule line. Its own facts, already worded as whole lines,
  // follow the iCE colours instead.
  if (picture.cellFacts.empty()) addLine(info, "wrap rule", wrapRuleText(picture));
  addLine(info, "iCE colours", iceText(picture));
  for (const std::string& fact : picture.cellFacts) info += fact + "\n";
  // Unlike the warnings, the counts from here on are printed even when they are zero.
  addLine(info, "cells fitted by their glyph's ink", std::to_string(picture.fittedCells));
  addLine(info, "other characters", std::to_string(picture.otherCharacters));
  addLine(info, "characters with no glyph", std::to_string(picture.noGlyphCharacters));
  addLine(info, "256-colour and true-colour selections",
          std::to_string(picture.counts.extendedColours));
  addLine(info, "blinking cells", std::to_string(picture.counts.blinking));
  addLine(info, "lines above the picture", std::to_string(picture.linesAbove));
  addLine(info, "lines below the picture", std::to_string(picture.linesBeyond));
  addLine(info, "other escape sequences", std::to_string(picture.counts.otherSequences));
  if (picture.sauce) addSauceInfo(*picture.sauce, info);
  return info;
}

}  // namespace trevola::convert
