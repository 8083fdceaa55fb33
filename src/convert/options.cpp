/*
 * Defines the command line and the names of the formats. commandLine() ties each option to a small
 * function that checks the option's text and stores it in Options; an empty string returned means
 * accepted, any other is the message to show. checkOptions() judges the options together, so it
 * has to run after the parsing. One table, kFormats, serves the lookups both ways, from a word or
 * file name to a format and from a format to its names.
 */
#include "convert/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace trevola::convert {

namespace {

// One row of kFormats. The word does double duty: it is what --from and --to accept, and the
// extension that an output name gets.
struct FormatNames {
  Format format;
  std::string_view word;       // for --from and --to, and the extension after a dot
  std::string_view extension;  // another extension it is found with, or ""
  std::string_view title;
};

// The first rows of kFormats are the formats that can be written. Lookups for --to and for output
// names stop after this many, so a format that can only be read belongs behind them.
constexpr std::size_t kWrittenFormats = 4;
// The rows must stand in the order of the Format enumerators, because namesOf() uses the
// enumerator's value as the index. A row out of place would give a format the word and title of
// another.
constexpr std::array<FormatNames, 11> kFormats{{
    {Format::kTrv, "trv", "", "TRV"},
    {Format::kPix, "pix", "", "album screen image"},
    {Format::kAns, "ans", "", "ANSI"},
    {Format::kPng, "png", "", "PNG"},
    {Format::kXbin, "xb", "xbin", "XBin"},
    {Format::kBin, "bin", "", "BIN"},
    {Format::kAdf, "adf", "", "Artworx ADF"},
    {Format::kIdf, "idf", "", "iCE Draw"},
    {Format::kTundra, "tnd", "", "Tundra Draw"},
    {Format::kPcboard, "pcb", "", "PCBoard"},
    {Format::kAvatar, "avt", "", "Avatar"},
}};

// Takes what follows the last dot, in lower case: "art.old.ANS" gives "ans". A name without a dot,
// or with nothing after it, gives "". A dot in a directory's name is found as well, as in
// "my.art/file", but "art/file" matches no format.
std::string lowerExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string extension(name.substr(dot + 1));
  // The parameter is unsigned char because std::tolower() is undefined for the negative values
  // that a plain char above 127 can have.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Looks at the first `formats` rows of the table only. The match is exact, so file names come
// through lowerExtension() first, while "PNG" after --to is refused.
std::optional<Format> formatOfWord(std::string_view word, std::size_t formats) {
  for (std::size_t i = 0; i < formats; ++i) {
    // The check for an empty word is needed because most rows have "" as their other extension:
    // without it a name that has no extension would match the first row and pass for a .trv.
    if (!word.empty() && (word == kFormats[i].word || word == kFormats[i].extension))
      return kFormats[i].format;
  }
  return std::nullopt;
}

const FormatNames& namesOf(Format format) {
  return kFormats[static_cast<std::size_t>(format)];
}

// The function returned keeps a reference to the format and views of the two texts, so these must
// live until the parsing is done; the callers pass string literals. It reads *text unchecked,
// which holds as long as the option is declared with Takes::kValue.
cli::Take takeFormat(std::optional<Format>& kept, std::size_t formats, std::string_view option,
                     std::string_view words) {
  return [&kept, formats, option, words](std::optional<std::string_view> text) {
    // Assigned before the check, so a refused word also clears a format kept earlier.
    kept = formatOfWord(*text, formats);
    if (kept) return std::string();
    return std::string(option) + " takes " + std::string(words) + ", not '" + std::string(*text) +
           "'";
  };
}

// One of the named choices of an option; refused with a message naming them.
template <typename T, std::size_t N>
cli::Take takeChoice(std::string_view name,
                     const std::array<std::pair<std::string_view, T>, N>& choices, T& value) {
  // Holds the table by reference, so the choices must outlive the function; the ones used here are
  // constants of this file. The value is written on a match and stays as it was on a refusal.
  return [name, &choices, &value](std::optional<std::string_view> text) {
    for (const auto& [word, choice] : choices) {
      if (*text == word) return value = choice, std::string();
    }
    std::string error = std::string(name) + " takes ";
    for (std::size_t i = 0; i < N; ++i) {
      // Puts nothing before the first word, " or " before the last and a comma before those
      // between: "--fit takes stretch, contain or cover, not 'x'".
      error += std::string(i == 0       ? ""
                           : i + 1 == N ? " or "
                                        : ", ") +
               std::string(choices[i].first);
    }
    return error + ", not '" + std::string(*text) + "'";
  };
}

constexpr std::array<std::pair<std::string_view, WrapRule>, 2> kWrapRules{{
    {"dos", WrapRule::kDos},
    {"terminal", WrapRule::kTerminal},
}};
constexpr std::array<std::pair<std::string_view, GlyphRule>, 3> kGlyphRules{{
    {"blend", GlyphRule::kBlend},
    {"program", GlyphRule::kProgram},
    {"background", GlyphRule::kBackground},
}};
constexpr std::array<std::pair<std::string_view, FitRule>, 3> kFitRules{{
    {"stretch", FitRule::kStretch},
    {"contain", FitRule::kContain},
    {"cover", FitRule::kCover},
}};
constexpr std::array<std::pair<std::string_view, Dither>, 2> kDithers{{
    {"none", Dither::kNone},
    {"floyd-steinberg", Dither::kFloydSteinberg},
}};

// Reads the word into a local rule and stores it once it is accepted. Until then ansi.wrap keeps
// its default, with which the rule is chosen from the file.
cli::Take takeWrap(AnsiReading& ansi) {
  return [&ansi](std::optional<std::string_view> text) {
    WrapRule rule{};
    // The function from takeChoice() is called at once and dropped, so its reference to the local
    // rule does not outlive it.
    std::string error = takeChoice("--wrap", kWrapRules, rule)(text);
    if (error.empty()) ansi.wrap = rule;
    return error;
  };
}

// Stores the fields as a whole when they parse. After a failure the message comes from
// parseSauceFields() and the fields kept before stay. Empty fields are stored as they are, since
// sauceFields() takes them as "keep the input's own".
cli::Take takeSauce(std::optional<SauceFields>& sauce) {
  return [&sauce](std::optional<std::string_view> text) {
    SauceFields fields;
    std::string error;
    if (parseSauceFields(*text, fields, error)) sauce = fields;
    return error;
  };
}

// --single and --double: one of the two.
cli::Take takePixelMode(PixelMode mode, PixelMode& kept) {
  // Relies on the mode starting as kAuto, which here means that neither option was given yet.
  // Whichever of the two comes second is refused, in either order.
  return [mode, &kept](std::optional<std::string_view>) {
    if (kept != PixelMode::kAuto) return std::string("--single and --double exclude each other");
    kept = mode;
    return std::string();
  };
}

cli::Take takeOutput(std::optional<std::string>& output) {
  return [&output](std::optional<std::string_view> text) {
    // Refuses just the empty name; "-" passes like any other, as it stands for standard output.
    if (text->empty()) return std::string("-o needs a file name, not ''");
    output = std::string(*text);
    return std::string();
  };
}

// Accepts every operand and keeps the order given. Empty names and "-" are refused later, in
// checkOptions().
cli::TakeOperand takeInput(std::vector<std::string>& inputs) {
  return [&inputs](std::string_view name) {
    inputs.emplace_back(name);
    return std::string();
  };
}

// --strip, which also marks the strip as chosen.
cli::Take takeStrip(Options& options) {
  // The range 1 to kStripSlots is passed to cli::setWhole(), and the strip is kept as counted from
  // 1. The mark beside it tells "--strip 1" from the default of 1: a .trv written as .trv keeps
  // all its strips by default, but holds just the first when --strip 1 is given.
  return cli::setWhole("--strip", 1, kStripSlots, [&options](std::int64_t n) {
    options.strip = static_cast<int>(n);
    options.stripChosen = true;
  });
}

}  // namespace

