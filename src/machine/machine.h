#pragma once
// The abstract PC the program runs on: the mode-13h screen and its drawing
// services, text output, the keyboard buffer, the mouse driver, the file
// channel and the DOS file lookup. All of it is common code; a Backend only
// supplies input, time and presentation.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/costs.h"
#include "machine/file_channel.h"
#include "machine/outside.h"
#include "machine/random.h"

namespace trevola::machine {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;
// Zeroed bytes after the visible screen: a block copy that runs past the last
// row reads these, never memory outside the buffer.
inline constexpr int kScreenGuardBytes = 4 * kScreenWidth;

// The mouse driver counts the horizontal position in a 640-wide range in the
// 320-pixel mode, two units a pixel, always even; the program reads it so.
// Everything outside the mouse service speaks screen pixels.
inline constexpr int kMouseUnitsPerPixel = 2;
// The driver's horizontal position at screen column x, clamped to the screen.
constexpr int mouseHorizontal(int x) {
  return std::clamp(x, 0, kScreenWidth - 1) * kMouseUnitsPerPixel;
}
// The screen column at the driver's horizontal position.
constexpr int screenColumnAt(int horizontal) {
  return horizontal / kMouseUnitsPerPixel;
}

inline constexpr int kTextModeInitial = 0x03;
inline constexpr int kMode13h = 0x13;

inline constexpr int kTextColumns = 40;
inline constexpr int kTextRows = 25;
inline constexpr std::size_t kKeyBufferSize = 15;

// A block buffer: signed 16-bit words, index 0 first. A block is a header of
// two words (width in bits, height) followed by the pixels, row by row.
using BlockBuffer = std::vector<std::int16_t>;
inline constexpr int kBlockHeaderWords = 2;
inline constexpr int kBlockHeaderBytes = 2 * kBlockHeaderWords;
// The words a block of width x height pixels takes, a byte a pixel.
constexpr int blockWords(int width, int height) {
  return kBlockHeaderWords + (width * height + 1) / 2;
}

enum class LineKind { kLine = 0, kBox = 1, kFilledBox = 2 };

// Thrown out of a service call to end the program at once: the program ended,
// the window was closed, or a script ran out.
struct MachineHalt {
  int exitCode = 0;
};

class Machine;
struct MachineProbe;  // the tests' own
class HostPort;

// The edge of the machine: called after every service, it may deliver input,
// present the screen and pace virtual time through the host port it is given.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void tick(HostPort& host) = 0;
  // Seconds since midnight, for seeding the random generator.
  virtual double secondsSinceMidnight() = 0;
};

// The services the program calls. A back-end never sees this face: it is
// handed the narrow HostPort (host_port.h) instead.
class Machine {
 public:
  explicit Machine(std::filesystem::path currentDirectory = std::filesystem::current_path());
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The back-end whose tick follows every service; nullptr for none.
  void attach(Backend* backend) { backend_ = backend; }
  // The tap that sees all the machine takes from outside, and the replay that
  // answers the file services instead of the disk; nullptr for none.
  void setTap(OutsideTap* tap) { tap_ = tap; }
  void setFileReplay(FileReplay* replay) { fileReplay_ = replay; }

  // --- display ---
  void clearScreen();
  void setMode13h();
  int videoMode() const { return videoMode_; }
  void line(double x1, double y1, double x2, double y2, int colour, LineKind kind);
  void setPixel(double x, double y, int colour);
  int readPixel(double x, double y);  // -1 outside the screen
  void blockCopy(int x1, int y1, int x2, int y2, BlockBuffer& buffer);
  void blockPut(int x, int y, const BlockBuffer& buffer);
  void circle(double cx, double cy, double radius, int colour);
  void floodFill(double x, double y, int fillColour, int borderColour);
  void setWindow(double x1, double y1, double x2, double y2);
  void resetWindow();

  // --- text output on the graphics screen ---
  void locate(int row, std::optional<int> column = std::nullopt);
  void setTextColour(int colour) { textColour_ = colour & 0xFF; }
  void print(std::string_view text, bool lineBreak);
  void tab(int column);
  void printNumber(std::string_view format, int value, bool lineBreak);

  // --- keyboard ---
  std::string pollKeyboard();
  void capsLockOff();
  bool capsLock() const { return capsLock_; }

  // --- mouse driver, interrupt 33h ---
  // The functions the program calls; any other number costs a service call and
  // returns the state unchanged.
  enum MouseFunction : int { kShowPointer = 1, kHidePointer = 2, kReadState = 3 };
  MouseState mouse(int function);
  bool pointerVisible() const { return pointerCounter_ >= 0; }
  MouseState mouseState() const { return mouse_; }

  // --- random numbers and time ---
  void randomize(double seed) { random_.seed(seed); }
  float rnd();
  double timer();

  // --- DOS ---
  std::optional<FindRecord> findFirst(std::string_view namePattern, int attributes);
  const std::filesystem::path& currentDirectory() const { return files_.directory(); }
  // Whoever must have every file the program writes before the write succeeds.
  void keepFilesWith(FileKeeper* keeper) { files_.keepWith(keeper); }

