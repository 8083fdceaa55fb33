#include "support/random_session.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace trevola::testing {

namespace fs = std::filesystem;

namespace {

// splitmix64: the same numbers from a seed on every platform, which the
// standard library's distributions do not promise.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& from) {
    return from[static_cast<std::size_t>(below(static_cast<int>(N)))];
  }

 private:
  std::uint64_t state_;
};

// Names typed into the dialogs: a few that come back, so loads find saves and
// saves meet their earlier files; "box" names the directories that cannot be
// written.
constexpr std::array<std::string_view, 6> kNames{"art", "one", "pic", "box", "zz9", "trevola"};
constexpr std::string_view kFailingName = "box";
// A file there before the session, so that an ANSI save as "art" asks first.
constexpr const char* kOldExport = "art.ans";
constexpr int kAlbumColumnStep = 40;
// Long enough for the slowest screen to draw (the editor after the full-screen
// editor), and after a file is written or read.
constexpr int kSettle = 500;
constexpr int kFileSettle = 2500;
constexpr int kStripColumnLeft = 241;  // where the StripColumn answers the pointer

int albumColumn(int x) {
  return std::min(x / kAlbumColumnStep * kAlbumColumnStep, 240);
}

// What the generator knows of the running program.
struct Model {
  int x = 0, y = 0;  // the pointer, where the mouse driver starts
  std::set<std::string> files;
  std::string dialogName;
  bool ansiFormat = false;
  bool pixelDouble = false;
};

class Generator {
 public:
  Generator(std::uint64_t seed, RandomSession& session) : dice_(seed), session_(session) {
    model_.files.insert(kOldExport);
  }

  void run(int episodes);

