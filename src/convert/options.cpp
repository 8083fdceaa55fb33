#include "convert/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace trevola::convert {

namespace {

struct FormatNames {
  Format format;
  std::string_view word;       // for --from and --to, and the extension after a dot
  std::string_view extension;  // another extension it is found with, or ""
  std::string_view title;
};

constexpr std::size_t kWrittenFormats = 4;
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

std::string lowerExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::optional<Format> formatOfWord(std::string_view word, std::size_t formats) {
  for (std::size_t i = 0; i < formats; ++i) {
    if (!word.empty() && (word == kFormats[i].word || word == kFormats[i].extension))
      return kFormats[i].format;
  }
  return std::nullopt;
}

const FormatNames& namesOf(Format format) {
  return kFormats[static_cast<std::size_t>(format)];
}

bool parseNumber(std::string_view text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

bool takeNumber(std::string_view name, std::string_view text, int low, int high, int& value,
                std::string& error) {
  if (parseNumber(text, low, high, value)) return true;
  error = std::string(name) + " takes a number from " + std::to_string(low) + " to " +
          std::to_string(high) + ", not '" + std::string(text) + "'";
  return false;
}

bool takeFormat(std::string_view text, Options& options, std::string& error) {
  options.to = formatOfWord(text, kWrittenFormats);
  if (options.to) return true;
  error = "--to takes trv, pix, ans or png, not '" + std::string(text) + "'";
  return false;
}

bool takeInputFormat(std::string_view text, Options& options, std::string& error) {
  options.from = formatOfWord(text, kFormats.size());
  if (options.from) return true;
  error = "--from takes trv, pix, ans, png, xb, bin, adf, idf, tnd, pcb or avt, not '" +
          std::string(text) + "'";
  return false;
}

// One of the named choices of an option; false with a message naming them.
template <typename T, std::size_t N>
bool takeChoice(std::string_view name, std::string_view text,
                const std::array<std::pair<std::string_view, T>, N>& choices, T& value,
                std::string& error) {
  for (const auto& [word, choice] : choices) {
    if (text == word) return value = choice, true;
  }
  error = std::string(name) + " takes ";
  for (std::size_t i = 0; i < N; ++i) {
    error += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(choices[i].first);
  }
  error += ", not '" + std::string(text) + "'";
  return false;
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

bool takeWrap(std::string_view text, Options& options, std::string& error) {
  WrapRule rule{};
  if (!takeChoice("--wrap", text, kWrapRules, rule, error)) return false;
  options.ansi.wrap = rule;
  return true;
}

bool takeSauce(std::string_view text, Options& options, std::string& error) {
  SauceFields fields;
  if (!parseSauceFields(text, fields, error)) return false;
  options.sauce = fields;
  return true;
}

// The options that take a value; false with a message when the value is bad.
bool takeValue(std::string_view name, std::string_view value, Options& options,
               std::string& error) {
  if (name == "-o") {
    if (options.output) return error = "-o may be given once", false;
    options.output = std::string(value);
    return true;
  }
  if (name == "--to") return takeFormat(value, options, error);
  if (name == "--from") return takeInputFormat(value, options, error);
  if (name == "--strip") {
    options.stripChosen = true;
    return takeNumber(name, value, 1, kStripSlots, options.strip, error);
  }
  if (name == "--scale") return takeNumber(name, value, 1, kMaxScale, options.scale, error);
  if (name == "--column") return takeNumber(name, value, 0, kLastColumn, options.column, error);
  if (name == "--text-column") {
    return takeNumber(name, value, 0, kMaxTextColumn, options.ansi.firstColumn, error);
  }
  if (name == "--text-row") {
    return takeNumber(name, value, 0, kLastRow, options.ansi.firstRow, error);
  }
  if (name == "--wrap") return takeWrap(value, options, error);
  if (name == "--glyphs") return takeChoice(name, value, kGlyphRules, options.ansi.glyphs, error);
  if (name == "--fit") return takeChoice(name, value, kFitRules, options.fitting.rule, error);
  if (name == "--dither") return takeChoice(name, value, kDithers, options.fitting.dither, error);
  return takeSauce(value, options, error);
}

bool takesValue(std::string_view arg) {
  constexpr std::array<std::string_view, 13> kWithValue{
      "-o",         "--to",   "--from",   "--strip", "--scale",  "--column", "--text-column",
      "--text-row", "--wrap", "--glyphs", "--fit",   "--dither", "--sauce"};
  return std::find(kWithValue.begin(), kWithValue.end(), arg) != kWithValue.end();
}

bool takeFlag(std::string_view arg, Options& options) {
  if (arg == "--single" || arg == "--double") {
    options.pixelMode = arg == "--single" ? PixelMode::kSingle : PixelMode::kDouble;
  } else if (arg == "--all") {
    options.all = true;
  } else if (arg == "--ice") {
    options.ansi.ice = true;
  } else if (arg == "--utf8") {
    options.utf8 = true;
  } else if (arg == "--info") {
    options.info = true;
  } else if (arg == "--force") {
    options.force = true;
  } else if (arg == "--progress") {
    options.progress = true;
  } else if (arg == "--help" || arg == "-h") {
    options.help = true;
  } else if (arg == "--version") {
    options.version = true;
  } else {
    return false;
  }
  return true;
}

bool checkCombination(const Options& options, std::string& error) {
  if (options.help || options.version) return true;
  if (options.inputs.empty()) return error = "no input file given", false;
  if (options.info && (options.output || options.to)) {
    return error = "--info prints what the files hold and writes no output", false;
  }
  return true;
}

}  // namespace

std::optional<Format> formatOfName(std::string_view name) {
  return formatOfWord(lowerExtension(name), kWrittenFormats);
}

std::optional<Format> inputFormatOfName(std::string_view name) {
  return formatOfWord(lowerExtension(name), kFormats.size());
}

std::string extensionOf(Format format) {
  return "." + std::string(namesOf(format).word);
}

std::string_view formatWord(Format format) {
  return namesOf(format).word;
}
std::string_view formatTitle(Format format) {
  return namesOf(format).title;
}

bool isTextArt(Format format) {
  return format != Format::kTrv && format != Format::kPix && format != Format::kPng;
}

bool parseOptions(const std::vector<std::string_view>& args, Options& options, std::string& error) {
  bool onlyInputs = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (onlyInputs || arg == "-" || arg.empty() || arg[0] != '-') {
      options.inputs.emplace_back(arg);
    } else if (arg == "--") {
      onlyInputs = true;
    } else if (takesValue(arg)) {
      if (i + 1 >= args.size()) return error = std::string(arg) + " needs a value", false;
      if (!takeValue(arg, args[++i], options, error)) return false;
    } else if (!takeFlag(arg, options)) {
      return error = "unknown option '" + std::string(arg) + "'", false;
    }
  }
  return checkCombination(options, error);
}

std::string_view usageText() {
  return "usage: trevola-convert [options] INPUT... [-o OUTPUT]\n"
         "       trevola-convert --info FILE...\n"
         "Converts between .trv, .pix, .ans and .png, and reads the scene's other text\n"
         "art: XBin (.xb), BIN (.bin), Artworx (.adf), iCE Draw (.idf), Tundra Draw\n"
         "(.tnd), PCBoard (.pcb) and Avatar (.avt). An input's format is told by its\n"
         "SAUCE record, then its header, then its name; any other name is ANSI text\n"
         "(.asc, .diz, .nfo, .txt).\n"
         "  -o FILE|DIR|-   the output file, a directory for several inputs, or - for\n"
         "                  standard output (an .ans unless --to says otherwise)\n"
         "  --to FORMAT     the output format: trv, pix, ans or png (needed with -o DIR\n"
         "                  or without -o, which writes beside each input)\n"
         "  --from FORMAT   read every input as trv, pix, ans, png, xb, bin, adf, idf,\n"
         "                  tnd, pcb or avt, whatever it holds or is named\n"
         "  --strip N       the strip of a five-strip .trv to export (1..5, default 1)\n"
         "  --single        one pixel a character cell (.ans out, or reading an .ans)\n"
         "  --double        two pixels a character cell (the default for .ans out)\n"
         "  --all           all five strips of a .trv side by side in the .png\n"
         "  --scale K       each pixel of a .png as K x K (1..16, default 1)\n"
         "  --column X      the album column from x = X that a .pix gives an .ans (0..240,\n"
         "                  default 240)\n"
         "  --utf8          an .ans with Unicode blocks in UTF-8 instead of code page 437\n"
         "  --sauce \"TITLE|AUTHOR|GROUP\"  the SAUCE record of an .ans; an input's own\n"
         "                  title, author and group are kept where these are empty\n"
         "  --force         replace output files that exist\n"
         "  --progress      a progress line on standard error (on by itself for a batch\n"
         "                  when standard error is a terminal)\n"
         "  --info          print what each file holds, convert nothing\n"
         "  -h, --help      this text\n"
         "  --version       the version number\n"
         "Reading an .ans (and the other text art):\n"
         "  --text-column X the first of the 80 text columns of a wide .ans that become\n"
         "                  the strip (0 the leftmost, the default)\n"
         "  --text-row R    the first of the text rows of a tall .ans that become the\n"
         "                  strip, 100 (200 with --single) from row R (0 the top, the\n"
         "                  default)\n"
         "  --wrap RULE     dos: the cursor wraps as the last cell of a line is written\n"
         "                  (ANSI.SYS); terminal: at the next character (today's\n"
         "                  terminals); chosen from the file by default\n"
         "  --ice           blink as bright backgrounds (iCE colours), as the SAUCE flag asks\n"
         "  --glyphs RULE   blend: each pixel the mean colour of a glyph's ink in the VGA\n"
         "                  8 x 16 font (default); program: the same in the program's 8 x 8\n"
         "                  font; background: glyphs other than spaces and blocks as their\n"
         "                  background\n"
         "Reading a .png:\n"
         "  --fit RULE      stretch (default), contain (black bars) or cover (cut off) for a\n"
         "                  picture of another shape\n"
         "  --dither RULE   none (default) or floyd-steinberg\n"
         "Exit status: 0 all converted, 1 a file could not be converted, 2 bad usage.\n";
}

}  // namespace trevola::convert
