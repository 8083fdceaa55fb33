#pragma once
// Random play scripts for the replay property: from a seed, a session that
// goes through every screen of the program (the title, the editor's painting
// and tools, the StripColumn, the full-screen editor, the strip preview, the
// screen saver, help, the album with its name dialog and failure notice, the
// save/load dialog with its prompts) and ends with "q" or by running out. The
// generator follows the program as it goes, so each part of the script is
// input the screen it reaches takes; where a part ends on a known screen it
// says which, so a run can check that the session is where it should be.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trevola::testing {

enum class Screen {
  kTitle,
  kEditor,
  kFullScreenEditor,
  kStripPreview,
  kScreenSaver,
  kHelp,
  kAlbum,
  kAlbumName,
  kFileFailure,
  kFilesDialog,
  kOverwritePrompt,
  kErrorPrompt,
};
inline constexpr int kScreenKinds = 12;
std::string_view screenName(Screen screen);

// Lines of script, and the screen that shows once they have been taken.
struct SessionPart {
  std::string lines;
  std::optional<Screen> showing;
  int pointerX = 0;  // where the pointer is then (the album's column follows it)
};

struct RandomSession {
  std::uint64_t seed = 0;
  double clock = 0.0;         // seconds since midnight, for the random colours
  bool albumAtStart = false;  // trevola.pix is in the directory, so start-up shows it
  bool endsWithQuit = false;  // the program ends itself; otherwise the script runs out
  std::vector<SessionPart> parts;

  // The whole script, headed by a comment that names the seed.
  std::string script() const;
  std::size_t lineCount() const;
};

// A session of about `episodes` visits to screens; the same seed gives the same session.
RandomSession randomSession(std::uint64_t seed, int episodes);

// The program directory a session starts in: the album when it wants one, an
// old art.ans, and directories named like files (box.trv, box.ans, box.pix),
// so that saving under the name "box" fails.
void prepareDirectory(const std::filesystem::path& directory, const RandomSession& session);

}  // namespace trevola::testing