// For names of outputs: "a.png" gives a format, while "a.xb" gives none because XBin can be read
// but not written.
std::optional<Format> formatOfName(std::string_view name) {
  return formatOfWord(lowerExtension(name), kWrittenFormats);
}

// For names of inputs, over the whole table: "a.xb" and "a.XBIN" both give XBin. A name such as
// "a.txt" gives nothing, which leaves the choice to the caller.
std::optional<Format> inputFormatOfName(std::string_view name) {
  return formatOfWord(lowerExtension(name), kFormats.size());
}

// Built from the word, not the other extension, so XBin comes out as ".xb" whichever of its two
// the file had.
std::string extensionOf(Format format) {
  return "." + std::string(namesOf(format).word);
}

std::string_view formatWord(Format format) {
  return namesOf(format).word;
}
std::string_view formatTitle(Format format) {
  return namesOf(format).title;
}

// Says what is not text art, so a format added later counts as text art unless it is named here.
// The default case of readSource() draws the same line and has to change with it.
bool isTextArt(Format format) {
  return format != Format::kTrv && format != Format::kPix && format != Format::kPng;
}

// Returns the first thing wrong, or "" when nothing is. The inputs are checked before --info is
// looked at, so that option needs file names too.
std::string checkOptions(const Options& options) {
  if (options.inputs.empty()) return "no input file given";
  for (const std::string& input : options.inputs) {
    if (input == "-") return "'-' cannot be an input: inputs are read from files";
    if (input.empty()) return "an input file has an empty name";
  }
  if (!options.info) return "";
  // Lists the options that describing a file makes no use of. The ones for reading text art, such
  // as --wrap, --text-row and --single, are left out on purpose, as describeFormat() reads the art
  // with them. A new option that matters to conversion alone should be added to the list, or
  // --info will accept it in silence.
  const std::string_view unused = cli::firstGiven(
      options.given, {"-o", "--to", "--strip", "--all", "--scale", "--column", "--utf8", "--sauce",
                      "--force", "--progress", "--fit", "--dither"});
  if (unused.empty()) return "";
  return std::string(unused) + " does nothing with --info, which prints what the files hold";
}

