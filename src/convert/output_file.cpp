/*
 * Works out which file a write would replace, refuses a target that has to stay, and only then
 * hands the bytes to machine::replaceFileWhole.
 */
#include "convert/output_file.h"

#include <sys/stat.h>

#include "machine/replace_file.h"

namespace trevola::convert {

namespace fs = std::filesystem;

namespace {

bool checkTarget(const fs::path& target, bool replace, std::string& error) {
  struct stat existing {};
  // When lstat fails there is taken to be nothing to replace, so other troubles are left for the
  // write to report.
  if (::lstat(target.c_str(), &existing) != 0) return true;
  if (S_ISDIR(existing.st_mode)) return error = "is a directory", false;
  if (!replace) return error = "exists (--force replaces it)", false;
  if ((existing.st_mode & S_IWUSR) == 0) return error = "is read-only and stays as it is", false;
  return true;
}

}  // namespace

bool writeWholeFile(const fs::path& name, std::span<const std::uint8_t> bytes, bool replace,
                    std::string& error) {
  // Through a symbolic link the file it names is replaced, not the link.
  std::error_code ec;
  const bool link = fs::is_symlink(name, ec);
  const fs::path target = link ? fs::weakly_canonical(name, ec) : name;
  // The code in ec counts only for a link, since is_symlink may set it for a name that does not
  // exist yet.
  if (link && ec) return error = "cannot be written: " + ec.message(), false;
  if (!checkTarget(target, replace, error)) return false;
  if (machine::replaceFileWhole(target, bytes, error)) return true;
  error = "cannot be written: " + error;
  return false;
}

}  // namespace trevola::convert
