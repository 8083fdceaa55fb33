#pragma once
// The session journal's file format: a header, then blocks of records, each
// block with its length and a CRC-32, so that a torn tail is found and cut at
// the last whole block. Records are delta-coded varints (see the README).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "journal/source.h"
#include "machine/machine.h"

namespace trevola::journal {

inline constexpr std::string_view kMagic = "TREVOLAJ";
// The format this program writes. Format 2 added the screen's checksum to the
// time marks and numbers the file services 0..9; format 1 is still read.
// What a record code means never changes within a format version.
inline constexpr std::uint16_t kFormatVersion = 2;
inline constexpr std::uint16_t kOldestFormatVersion = 1;
// A block is never longer than this; a longer length is damage.
inline constexpr std::uint32_t kMaxBlockBytes = 1u << 24;

struct Header {
  std::uint16_t formatVersion = kFormatVersion;
  std::string programVersion;
  std::uint64_t costFingerprint = 0;
  double seed = 0.0;             // seconds since midnight when the session started
  std::int64_t startUnixMs = 0;  // wall-clock start of the session
};

enum class RecordKind : std::uint8_t {
  kKey,
  kCapsLock,
  kAdvance,
  kClock,
  kTimeMark,    // the virtual time reached and the screen there, written with each block
  kProgramEnd,  // the program ended itself ("q", the failure screen)
  kHostEnd,     // the back-end ended it (window closed, script run out)
  kMouse,
  kFile,
};

struct Record {
  RecordKind kind = RecordKind::kTimeMark;
  machine::Micros at = 0;      // virtual time at which it took effect
  std::string key;             // kKey
  machine::MouseState mouse;   // kMouse
  machine::Micros micros = 0;  // kAdvance
  double seconds = 0.0;        // kClock
  machine::FileService service = machine::FileService::kFindFirst;  // kFile
  machine::FileResult file;                                         // kFile
  std::optional<std::uint32_t> screenSum;  // kTimeMark from format 2: CRC-32 of the screen
};

// The version of the program that writes journals, and the fingerprint of the
// cost table it runs on: a replay under other costs would go elsewhere.
std::string_view programVersion();
std::uint64_t costFingerprint();
Header currentHeader(double seed, std::int64_t startUnixMs);

std::vector<std::uint8_t> encodeHeader(const Header& header);

// Encodes records one after another; the deltas run on across blocks.
class RecordEncoder {
 public:
  void encode(const Record& record, std::vector<std::uint8_t>& out);

 private:
  machine::Micros lastAt_ = 0;
  machine::MouseState lastMouse_{};
};

// A block around encoded records: length, CRC-32, payload.
std::vector<std::uint8_t> encodeBlock(std::span<const std::uint8_t> payload);

struct Journal {
  Header header;
  std::vector<Record> records;
};

struct ReadResult {
  std::optional<Journal> journal;  // nothing when the file is no journal at all
  std::string error;               // why there is no journal
  std::string warning;             // a damaged tail that was cut
  std::size_t wholeBlocks = 0;
};

// Reads block by block, holding at most one block of bytes besides the
// records decoded; a source that is no journal is refused at its first bytes.
ReadResult readJournal(Source& source);
ReadResult readJournal(std::span<const std::uint8_t> bytes);
// The header alone; nothing with the reason in `error`.
std::optional<Header> readHeader(Source& source, std::string& error);

// The CRC-32 of the screen that a time mark carries.
std::uint32_t screenSum(std::span<const std::uint8_t> screen);

// How much work a journal holds: the keys and mouse changes in it, and the
// virtual time it reaches.
struct Work {
  std::size_t inputs = 0;
  machine::Micros reached = 0;
};
Work workIn(const Journal& journal);

// Empty when a journal written by this program under these costs; else why not.
std::string incompatibility(const Header& header);

}  // namespace trevola::journal