// The handlers in the returned Command write through references into `options`, so that object
// must outlive the Command and must not be moved while it is in use. Parsing fills the fields in
// the order the arguments come.
cli::Command commandLine(Options& options) {
  using cli::Takes;
  // In the options below, an entry with an empty name and a null handler is a heading in the help,
  // not an option. The choices named in a help text are written by hand, so a change to kFormats,
  // the rule tables or a range must be carried over there, and for formats also into the words
  // given to takeFormat().
  return {
      .name = kProgram,
      .operands = "INPUT... [-o OUTPUT]",
      .about =
          "       trevola-convert --info FILE...\n"
          "Converts between .trv, .pix, .ans and .png, and reads the scene's other text\n"
          "art: XBin (.xb), BIN (.bin), Artworx (.adf), iCE Draw (.idf), Tundra Draw\n"
          "(.tnd), PCBoard (.pcb) and Avatar (.avt). An input's format is told by its\n"
          "SAUCE record, then its header, then its name; any other name is ANSI text\n"
          "(.asc, .diz, .nfo, .txt).\n",
      .options =
          {
              {"-o", Takes::kValue, "FILE|DIR|-",
               "the output file, a directory for several inputs, or - for\n"
               "standard output (an .ans unless --to says otherwise)",
               takeOutput(options.output)},
              {"--to", Takes::kValue, "FORMAT",
               "the output format: trv, pix, ans or png (needed with\n"
               "-o DIR or without -o, which writes beside each input)",
               takeFormat(options.to, kWrittenFormats, "--to", "trv, pix, ans or png")},
              {"--from", Takes::kValue, "FORMAT",
               "read every input as trv, pix, ans, png, xb, bin, adf,\n"
               "idf, tnd, pcb or avt, whatever it holds or is named",
               takeFormat(options.from, kFormats.size(), "--from",
                          "trv, pix, ans, png, xb, bin, adf, idf, tnd, pcb or avt")},
              {"--strip", Takes::kValue, "N",
               "the strip of a five-strip .trv to export (1..5,\ndefault 1)", takeStrip(options)},
              {"--single", Takes::kNothing, "",
               "one pixel a character cell (.ans out, or reading an\n.ans)",
               takePixelMode(PixelMode::kSingle, options.pixelMode)},
              {"--double", Takes::kNothing, "",
               "two pixels a character cell (the default for .ans out)",
               takePixelMode(PixelMode::kDouble, options.pixelMode)},
              {"--all", Takes::kNothing, "", "all five strips of a .trv side by side in the .png",
               cli::setFlag(options.all)},
              {"--scale", Takes::kValue, "K", "each pixel of a .png as K x K (1..16, default 1)",
               cli::setWhole("--scale", 1, kMaxScale, options.scale)},
              {"--column", Takes::kValue, "X",
               "the album column from x = X that a .pix gives an .ans\n(0..240, default 240)",
               cli::setWhole("--column", 0, kLastColumn, options.column)},
              {"--utf8", Takes::kNothing, "",
               "an .ans with Unicode blocks in UTF-8 instead of code\npage 437",
               cli::setFlag(options.utf8)},
              {"--sauce", Takes::kValue, "\"TITLE|AUTHOR|GROUP\"",
               "the SAUCE record of an .ans; an input's own title,\n"
               "author and group are kept where these are empty",
               takeSauce(options.sauce)},
              {"--force", Takes::kNothing, "", "replace output files that exist",
               cli::setFlag(options.force)},
              {"--progress", Takes::kNothing, "",
               "a progress line on standard error (on by itself for a\n"
               "batch when standard error is a terminal)",
               cli::setFlag(options.progress)},
              {"--info", Takes::kNothing, "", "print what each file holds, convert nothing",
               cli::setFlag(options.info)},
              {"", Takes::kNothing, "", "Reading an .ans (and the other text art):", nullptr},
              {"--text-column", Takes::kValue, "X",
               "the first of the 80 text columns of a wide .ans that\n"
               "become the strip (0 the leftmost, the default)",
               cli::setWhole("--text-column", 0, kMaxTextColumn, options.ansi.firstColumn)},
              {"--text-row", Takes::kValue, "R",
               "the first of the text rows of a tall .ans that become\n"
               "the strip, 100 (200 with --single) from row R (0 the\n"
               "top, the default)",
               cli::setWhole("--text-row", 0, kLastRow, options.ansi.firstRow)},
              {"--wrap", Takes::kValue, "RULE",
               "dos: the cursor wraps as the last cell of a line is\n"
               "written (ANSI.SYS); terminal: at the next character\n"
               "(today's terminals); chosen from the file by default",
               takeWrap(options.ansi)},
              {"--ice", Takes::kNothing, "",
               "blink as bright backgrounds (iCE colours), as the SAUCE\nflag asks",
               cli::setFlag(options.ansi.ice)},
              {"--glyphs", Takes::kValue, "RULE",
               "blend: each pixel the mean colour of a glyph's ink in\n"
               "the VGA 8 x 16 font (default); program: the same in the\n"
               "program's 8 x 8 font; background: glyphs other than\n"
               "spaces and blocks as their background",
               takeChoice("--glyphs", kGlyphRules, options.ansi.glyphs)},
              {"", Takes::kNothing, "", "Reading a .png:", nullptr},
              {"--fit", Takes::kValue, "RULE",
               "stretch (default), contain (black bars) or cover (cut\n"
               "off) for a picture of another shape",
               takeChoice("--fit", kFitRules, options.fitting.rule)},
              {"--dither", Takes::kValue, "RULE", "none (default) or floyd-steinberg",
               takeChoice("--dither", kDithers, options.fitting.dither)},
          },
      .environment = {},
      .epilogue = "Exit status: 0 all converted, 1 a file could not be converted, 2 bad usage.\n",
      .operand = takeInput(options.inputs),
  };
}

}  // namespace trevola::convert