 private:
  // ------------------------------------------------ writing the script
  void line(const std::string& text) { open_.lines += text + "\n"; }
  void key(std::string_view name) { line("key " + std::string(name)); }
  void wait(int ms) { line("wait " + std::to_string(ms)); }
  void move(int x, int y) {
    model_.x = x;
    model_.y = y;
    line("move " + std::to_string(x) + " " + std::to_string(y));
  }
  void click(std::string_view button, int x, int y) {
    model_.x = x;
    model_.y = y;
    line("click " + std::string(button) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void typeText(const std::string& text) { line("type " + text); }
  // Ends the open part there, on this screen once it has been drawn.
  void expect(Screen screen, int settle = kSettle) {
    wait(settle);
    cut();
    session_.parts.back().showing = screen;
  }
  void cut() {
    open_.pointerX = model_.x;
    session_.parts.push_back(std::move(open_));
    open_ = {};
  }

  // ------------------------------------------------ small input choices
  int canvasX() { return dice_.between(0, 238); }
  int canvasY() { return dice_.between(0, 149); }
  std::string name();
  void retypeSavedName();
  void pickSwatch();
  void stroke(bool fullScreen);
  void editorMoveToNewRow();
  void anyKeyOrClick();

  // ------------------------------------------------ episodes, from the editor back to it
  void title();
  void paint();
  void canvasTools();
  void canvasTool();
  void stripTools();
  bool stripTool();  // true when it opened the full-screen editor
  void fullScreenEditor(bool entered);
  void preview(bool runsOut);
  void screenSaver(bool runsOut);
  void help();
  void album(bool quits);
  bool albumAction();  // true when the action left the album
  void albumNameDialog(bool saving);
  void filesDialog(bool runsOut);
  void dialogAction();
  bool dialogSave();  // true when the dialog closed
  bool dialogLoad();
  void overwritePrompt(bool& closed);
  void end();

  void episode(int kind);

  Dice dice_;
  RandomSession& session_;
  SessionPart open_;
  Model model_;
};

std::string Generator::name() {
  if (dice_.chance(70)) return std::string(dice_.pick(kNames));
  std::string made;
  const int length = dice_.between(1, 8);
  for (int i = 0; i < length; ++i) made.push_back(static_cast<char>('a' + dice_.below(26)));
  return made;
}

void Generator::pickSwatch() {
  const int colour = dice_.below(16);
  const int x = 176 + 8 * (colour % 8) + dice_.between(1, 6);
  const int y = colour < 8 ? dice_.between(152, 173) : dice_.between(176, 198);
  click("left", x, y);
}

// A press, a few moves and the release; on the Canvas in the editor, anywhere
// in the full-screen editor.
void Generator::stroke(bool fullScreen) {
  const int right = fullScreen ? 319 : 238, bottom = fullScreen ? 199 : 149;
  move(dice_.between(0, right), dice_.between(0, bottom));
  line("press left");
  for (int moves = dice_.between(1, 5); moves > 0; --moves) {
    const int x = std::clamp(model_.x + dice_.between(-40, 40), 0, 319);
    const int y = std::clamp(model_.y + dice_.between(-30, 30), 0, 199);
    move(x, y);
  }
  line("release");
}

// A move that the idle count notices, so no episode brings the screen saver early.
void Generator::editorMoveToNewRow() {
  int y = canvasY();
  while (y / 3 == model_.y / 3) y = canvasY();
  move(canvasX(), y);
}

void Generator::anyKeyOrClick() {
  if (dice_.chance(70)) {
    key(dice_.pick(std::array<std::string_view, 4>{"z", "k", "space", "enter"}));
  } else {
    click(dice_.chance(50) ? "left" : "right", 100, 180);
  }
}

// ------------------------------------------------ the title and start-up

void Generator::title() {
  wait(100);
  cut();
  session_.parts.back().showing = Screen::kTitle;
  if (dice_.chance(60)) {
    key(dice_.pick(std::array<std::string_view, 3>{"space", "z", "enter"}));
  } else {
    click("left", dice_.between(0, 319), dice_.between(0, 199));
  }
  if (session_.albumAtStart) {
    wait(200);
    expect(Screen::kStripPreview);
    wait(dice_.between(0, 1500));
    key("z");
  }
  wait(300);
  expect(Screen::kEditor);
}

// ------------------------------------------------ the editor

void Generator::paint() {
  editorMoveToNewRow();
  for (int strokes = dice_.between(1, 3); strokes > 0; --strokes) {
    if (dice_.chance(60)) pickSwatch();
    stroke(false);
    if (dice_.chance(25)) click("right", canvasX(), canvasY());
  }
  expect(Screen::kEditor);
}

void Generator::canvasTool() {
  switch (dice_.below(8)) {
    case 0:
    case 1: {
      constexpr std::array<std::string_view, 13> kKeys{"s", "r", "f", "u", "u", "c",        "t",
                                                       "w", "[", "]", "o", "p", "backspace"};
      key(dice_.pick(kKeys));
      break;
    }
    case 2: {
      // The ArrowPad's quarters: the left button scrolls the Canvas, the right the Strip.
      constexpr std::array<std::pair<int, int>, 4> kArrows{
          {{28, 160}, {42, 160}, {28, 178}, {42, 178}}};
      const auto [x, y] = dice_.pick(kArrows);
      click(dice_.chance(50) ? "left" : "right", x, y);
      break;
    }
    case 3: {
      // Brush digit, slot digit, the two ModeLabels, UNDO.
      constexpr std::array<std::pair<int, int>, 5> kButtons{
          {{8, 160}, {8, 178}, {100, 155}, {100, 165}, {108, 195}}};
      const auto [x, y] = dice_.pick(kButtons);
      click("left", x, y);
      break;
    }
    case 4:
      click("right", canvasX(), canvasY());
      break;
    case 5:
      line("caps");
      key(dice_.pick(std::array<std::string_view, 3>{"s", "k", "r"}));
      break;
    case 6:
      key(dice_.pick(std::array<std::string_view, 5>{"up", "down", "left", "home", "del"}));
      break;
    default:
      move(canvasX(), canvasY());
      line("press both");
      line("release");
      break;
  }
}

void Generator::canvasTools() {
  editorMoveToNewRow();
  for (int n = dice_.between(2, 6); n > 0; --n) canvasTool();
  expect(Screen::kEditor);
}

bool Generator::stripTool() {
  const int x = dice_.between(kStripColumnLeft, 319), y = dice_.between(0, 199);
  switch (dice_.below(5)) {
    case 0: {
      constexpr std::array<std::string_view, 13> kKeys{"x", ".", "d", "1", "2", "3",        "4",
                                                       "5", "0", "n", "m", "m", "backspace"};
      key(dice_.pick(kKeys));
      return false;
    }
    case 1:
      move(x, y);
      wait(dice_.between(0, 100));
      return false;
    case 2:
      click("left", x, y);  // the window into the Canvas
      return false;
    default:
      break;
  }
  // A paste, then its confirmation, a move away, or the full-screen editor.
  click("right", x, y);
  switch (dice_.below(3)) {
    case 0:
      click("right", x, y);
      return false;
    case 1:
      move(canvasX(), canvasY());
      return false;
    default:
      click("left", x, y);
      return true;
  }
}

void Generator::stripTools() {
  editorMoveToNewRow();
  for (int n = dice_.between(2, 5); n > 0; --n) {
    if (stripTool()) return fullScreenEditor(true);
  }
  move(canvasX(), canvasY());
  expect(Screen::kEditor);
}

// ------------------------------------------------ the full-screen modes

void Generator::fullScreenEditor(bool entered) {
  if (!entered) key(dice_.chance(70) ? "space" : "enter");
  expect(Screen::kFullScreenEditor);
  for (int n = dice_.between(1, 4); n > 0; --n) {
    switch (dice_.below(4)) {
      case 0:
      case 1:
        stroke(true);
        break;
      case 2:
        key(dice_.chance(70) ? "s" : "c");
        break;
      default:
        click("right", dice_.between(0, 319), dice_.between(0, 199));
        break;
    }
  }
  expect(Screen::kFullScreenEditor);
  key(dice_.pick(std::array<std::string_view, 3>{"space", "enter", "esc"}));
  expect(Screen::kEditor);
}

void Generator::preview(bool runsOut) {
  key(std::string(1, static_cast<char>('6' + dice_.below(4))));
  wait(200);
  expect(Screen::kStripPreview);
  wait(dice_.between(0, 2000));
  if (runsOut) return;
  key(dice_.pick(std::array<std::string_view, 3>{"z", "space", "k"}));
  expect(Screen::kEditor);
}

// The saver by its key, or by the idle count: about 30 s still over the
// ToolPanel, where a quiet pass prints nothing, or about 65 s over the Canvas.
void Generator::screenSaver(bool runsOut) {
  switch (dice_.below(3)) {
    case 0:
      key("i");
      wait(300);
      break;
    case 1:
      move(100, 183);
      move(100, 180);
      wait(31000);
      break;
    default:
      move(100, 104);
      move(100, 100);
      wait(67500);
      break;
  }
  cut();
  wait(300);  // the saver draws while nothing comes in
  cut();
  session_.parts.back().showing = Screen::kScreenSaver;
  if (runsOut) return;
  anyKeyOrClick();
  expect(Screen::kEditor);
}

// Help; a blank shows the title twice, "s" or Enter once and help again.
void Generator::help() {
  key("h");
  expect(Screen::kHelp);
  const int way = dice_.below(3);
  if (way == 1) {
    key("space");
    expect(Screen::kTitle);
    anyKeyOrClick();
    expect(Screen::kTitle);
    anyKeyOrClick();
  } else if (way == 2) {
    key(dice_.chance(50) ? "s" : "enter");
    expect(Screen::kTitle);
    anyKeyOrClick();
    expect(Screen::kHelp);
    key("z");
  } else {
    key("z");
  }
  expect(Screen::kEditor);
}

// ------------------------------------------------ the album

void Generator::albumNameDialog(bool saving) {
  key(saving ? "s" : "l");
  expect(Screen::kAlbumName);
  const std::string typed = name();
  typeText(typed);
  if (dice_.chance(20)) {
    key("backspace");
    typeText(typed.substr(typed.size() - 1));
  }
  if (dice_.chance(15)) return key("esc");
  key("enter");
  if (!saving) return;
  if (typed == kFailingName) {
    expect(Screen::kFileFailure, kFileSettle);
    anyKeyOrClick();
    return;
  }
  model_.files.insert(typed + ".pix");
}

bool Generator::albumAction() {
  const int x = dice_.between(0, 319), y = dice_.between(0, 199);
  switch (dice_.below(7)) {
    case 0: {
      const bool newColumn = albumColumn(x) != albumColumn(model_.x);
      move(x, y);
      if (newColumn) expect(Screen::kAlbum);
      return false;
    }
    case 1:
      click("right", x, y);  // the Strip dropped into the album
      return false;
    case 2:
      // A pick-up: taken by a second left click, or abandoned by a move away.
      click("left", x, y);
      if (dice_.chance(60)) {
        click("left", x, y);
      } else {
        move((x + 160) % 320, y);
      }
      return false;
    case 3:
      key(dice_.pick(std::array<std::string_view, 6>{"1", "2", "3", "4", "5", "c"}));
      return false;
    case 4:
    case 5:
      albumNameDialog(dice_.chance(60));
      return false;
    default:
      break;
  }
  if (dice_.chance(50)) {
    click("left", x, y);
    click("right", x, y);
  } else {
    key(dice_.pick(std::array<std::string_view, 3>{"space", "enter", "esc"}));
  }
  return true;
}

void Generator::album(bool quits) {
  key(dice_.chance(70) ? "a" : "esc");
  // The album's pass draws the column under the pointer as soon as it runs.
  expect(Screen::kAlbum);
  for (int n = dice_.between(1, 6); n > 0; --n) {
    if (albumAction()) return expect(Screen::kEditor);
  }
  if (quits) {
    session_.endsWithQuit = true;
    return key("q");
  }
  key("esc");
  expect(Screen::kEditor);
}

// ------------------------------------------------ the save/load dialog

void Generator::dialogAction() {
  switch (dice_.below(7)) {
    case 0:
    case 1: {
      // Often a fresh name, so that names come back and saves meet their files.
      if (dice_.chance(60)) {
        for (std::size_t n = model_.dialogName.size(); n > 0; --n) key("backspace");
        model_.dialogName.clear();
      }
      const std::string typed = name();
      typeText(typed);
      model_.dialogName = (model_.dialogName + typed).substr(0, 8);
      break;
    }
    case 2:
      key("backspace");
      if (!model_.dialogName.empty()) model_.dialogName.pop_back();
      break;
    case 3:
      if (dice_.chance(50)) {
        key("tab");
      } else {
        click("left", 100, 72);
      }
      model_.pixelDouble = !model_.pixelDouble;
      break;
    case 4:
      click("left", 180, 27);
      model_.ansiFormat = !model_.ansiFormat;
      break;
    case 5:
      click(dice_.chance(50) ? "left" : "right", dice_.between(kStripColumnLeft, 319),
            dice_.between(0, 199));
      break;
    default:
      key("`");
      break;
  }
}

// In place of the dialog's name, the name of a file already there in its
// format, so that the save meets it and asks first.
void Generator::retypeSavedName() {
  const std::string extension = model_.ansiFormat ? ".ans" : ".trv";
  std::vector<std::string> saved;
  for (const std::string& file : model_.files) {
    if (file.ends_with(extension)) saved.push_back(file.substr(0, file.size() - extension.size()));
  }
  if (saved.empty()) return;
  for (std::size_t n = model_.dialogName.size(); n > 0; --n) key("backspace");
  model_.dialogName = saved[static_cast<std::size_t>(dice_.below(static_cast<int>(saved.size())))];
  typeText(model_.dialogName);
}

void Generator::overwritePrompt(bool& closed) {
  expect(Screen::kOverwritePrompt);
  if (dice_.chance(50)) {
    if (dice_.chance(60)) {
      key(dice_.chance(50) ? "o" : "enter");
    } else {
      click("left", 80, 140);
    }
    closed = true;
    return;
  }
  if (dice_.chance(60)) {
    key(dice_.pick(std::array<std::string_view, 3>{"c", "space", "esc"}));
  } else {
    click("left", 165, 140);
  }
  closed = false;
  expect(Screen::kFilesDialog);
}

// Enter or the SAVE button: a new file closes the dialog, an old one asks
// first, and "box" cannot be written.
bool Generator::dialogSave() {
  if (dice_.chance(40)) retypeSavedName();
  if (dice_.chance(50)) {
    key("enter");
  } else {
    click("left", 50, 167);
  }
  const std::string& name = model_.dialogName;
  if (name.empty()) return false;
  const std::string file = name + (model_.ansiFormat ? ".ans" : ".trv");
  if (name == kFailingName) {
    expect(Screen::kErrorPrompt, kFileSettle);
    anyKeyOrClick();
    expect(Screen::kFilesDialog);
    return false;
  }
  bool closed = true;
  if (model_.files.count(file) != 0) overwritePrompt(closed);
  if (closed) model_.files.insert(file);
  return closed;
}

// The LOAD button: a TRV file that is there closes the dialog.
bool Generator::dialogLoad() {
  click("left", 130, 167);
  const std::string& name = model_.dialogName;
  return !model_.ansiFormat && !name.empty() && model_.files.count(name + ".trv") != 0;
}

void Generator::filesDialog(bool runsOut) {
  switch (dice_.below(4)) {
    case 0:
      key("l");
      model_.ansiFormat = false;
      break;
    case 1:
      key("tab");
      model_.ansiFormat = true;
      break;
    case 2:
      click("left", 27, 195);  // SAVE: the ANSI prompt
      model_.ansiFormat = true;
      break;
    default:
      click("left", 68, 195);  // LOAD: the TRV dialog
      model_.ansiFormat = false;
      break;
  }
  expect(Screen::kFilesDialog);
  for (int n = dice_.between(1, 6); n > 0; --n) dialogAction();
  if (runsOut) return;
  bool closed = false;
  const int way = dice_.below(4);
  if (way == 0 || way == 1) closed = dialogSave();
  if (way == 2) closed = dialogLoad();
  if (!closed) {
    if (dice_.chance(50)) {
      key("esc");
    } else {
      click("left", 195, 167);
    }
  }
  expect(Screen::kEditor, closed ? kFileSettle : kSettle);
}

// ------------------------------------------------ the session

void Generator::episode(int kind) {
  switch (kind) {
    case 0:
      return paint();
    case 1:
      return canvasTools();
    case 2:
      return stripTools();
    case 3:
      return fullScreenEditor(false);
    case 4:
      return preview(false);
    case 5:
      return screenSaver(false);
    case 6:
      return help();
    case 7:
      return album(false);
    default:
      return filesDialog(false);
  }
}

// "q" in the editor or the album, the QUIT button, or the script running out
// in the editor or in the middle of a screen.
void Generator::end() {
  switch (dice_.below(8)) {
    case 0:
      session_.endsWithQuit = true;
      return key("q");
    case 1:
      session_.endsWithQuit = true;
      return click("left", 150, 195);
    case 2:
      return album(true);
    case 3:
      return preview(true);
    case 4:
      return screenSaver(true);
    case 5:
      return filesDialog(true);
    default:
      return wait(dice_.between(0, 500));
  }
}

// Every kind of episode once in each round, in a new order each time.
void Generator::run(int episodes) {
  // The dialog twice, since it has the most ways through it.
  constexpr int kKinds = 10;
  title();
  std::array<int, kKinds> round{0, 1, 2, 3, 4, 5, 6, 7, 8, 8};
  for (int done = 0; done < episodes;) {
    for (int i = kKinds - 1; i > 0; --i) std::swap(round[i], round[dice_.below(i + 1)]);
    for (int i = 0; i < kKinds && done < episodes; ++i, ++done) episode(round[i]);
  }
  end();
  cut();
}

}  // namespace

std::string_view screenName(Screen screen) {
  constexpr std::array<std::string_view, kScreenKinds> kNames{"title",
                                                              "editor",
                                                              "full-screen editor",
                                                              "strip preview",
                                                              "screen saver",
                                                              "help",
                                                              "album",
                                                              "album name dialog",
                                                              "file failure",
                                                              "save/load dialog",
                                                              "overwrite prompt",
                                                              "save error prompt"};
  return kNames[static_cast<std::size_t>(screen)];
}

std::string RandomSession::script() const {
  std::string text = "# random session " + std::to_string(seed) + "\n";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    text += parts[i].lines;
    if (!parts[i].showing) continue;
    text += "# part " + std::to_string(i) + ": " + std::string(screenName(*parts[i].showing)) +
            " showing\n";
  }
  return text;
}

std::size_t RandomSession::lineCount() const {
  std::size_t lines = 0;
  for (const SessionPart& part : parts)
    lines += static_cast<std::size_t>(std::count(part.lines.begin(), part.lines.end(), '\n'));
  return lines;
}

RandomSession randomSession(std::uint64_t seed, int episodes) {
  RandomSession session;
  session.seed = seed;
  Dice dice(seed ^ 0x7265706C6179ull);
  session.clock = dice.between(0, 86399);
  session.albumAtStart = dice.chance(20);
  Generator(dice.next(), session).run(episodes);
  return session;
}

void prepareDirectory(const fs::path& directory, const RandomSession& session) {
  for (const char* extension : {".trv", ".ans", ".pix"}) {
    fs::create_directories(directory / (std::string(kFailingName) + extension));
  }
  std::ofstream(directory / kOldExport) << "an older export\r\n";
  if (!session.albumAtStart) return;
  std::string album(64000, '\0');
  for (std::size_t i = 0; i < album.size(); ++i) {
    album[i] = static_cast<char>((i % 320 * 7 + i / 320 * 13) % 251 + 1);
  }
  std::ofstream(directory / "trevola.pix", std::ios::binary) << album;
}

}  // namespace trevola::testing
