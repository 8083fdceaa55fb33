#pragma once
// What the machine takes from outside, as it takes it: input the back-end puts
// in, clock readings and the results of the file services. A tap sees each of
// these in order; a file replay hands the file services their results instead
// of the disk, so a recorded session can run again without it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/costs.h"
#include "machine/file_error.h"

namespace trevola::machine {

struct MouseState {
  int buttons = 0;     // bit 0 left, bit 1 right, bit 2 middle
  int horizontal = 0;  // 0..638, even: the driver's units, two a screen pixel
  int vertical = 0;    // 0..199
};

// What a DOS find-first leaves in the disk transfer area (only what we use).
struct FindRecord {
  std::uint8_t attribute = 0;
  std::uint32_t size = 0;
  std::string name;  // upper-case 8.3
};

// The file services, in the order the journal numbers them.
enum class FileService : std::uint8_t {
  kFindFirst,
  kOpenTextOutput,
  kOpenBinary,
  kWriteWord,
  kReadWord,
  kWriteLine,
  kCloseAll,
  kReadPrefix,
  kReplace,
  kOpenForReading,
};
// The journal's codes count on this; a new service goes last and counts here.
inline constexpr int kFileServiceCount = static_cast<int>(FileService::kOpenForReading) + 1;

// What one file service returned to the program; only the field of its kind is set.
struct FileResult {
  FileError error = FileError::kNone;
  std::optional<std::int16_t> word;                // kReadWord
  std::optional<FindRecord> found;                 // kFindFirst
  std::optional<std::vector<std::uint8_t>> bytes;  // kReadPrefix
};

class OutsideTap {
 public:
  virtual ~OutsideTap() = default;
  virtual void keyPushed(Micros at, std::string_view key) = 0;  // as stored, after case
  virtual void capsLockToggled(Micros at) = 0;
  virtual void mouseChanged(Micros at, const MouseState& state) = 0;
  virtual void clockAdvanced(Micros at, Micros micros) = 0;  // by the back-end, without a tick
  virtual void clockRead(Micros at, double secondsSinceMidnight) = 0;
  virtual void fileResult(Micros at, FileService service, const FileResult& result) = 0;
  // The program ended itself: it returned, or called endProgram or fail.
  virtual void programEnded(Micros at) = 0;
};

// A tap that hears nothing: the base of one that listens for a few things only.
class QuietTap : public OutsideTap {
 public:
  void keyPushed(Micros, std::string_view) override {}
  void capsLockToggled(Micros) override {}
  void mouseChanged(Micros, const MouseState&) override {}
  void clockAdvanced(Micros, Micros) override {}
  void clockRead(Micros, double) override {}
  void fileResult(Micros, FileService, const FileResult&) override {}
  void programEnded(Micros) override {}
};

class FileReplay {
 public:
  virtual ~FileReplay() = default;
  // The recorded result of the next file service, which must be `service`;
  // nothing once the replay is over and the disk answers again. `name` is the
  // DOS name (or pattern) the service was given, empty for the channel's
  // reads, writes and close.
  virtual std::optional<FileResult> nextFileResult(FileService service, std::string_view name) = 0;
};

}  // namespace trevola::machine
