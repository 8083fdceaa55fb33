/*
 * Turns session records into bytes and back: a header, then blocks of records, both guarded by a
 * CRC-32. For writing, RecordEncoder appends records to a payload and encodeBlock() frames it. For
 * reading, Stream fetches the bytes piece by piece and Cursor parses them, throwing Damage that
 * the reading functions turn into text. Times and mouse positions are stored as differences that
 * run on from block to block, so blocks have to be read in the order they were encoded. Damage in
 * a block ends the reading, and the blocks before it are kept.
 */
#include "journal/format.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "journal/crc32.h"
#include "trevola_version.h"

namespace trevola::journal {

namespace {

using Bytes = std::vector<std::uint8_t>;

// std::bit_cast, which the web build's standard library lacks.
template <class To, class From>
To bitCast(const From& from) {
  // The bytes are copied because reading the value through a cast pointer would break the aliasing
  // rules.
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// Record tags: (time delta << 5) | code; mouse codes carry the buttons, file
// codes the service.
constexpr unsigned kCodeBits = 5;
constexpr unsigned kMouseCode = 8;  // 8..15: buttons 0..7
constexpr unsigned kFileCode = 16;  // 16..25: the file services

std::uint32_t crc(std::span<const std::uint8_t> bytes) {
  return crc32Of(bytes);
}

// Seven bits to a byte, the lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02.
void putVarint(Bytes& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

// Folds the sign into the lowest bit, so small steps either way stay short: 0, -1, 1, -2 become 0,
// 1, 2, 3.
void putSigned(Bytes& out, std::int64_t value) {
  putVarint(out,
            (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

// Lowest byte first whatever the host's byte order, so 0x1234 in two bytes is 0x34 0x12.
void putFixed(Bytes& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putString(Bytes& out, std::string_view text) {
  putVarint(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

// Carries the reason for a failed parse up to readHeader(), readJournal() or takeBlocks(), which
// catch it, so the code between needs no error returns.
struct Damage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads from a span; anything short or out of range is Damage.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool atEnd() const { return at_ >= bytes_.size(); }
  std::size_t offset() const { return at_; }
  std::uint8_t byte() {
    if (atEnd()) throw Damage("ends inside a record");
    return bytes_[at_++];
  }
  std::uint64_t varint() {
    std::uint64_t value = 0;
    // Ten bytes are enough for 64 bits; a tenth byte that still announces more is damage.
    for (unsigned shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = byte();
      value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return value;
    }
    throw Damage("a number runs too long");
  }
  std::int64_t signedVarint() {
    const std::uint64_t v = varint();
    // Undoes putSigned(): 3 gives 1 ^ -1 = -2.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  std::uint64_t fixed(int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(byte()) << (8 * i);
    return value;
  }
  std::span<const std::uint8_t> take(std::uint64_t count) {
    // Compares with what is left instead of adding to at_, since a huge count from a damaged file
    // could wrap the sum around.
    if (count > bytes_.size() - at_) throw Damage("ends inside a record");
    const auto part = bytes_.subspan(at_, static_cast<std::size_t>(count));
    at_ += static_cast<std::size_t>(count);
    return part;
  }
  std::string string() {
    const auto part = take(varint());
    return {part.begin(), part.end()};
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

machine::FileError fileError(std::uint8_t code) {
  // Checked before the cast, with kDeviceIoError as the highest code; an error added after it in
  // the enum would be refused here.
  if (code > static_cast<std::uint8_t>(machine::FileError::kDeviceIoError))
    throw Damage("an unknown file error");
  return static_cast<machine::FileError>(code);
}

// The first three services store one byte for whether there is a result, then the result itself;
// an empty result is a single 0, and file.error is not written for them. The other services store
// the error code alone. decodeFile() must read the same fields in the same order.
void encodeFile(const Record& record, Bytes& out) {
  const machine::FileResult& file = record.file;
  switch (record.service) {
    case machine::FileService::kFindFirst:
      out.push_back(file.found ? 1 : 0);
      if (file.found) {
        out.push_back(file.found->attribute);
        putVarint(out, file.found->size);
        putString(out, file.found->name);
      }
      break;
    case machine::FileService::kReadWord:
      out.push_back(file.word ? 1 : 0);
      if (file.word) putSigned(out, *file.word);
      break;
    case machine::FileService::kReadPrefix:
      out.push_back(file.bytes ? 1 : 0);
      if (file.bytes) {
        putVarint(out, file.bytes->size());
        out.insert(out.end(), file.bytes->begin(), file.bytes->end());
      }
      break;
    default:
      out.push_back(static_cast<std::uint8_t>(file.error));
      break;
  }
}

void decodeFile(Cursor& in, Record& record) {
  machine::FileResult& file = record.file;
  switch (record.service) {
    case machine::FileService::kFindFirst:
      // A zero byte leaves the result empty, which is how the replay learns that nothing was
      // found.
      if (in.byte() != 0) {
        machine::FindRecord found;
        found.attribute = in.byte();
        found.size = static_cast<std::uint32_t>(in.varint());
        found.name = in.string();
        file.found = std::move(found);
      }
      break;
    case machine::FileService::kReadWord:
      if (in.byte() != 0) file.word = static_cast<std::int16_t>(in.signedVarint());
      break;
    case machine::FileService::kReadPrefix:
      if (in.byte() != 0) {
        const auto part = in.take(in.varint());
        file.bytes.emplace(part.begin(), part.end());
      }
      break;
    default:
      file.error = fileError(in.byte());
      break;
  }
}

unsigned codeOf(const Record& record) {
  switch (record.kind) {
    case RecordKind::kMouse:
      // The buttons travel inside the code: buttons 3 give 11. The mask keeps them from running
      // into the file codes.
      return kMouseCode + static_cast<unsigned>(record.mouse.buttons & 7);
    case RecordKind::kFile:
      return kFileCode + static_cast<unsigned>(record.service);
    default:
      // The remaining kinds are written as their enum value, which has to stay below kMouseCode to
      // be read back as itself.
      return static_cast<unsigned>(record.kind);
  }
}

void setKindFromCode(unsigned code, Record& record) {
  // The ranges are tested from the top down, so each branch needs just its lower bound. Codes
  // above kHostEnd and below kMouseCode belong to no kind and are refused.
  if (code >= kFileCode) {
    if (code - kFileCode >= static_cast<unsigned>(machine::kFileServiceCount))
      throw Damage("an unknown file service");
    record.kind = RecordKind::kFile;
    record.service = static_cast<machine::FileService>(code - kFileCode);
  } else if (code >= kMouseCode) {
    record.kind = RecordKind::kMouse;
    record.mouse.buttons = static_cast<int>(code - kMouseCode);
  } else if (code <= static_cast<unsigned>(RecordKind::kHostEnd)) {
    record.kind = static_cast<RecordKind>(code);
  } else {
    throw Damage("an unknown record");
  }
}

// Decodes one record after the tag; mouse positions run on from `mouse`.
void decodeBody(Cursor& in, Record& record, machine::MouseState& mouse, std::uint16_t version) {
  switch (record.kind) {
    case RecordKind::kKey:
      record.key = in.string();
      break;
    case RecordKind::kAdvance:
      // Keeping the low 48 bits bounds the step whatever the file holds.
      record.micros = static_cast<machine::Micros>(in.varint() & 0xFFFFFFFFFFFF);
      break;
    case RecordKind::kClock:
      record.seconds = bitCast<double>(in.fixed(8));
      break;
    case RecordKind::kMouse:
      // Horizontal steps are stored halved: a move from 100 to 110 is stored as 5. The remainder
      // by 4096 keeps a damaged step from overflowing the int before the position is clamped
      // below.
      mouse.horizontal += 2 * static_cast<int>(in.signedVarint() % 4096);
      mouse.vertical += static_cast<int>(in.signedVarint() % 4096);
      mouse.horizontal = std::clamp(mouse.horizontal, 0, 639);
      mouse.vertical = std::clamp(mouse.vertical, 0, 199);
      // The buttons came with the tag and the position from the body; the running state joins them
      // and is what the next mouse record builds on.
      mouse.buttons = record.mouse.buttons;
      record.mouse = mouse;
      break;
    case RecordKind::kFile:
      decodeFile(in, record);
      break;
    case RecordKind::kTimeMark:
      // Marks of format 1 have no screen sum, so reading four bytes there would swallow the start
      // of the next record.
      if (version >= 2) record.screenSum = static_cast<std::uint32_t>(in.fixed(4));
      break;
    default:
      break;
  }
}

Header decodeHeader(Cursor& in) {
  const auto magic = in.take(kMagic.size());
  if (!std::equal(magic.begin(), magic.end(), kMagic.begin()))
    throw Damage("not a TREVOLA session journal");
  Header header;
  header.formatVersion = static_cast<std::uint16_t>(in.fixed(2));
  // Checked before the later fields are read, since another format may lay them out differently.
  if (header.formatVersion < kOldestFormatVersion || header.formatVersion > kFormatVersion)
    throw Damage("journal format " + std::to_string(header.formatVersion) +
                 ", this program reads formats " + std::to_string(kOldestFormatVersion) + " to " +
                 std::to_string(kFormatVersion) + " and writes " + std::to_string(kFormatVersion));
  header.programVersion = in.string();
  header.costFingerprint = in.fixed(8);
  header.seed = bitCast<double>(in.fixed(8));
  header.startUnixMs = static_cast<std::int64_t>(in.fixed(8));
  return header;
}

}  // namespace

std::string_view programVersion() {
  return kVersion;
}

// A changed cost gives another value, by which incompatibility() recognises a journal whose timing
// would differ. The order of the list counts too: moving an entry would make journals already
// written incompatible.
std::uint64_t costFingerprint() {
  namespace cost = machine::cost;
  // FNV-1a over the cost table's values, in a fixed order.
  const double costs[] = {double(cost::kServiceCall),   double(cost::kMouseRead),
                          double(cost::kMouseShowHide), double(cost::kKeyboardPoll),
                          double(cost::kPrintCall),     double(cost::kPrintPerChar),
                          double(cost::kPixelCall),     double(cost::kDrawCall),
                          double(cost::kBlockCall),     cost::kPerPixelWritten,
                          cost::kPerBlockByte,          double(cost::kFileCall),
                          cost::kPerFileByte,           double(cost::kScaledTextPerChar),
                          double(machine::kFrameMicros)};
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const double value : costs) {
    const auto bits = bitCast<std::uint64_t>(value);
    // Taken from the lowest byte up by shifting, so the hash does not depend on the host's byte
    // order.
    for (int i = 0; i < 8; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xFF)) * 0x100000001b3ULL;
  }
  return hash;
}

Header currentHeader(double seed, std::int64_t startUnixMs) {
  Header header;
  header.programVersion = std::string(programVersion());
  header.costFingerprint = costFingerprint();
  header.seed = seed;
  header.startUnixMs = startUnixMs;
  return header;
}

std::vector<std::uint8_t> encodeHeader(const Header& header) {
  Bytes out(kMagic.begin(), kMagic.end());
  putFixed(out, header.formatVersion, 2);
  putString(out, header.programVersion);
  putFixed(out, header.costFingerprint, 8);
  putFixed(out, bitCast<std::uint64_t>(header.seed), 8);
  putFixed(out, static_cast<std::uint64_t>(header.startUnixMs), 8);
  // The sum is computed before its own four bytes are appended, so it covers everything ahead of
  // it, the magic included.
  putFixed(out, crc(out), 4);
  return out;
}

// The encoder remembers the last time and mouse position, so one encoder has to see all of a
// journal's records in order, across its blocks. Starting a new one in the middle would make the
// differences count from the wrong place.
void RecordEncoder::encode(const Record& record, std::vector<std::uint8_t>& out) {
  // A record earlier than the one before is written as no time passed, and lastAt_ does not go
  // back: after 100, the times 90 and 120 give steps 0 and 20 and are read as 100 and 120.
  const auto delta = static_cast<std::uint64_t>(std::max<machine::Micros>(record.at - lastAt_, 0));
  lastAt_ = std::max(lastAt_, record.at);
  // A step of 3 with code 11 gives 3 * 32 + 11 = 107, which fits in one byte.
  putVarint(out, delta << kCodeBits | codeOf(record));
  switch (record.kind) {
    case RecordKind::kKey:
      putString(out, record.key);
      break;
    case RecordKind::kAdvance:
      putVarint(out, static_cast<std::uint64_t>(record.micros));
      break;
    case RecordKind::kClock:
      putFixed(out, bitCast<std::uint64_t>(record.seconds), 8);
      break;
    case RecordKind::kMouse:
      putSigned(out, (record.mouse.horizontal - lastMouse_.horizontal) / 2);
      putSigned(out, record.mouse.vertical - lastMouse_.vertical);
      lastMouse_ = record.mouse;
      break;
    case RecordKind::kFile:
      encodeFile(record, out);
      break;
    case RecordKind::kTimeMark:
      // A mark without a sum still takes its four bytes, because the decoder reads four from
      // format 2 on.
      putFixed(out, record.screenSum.value_or(0), 4);
      break;
    default:
      break;
  }
}

// Puts the payload's length and CRC-32 in front of it. The caller keeps the payload non-empty and
// within kMaxBlockBytes, as takeBlock() refuses anything else.
std::vector<std::uint8_t> encodeBlock(std::span<const std::uint8_t> payload) {
  Bytes out;
  out.reserve(payload.size() + 8);
  putFixed(out, payload.size(), 4);
  putFixed(out, crc(payload), 4);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

namespace {

// A header is never longer than this; it is read in one piece.
constexpr std::size_t kMaxHeaderBytes = 512;
constexpr std::size_t kBlockFrame = 8;  // length and CRC-32
constexpr std::size_t kReadPiece = 64 * 1024;

// A Source's bytes, of which at most what one look asks for (plus a read
// piece) is held at a time.
class Stream {
 public:
  explicit Stream(Source& source) : source_(source) {}
  // The next `count` bytes, fewer at the end of the source.
  std::span<const std::uint8_t> look(std::size_t count) {
    // The span returned points into buffer_ and holds until the next look(), which may move or
    // reallocate the bytes.
    if (buffer_.size() - at_ < count) fill(count);
    return std::span<const std::uint8_t>(buffer_).subspan(at_,
                                                          std::min(count, buffer_.size() - at_));
  }
  void consume(std::size_t count) {
    at_ += count;
    offset_ += count;
  }
  std::uint64_t offset() const { return offset_; }

 private:
  void fill(std::size_t count) {
    // Bytes already consumed are dropped here, so the buffer does not grow with the journal.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ = 0;
    // A source may hand over less than asked, so this goes on until there is enough or a read
    // brings nothing, which marks the end.
    while (!ended_ && buffer_.size() < count) {
      const std::size_t had = buffer_.size();
      // Asks for at least a full piece, so a look at an 8-byte frame fetches up to 64 KiB and
      // later looks are mostly served from memory.
      buffer_.resize(had + std::max(count - had, kReadPiece));
      std::size_t got = 0;
      std::string error;
      const bool ok = source_.read(std::span(buffer_).subspan(had), got, error);
      // Cut back to what arrived before the error is raised, so the filler zeros are not taken for
      // journal bytes.
      buffer_.resize(had + got);
      if (!ok) throw Damage(error);
      ended_ = got == 0;
    }
  }

  Source& source_;
  Bytes buffer_;
  std::size_t at_ = 0;
  std::uint64_t offset_ = 0;
  bool ended_ = false;
};

Header takeHeader(Stream& stream) {
  // The header's length is known after parsing it, so the longest possible is looked at and just
  // the bytes used are consumed.
  const auto first = stream.look(kMaxHeaderBytes);
  if (first.empty()) throw Damage("the journal is empty");
  // Compares as many bytes as there are, so a short file of another kind is reported as no
  // journal, while a journal cut within its magic is reported as ending too early.
  const std::size_t magicBytes = std::min(first.size(), kMagic.size());
  if (!std::equal(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(magicBytes),
                  kMagic.begin()))
    throw Damage("not a TREVOLA session journal");
  Cursor in(first);
  const Header header = decodeHeader(in);
  const std::size_t headerEnd = in.offset();
  if (crc(first.first(headerEnd)) != in.fixed(4)) throw Damage("the journal's header is damaged");
  stream.consume(in.offset());
  return header;
}

// Decodes one block's records into `journal`, all or none.
void decodeBlock(std::span<const std::uint8_t> payload, Journal& journal, machine::Micros& at,
                 machine::MouseState& mouse) {
  Cursor in(payload);
  // Records, time and mouse are gathered in copies and handed over after the last record has been
  // decoded, so damage halfway leaves the journal and the running state as they were.
  std::vector<Record> records;
  machine::Micros blockAt = at;
  machine::MouseState blockMouse = mouse;
  while (!in.atEnd()) {
    Record record;
    const std::uint64_t tag = in.varint();
    const std::uint64_t delta = tag >> kCodeBits;
    // 2^48 microseconds is about nine years; a longer step is taken as damage.
    if (delta > (1ULL << 48)) throw Damage("a time step too large");
    blockAt += static_cast<machine::Micros>(delta);
    record.at = blockAt;
    setKindFromCode(static_cast<unsigned>(tag & ((1u << kCodeBits) - 1)), record);
    decodeBody(in, record, blockMouse, journal.header.formatVersion);
    records.push_back(std::move(record));
  }
  journal.records.insert(journal.records.end(), std::make_move_iterator(records.begin()),
                         std::make_move_iterator(records.end()));
  at = blockAt;
  mouse = blockMouse;
}

// The next block's payload, checked; empty at the end of the source.
std::span<const std::uint8_t> takeBlock(Stream& stream) {
  const auto frame = stream.look(kBlockFrame);
  // No bytes at all is the regular end of the journal. One to seven bytes get past this and fail
  // in the cursor as a cut frame.
  if (frame.empty()) return {};
  Cursor in(frame);
  const auto length = static_cast<std::uint32_t>(in.fixed(4));
  const auto sum = static_cast<std::uint32_t>(in.fixed(4));
  // Every block ends with a time mark, so an empty one is damage (a run of zeros).
  if (length == 0) throw Damage("an empty block");
  // Checked before looking for the payload, so a damaged length does not make the stream gather
  // gigabytes.
  if (length > kMaxBlockBytes) throw Damage("a block too long");
  const auto block = stream.look(kBlockFrame + length);
  if (block.size() < kBlockFrame + length) throw Damage("ends inside a block");
  const auto payload = block.subspan(kBlockFrame);
  if (crc(payload) != sum) throw Damage("a block's checksum does not match");
  // Consuming moves the position but not the buffer, so the payload can still be read after this,
  // until the next look().
  stream.consume(block.size());
  return payload;
}

// Format 1 gained the open-for-reading service (9) without a new format
// version; a journal of format 1 that reads a file it did not open so comes
// from before, and its replay would stop at its first load.
bool predatesOpenForReading(const Journal& journal) {
  if (journal.header.formatVersion != 1) return false;
  // Follows the latest of the three kinds of open. A word read before any of them, or after a
  // binary or text-output open, marks the older journal; other services leave the flag alone.
  bool openForReading = false;
  for (const Record& record : journal.records) {
    if (record.kind != RecordKind::kFile) continue;
    switch (record.service) {
      case machine::FileService::kOpenForReading:
        openForReading = true;
        break;
      case machine::FileService::kOpenBinary:
      case machine::FileService::kOpenTextOutput:
        openForReading = false;
        break;
      case machine::FileService::kReadWord:
        if (!openForReading) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

void takeBlocks(Stream& stream, std::uint64_t size, Journal& journal, ReadResult& result) {
  machine::Micros at = 0;
  machine::MouseState mouse{};
  for (;;) {
    // Noted before the block is taken, because a block that passes its checksum is consumed before
    // its records are decoded. The warning thus names the end of the last whole block in both
    // cases.
    const std::uint64_t blockStart = stream.offset();
    try {
      const auto payload = takeBlock(stream);
      // A block of length zero throws in takeBlock(), so an empty payload can mean nothing but the
      // end.
      if (payload.empty()) return;
      decodeBlock(payload, journal, at, mouse);
      ++result.wholeBlocks;
    } catch (const Damage& damage) {
      result.warning = "the journal is damaged after " + std::to_string(blockStart) + " of " +
                       std::to_string(size) + " bytes (" + damage.what() + "); the rest is cut";
      return;
    }
  }
}

}  // namespace

// Decodes no blocks, but the stream reads ahead past the header, so the source is not left at the
// first block.
std::optional<Header> readHeader(Source& source, std::string& error) {
  Stream stream(source);
  try {
    return takeHeader(stream);
  } catch (const Damage& damage) {
    error = damage.what();
    return std::nullopt;
  }
}

// A bad header, or a format 1 journal of the older kind, gives `error` and no journal. Damage in
// the blocks gives a warning together with the records before it, which may be none.
ReadResult readJournal(Source& source) {
  ReadResult result;
  Stream stream(source);
  Journal journal;
  try {
    journal.header = takeHeader(stream);
  } catch (const Damage& damage) {
    result.error = damage.what();
    return result;
  }
  takeBlocks(stream, source.size(), journal, result);
  if (predatesOpenForReading(journal)) {
    result.error =
        "journal format 1 from before the open-for-reading file service, this program "
        "writes " +
        std::to_string(kFormatVersion) + " and cannot replay it";
    return result;
  }
  result.journal = std::move(journal);
  return result;
}

ReadResult readJournal(std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  return readJournal(source);
}

std::uint32_t screenSum(std::span<const std::uint8_t> screen) {
  return crc(screen);
}

Work workIn(const Journal& journal) {
  Work work;
  for (const Record& record : journal.records) {
    // The journal's last moment, taken as the largest time among its records.
    work.reached = std::max(work.reached, record.at);
    if (record.kind == RecordKind::kKey || record.kind == RecordKind::kMouse) ++work.inputs;
  }
  return work;
}

// An empty answer means the journal fits this program. The versions must be equal, so a newer
// program refuses an older journal even when the costs agree.
std::string incompatibility(const Header& header) {
  if (header.programVersion != programVersion())
    return "the journal was written by TREVOLA " + header.programVersion + ", not " +
           std::string(programVersion());
  if (header.costFingerprint != costFingerprint())
    return "the journal was written under another cost table; its replay would go elsewhere";
  return {};
}

}  // namespace trevola::journal