  // --- file channel 1: one file at a time; the caller decides what an error does ---
  // A missing file is created; an existing one is emptied.
  FileError openTextOutput(std::string_view name);
  // A missing file is created; an existing one is read and written at position 0
  // and never shortened.
  FileError openBinary(std::string_view name);
  // For reading only: a missing file is "File not found" and is never created.
  FileError openForReading(std::string_view name);
  FileError writeWord(std::int16_t value);
  // Nothing once the data has run out.
  std::optional<std::int16_t> readWord();
  FileError writeLine(std::string_view text);
  // Writes what was changed; a failed write keeps the old file.
  FileError closeAll();
  // Whole-file transfers for the display library's screen image files.
  FilePrefix readFilePrefix(std::string_view name, std::size_t maxBytes);
  FileError replaceFile(std::string_view name, std::span<const std::uint8_t> bytes);

  // Ends the program with exit code 0.
  [[noreturn]] void endProgram();
  // The program ended itself by returning: the tap hears of it as of endProgram.
  void programReturned();
  // Shows the error screen for a failed service, waits for a key and ends the program.
  [[noreturn]] void fail(std::string_view message, std::string_view place);

  // --- the display library's door ---
  // The display library writes video memory directly, as an assembly library
  // linked into a BASIC program does, and charges the time of its own work.
  std::span<std::uint8_t> screenForLibrary() { return {memory_.data(), kScreenBytes}; }
  void chargeLibraryTime(Micros micros) { advance(micros); }

  // --- read by the program's own checks and the tests ---
  Micros now() const { return now_; }
  std::span<const std::uint8_t> screen() const { return {memory_.data(), kScreenBytes}; }
  bool failed() const { return failed_; }
  std::size_t keysWaiting() const { return keys_.size(); }
  std::uint64_t keysRemoved() const { return keysRemoved_; }
  std::uint64_t mouseReads() const { return mouseReads_; }
  std::uint64_t keyboardPolls() const { return keyboardPolls_; }

 private:
  friend class HostPort;
  friend struct MachineProbe;

  void advance(Micros micros);
  void advanceFractional(double micros);
  bool pushKey(std::string key);
  bool typeCharacter(char character);
  void setPointer(int x, int y, int buttons);  // screen pixels
  void toggleCapsLock();
  void advanceByHost(Micros micros);
  template <class LiveCall>
  FileResult fileCall(FileService service, LiveCall live, std::string_view name = {});
  void service(Micros cost);
  // Inline: the text and the boxes plot every pixel, and a replay runs them all.
  void plot(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
    memory_[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(colour);
  }
  void drawLine(int x1, int y1, int x2, int y2, int colour);
  int worldToColumn(double x) const;
  int worldToRow(double y) const;
  void putCharacter(unsigned char code);
  void putText(std::string_view text);
  void endPrint(bool lineBreak);
  void newLine();
  void scrollTextWindow();

  Backend* backend_ = nullptr;
  OutsideTap* tap_ = nullptr;
  FileReplay* fileReplay_ = nullptr;
  std::unique_ptr<HostPort> host_;  // what the attached back-end is handed
  std::array<std::uint8_t, kScreenBytes + kScreenGuardBytes> memory_{};
  int videoMode_ = kTextModeInitial;
  struct World {
    bool active = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  } world_;

  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool wrappedAtEnd_ = false;  // the last print filled column 40 and moved on
  int textColour_ = 15;

  std::deque<std::string> keys_;
  bool capsLock_ = false;
  std::uint64_t keyboardPolls_ = 0;
  std::uint64_t keysRemoved_ = 0;

  MouseState mouse_{};
  int pointerCounter_ = -1;  // hidden until the first show
  std::uint64_t mouseReads_ = 0;

  Random random_;
  FileChannel files_;
  bool failed_ = false;
  Micros now_ = 0;
  double fraction_ = 0.0;
};

// Attaches the back-end, runs the program until it returns or a service ends
// it with MachineHalt, and detaches again however it leaves; returns the exit code.
int runAttached(Machine& machine, Backend& backend, const std::function<int(Machine&)>& program);

// Real-to-integer conversion of the program: nearest, ties to even. Values
// beyond the integer range saturate, so that a coordinate far off the screen
// stays far off it instead of wrapping round; NaN gives 0. Inline, and with no
// call into the maths library: every line and circle point goes through it.
inline int roundToInt(double value) {
  constexpr double kLimit = std::numeric_limits<int>::max();
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<int>::max();
  if (value <= -kLimit) return -std::numeric_limits<int>::max();
  // Below 2^52 the sum has no bits for a fraction, so adding 2^52 rounds the
  // magnitude to the nearest integer, ties to even, as std::nearbyint does in
  // the default rounding mode; taking it away again is exact.
  constexpr double kNoFraction = 0x1p52;
  const double magnitude = std::fabs(value);
  const int rounded = static_cast<int>((magnitude + kNoFraction) - kNoFraction);
  return value < 0 ? -rounded : rounded;
}

// The 8 x 8 code-page-437 glyphs (256 x 8 bytes, bit 7 leftmost) and the
// default VGA palette (256 x 3 six-bit values).
std::span<const std::uint8_t, 2048> font8x8();
std::span<const std::uint8_t, 768> defaultPalette();
// The palette entry as 8-bit red, green, blue.
std::array<std::uint8_t, 3> paletteRgb(int colour);
// The nearest of the palette's first `colours` entries by RGB distance; the
// lowest number among equally near ones.
int nearestPaletteColour(std::array<std::uint8_t, 3> rgb, int colours);

}  // namespace trevola::machine
