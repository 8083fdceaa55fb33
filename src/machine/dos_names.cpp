/*
 * Resolves names given in DOS 8.3 form against a host folder and matches them with DOS wildcards.
 * dosPath walks a path part by part from a starting directory, and both its folder steps and its
 * last part are looked up through entryNamed, which compares upper-cased 8.3 names with the
 * listing from dosEntries. Host entries whose names do not already fit 8.3 are left out of that
 * listing, so no lookup finds them. Nothing is cached: each lookup reads the folder again.
 */
#include "machine/dos_names.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace trevola::machine {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kExtensionWidth = 3;

char upper(char c) {
  // The cast comes first because toupper is undefined for a negative char.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), upper);
  return out;
}

bool isWildcard(char c) {
  return c == '*' || c == '?';
}

bool allowedInName(char c, bool wildcards) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 32 || u >= 127) return false;
  if (isWildcard(c)) return wildcards;
  return std::string_view("\"+,/:;<=>[\\]|").find(c) == std::string_view::npos;
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

struct Parts {
  std::string_view name;
  std::string_view extension;
};

// Cuts at the first dot, so "A.B.C" gives the extension "B.C", whose leftover dot makes shortForm
// refuse the name. Both views point into `text`, which must outlive them.
Parts split(std::string_view text) {
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return {text, ""};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

// DOS keeps a part in a field of fixed width padded with blanks: longer text is
// cut, and trailing blanks are padding.
std::string fitted(std::string_view part, std::size_t width) {
  std::string out(part.substr(0, width));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// One part of a DOS name in its 8.3 form, in the case given, or nothing when
// DOS refuses it.
std::optional<std::string> shortForm(std::string_view part, bool wildcards) {
  const Parts parts = split(part);
  if (parts.extension.find('.') != std::string_view::npos) return std::nullopt;
  // The whole part is checked before anything is cut, so a forbidden character beyond the eighth
  // still refuses the name.
  const bool usable = std::all_of(part.begin(), part.end(),
                                  [&](char c) { return c == '.' || allowedInName(c, wildcards); });
  if (!usable) return std::nullopt;
  std::string out = fitted(parts.name, kNameWidth);
  if (out.empty()) return std::nullopt;
  const std::string extension = fitted(parts.extension, kExtensionWidth);
  // "longfilename.text" becomes "longfile.tex", and "name." becomes "name" because an empty
  // extension drops its dot.
  if (!extension.empty()) out += "." + extension;
  return out;
}

// Pads a pattern part to its fixed width the way DOS expands it: "*" fills the
// rest with "?", and the part is padded with blanks.
std::string expand(std::string_view part, std::size_t width) {
  std::string out;
  for (char c : part) {
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out.push_back(upper(c));
  }
  out.resize(width, ' ');
  return out;
}

bool matchPart(std::string_view pattern, std::string_view part, std::size_t width) {
  const std::string p = expand(pattern, width);
  const std::string n = expand(part, width);
  for (std::size_t i = 0; i < width; ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

std::vector<std::string_view> splitAtSeparators(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one step past the end to push the last part, so the result is never empty; a trailing
  // separator gives an empty last part.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || isSeparator(name[i])) {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The entry whose DOS name is name83, if the folder has one.
std::optional<fs::directory_entry> entryNamed(const fs::path& folder, std::string_view name83) {
  for (const DosEntry& found : dosEntries(folder)) {
    if (found.name83 == name83) return found.entry;
  }
  return std::nullopt;
}

std::optional<fs::path> subfolder(const fs::path& folder, std::string_view part) {
  const auto name = shortForm(part, false);
  if (!name) return std::nullopt;
  const auto entry = entryNamed(folder, upperCase(*name));
  std::error_code ec;
  if (!entry || !entry->is_directory(ec)) return std::nullopt;
  return entry->path();
}

bool hasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':';
}

DosPath refused(FileError error) {
  DosPath out;
  out.error = error;
  return out;
}

}  // namespace

std::optional<std::string> dosName(std::string_view hostName) {
  const auto name = shortForm(hostName, false);
  // A host name counts only if shortForm leaves it unchanged: "longfilename.txt" would be cut, so
  // it has no DOS name. Lower case passes, as the case is raised only afterwards.
  if (!name || *name != hostName) return std::nullopt;
  return upperCase(*name);
}

bool isDosDevice(std::string_view name83) {
  static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  static constexpr std::string_view kNumbered[] = {"COM", "LPT"};  // COM1..COM9, LPT1..LPT9
  // The extension does not matter: "con.txt" names the device too.
  const std::string name = upperCase(split(name83).name);
  if (std::find(std::begin(kDevices), std::end(kDevices), name) != std::end(kDevices)) return true;
  return name.size() == 4 && name[3] >= '1' && name[3] <= '9' &&
         std::find(std::begin(kNumbered), std::end(kNumbered), name.substr(0, 3)) !=
             std::end(kNumbered);
}

bool matchesDosPattern(std::string_view pattern, std::string_view name83) {
  const Parts p = split(pattern);
  const Parts n = split(name83);
  return matchPart(p.name, n.name, kNameWidth) &&
         matchPart(p.extension, n.extension, kExtensionWidth);
}

std::vector<DosEntry> dosEntries(const fs::path& folder) {
  std::vector<DosEntry> entries;
  std::error_code ec;
  // With `ec`, a folder that cannot be opened gives an empty list instead of throwing.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_symlink(ec)) continue;
    if (auto name = dosName(entry.path().filename().string())) {
      entries.push_back({entry, std::move(*name)});
    }
  }
  // The iterator's order is unspecified. Where "A.TXT" and "a.txt" both exist they share one DOS
  // name, and sorting makes entryNamed pick the same one each time.
  std::sort(entries.begin(), entries.end(), [](const DosEntry& a, const DosEntry& b) {
    return a.entry.path().filename() < b.entry.path().filename();
  });
  return entries;
}

DosPath dosPath(const fs::path& directory, std::string_view name, NameUse use) {
  if (name.empty()) return refused(FileError::kBadFileName);
  if (hasDrive(name) || isSeparator(name.front())) return refused(FileError::kPathNotFound);
  const auto parts = splitAtSeparators(name);
  // Stays one longer than `out.subfolders`; both grow and shrink together. At size 1 the walk is
  // at `directory`, and ".." is refused there.
  std::vector<fs::path> folders{directory};  // from the directory down
  DosPath out;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    if (parts[i] == "..") {
      if (folders.size() == 1) return refused(FileError::kPathNotFound);
      folders.pop_back();
      out.subfolders.pop_back();
      continue;
    }
    const auto next = subfolder(folders.back(), parts[i]);
    if (!next) return refused(FileError::kPathNotFound);
    folders.push_back(*next);
    out.subfolders.push_back(next->filename().string());
  }
  if (parts.back().empty()) return refused(FileError::kPathNotFound);
  const auto leaf = shortForm(parts.back(), use == NameUse::kPattern);
  if (!leaf) return refused(FileError::kBadFileName);
  // Tested on the fitted leaf, so "con .txt", whose blank is trimmed, is refused as well.
  if (use == NameUse::kFile && isDosDevice(*leaf)) return refused(FileError::kBadFileName);
  out.folder = folders.back();
  out.leaf = *leaf;
  if (use == NameUse::kFile) {
    const auto existing = entryNamed(out.folder, upperCase(*leaf));
    // An existing file keeps its host spelling, so "README.TXT" reaches "readme.txt"; a new file
    // takes the case as typed.
    out.path = existing ? existing->path() : out.folder / *leaf;
  }
  return out;
}

}  // namespace trevola::machine
