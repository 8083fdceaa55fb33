// The journal's file format on its own: records written and read back at the
// edges of each number's length, and the record codes the reader takes against
// the table of them in the README.

#include "journal/format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace trevola::journal {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The journal of these records in one block, as read back.
ReadResult roundTrip(const std::vector<Record>& records) {
  Bytes payload;
  RecordEncoder encoder;
  for (const Record& record : records) encoder.encode(record, payload);
  Bytes bytes = encodeHeader(currentHeader(1.5, 0));
  const Bytes block = encodeBlock(payload);
  bytes.insert(bytes.end(), block.begin(), block.end());
  return readJournal(bytes);
}

// A record's fields that its kind uses, as text, so that a difference reads plainly.
std::string describe(const Record& r) {
  std::ostringstream out;
  out << "kind " << static_cast<int>(r.kind) << " at " << r.at;
  switch (r.kind) {
    case RecordKind::kKey:
      out << " key of " << r.key.size() << " '" << r.key.substr(0, 3) << "'";
      break;
    case RecordKind::kAdvance:
      out << " micros " << r.micros;
      break;
    case RecordKind::kMouse:
      out << " mouse " << r.mouse.buttons << " " << r.mouse.horizontal << "," << r.mouse.vertical;
      break;
    case RecordKind::kFile:
      out << " service " << static_cast<int>(r.service) << " error "
          << static_cast<int>(r.file.error);
      if (r.file.found) out << " found " << r.file.found->size << " " << r.file.found->name;
      if (r.file.bytes) out << " bytes " << r.file.bytes->size();
      if (r.file.word) out << " word " << *r.file.word;
      break;
    default:
      break;
  }
  return out.str();
}

Record advance(machine::Micros at, machine::Micros micros) {
  Record r;
  r.kind = RecordKind::kAdvance;
  r.at = at;
  r.micros = micros;
  return r;
}

Record key(machine::Micros at, std::string text) {
  Record r;
  r.kind = RecordKind::kKey;
  r.at = at;
  r.key = std::move(text);
  return r;
}

Record mouse(machine::Micros at, int buttons, int x, int y) {
  Record r;
  r.kind = RecordKind::kMouse;
  r.at = at;
  r.mouse = {buttons, x, y};
  return r;
}

Record file(machine::Micros at, machine::FileService service, machine::FileResult result) {
  Record r;
  r.kind = RecordKind::kFile;
  r.at = at;
  r.service = service;
  r.file = std::move(result);
  return r;
}

// Each number at the edges of one, two and three bytes: 127, 128, 16383, 16384.
// A tag is (time step << 5) | code, so a step of 4 after a key makes the tag 128.
TEST(JournalFormat, NumbersAtEveryLengthEdgeReadBackAsWritten) {
  machine::FileResult found, prefix, low, high, failed;
  found.found = machine::FindRecord{0x20, 128, std::string(128, 'N')};
  prefix.bytes = Bytes(128, 7);
  low.word = std::int16_t{-8192};
  high.word = std::int16_t{8191};
  failed.error = machine::FileError::kDeviceIoError;
  const std::vector<Record> records = {
      key(4, "a"),                    // tag 128
      key(8, std::string(127, 'k')),  // length 127
      key(8, std::string(128, 'k')),  // length 128
      advance(8, 127),                //
      advance(8, 128),                //
      advance(8, 16383),              //
      advance(8, 16384),              //
      advance(8 + 512, 1ll << 40),    // tag 16384 + code
      mouse(600, 1, 128, 64),         // deltas 64 and 64: zigzag 128
      mouse(600, 2, 0, 0),            // deltas -64 and -64: zigzag 127
      mouse(600, 0, 638, 199),        //
      file(700, machine::FileService::kFindFirst, found),
      file(700, machine::FileService::kReadPrefix, prefix),
      file(700, machine::FileService::kReadWord, low),
      file(700, machine::FileService::kReadWord, high),
      file(700, machine::FileService::kOpenForReading, failed),
  };
  const ReadResult read = roundTrip(records);
  ASSERT_TRUE(read.journal) << read.error;
  EXPECT_EQ(read.warning, "");
  ASSERT_EQ(read.journal->records.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(describe(read.journal->records[i]), describe(records[i])) << "record " << i;
  }
}

// The codes in the README's record table: single codes, and "8 + b" and
// "16 + s" with the ranges their rows give.
std::set<unsigned> documentedCodes() {
  std::ifstream in(TREVOLA_README);
  std::set<unsigned> codes;
  const std::regex single(R"(^\| (\d+) \|)");
  const std::regex mouseRow(R"(^\| 8 \+ b \|.*\((\d+)\.\.(\d+)\))");
  const std::regex fileRow(R"(^\| 16 \+ s \| result of file service s: ([^|]*)\|)");
  const std::regex fileEntry(R"((\d+) [a-z])");
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, m, single)) {
      codes.insert(static_cast<unsigned>(std::stoi(m[1])));
    } else if (std::regex_search(line, m, mouseRow)) {
      for (int b = std::stoi(m[1]); b <= std::stoi(m[2]); ++b) codes.insert(8u + unsigned(b));
    } else if (std::regex_search(line, m, fileRow)) {
      const std::string list = m[1];
      for (std::sregex_iterator it(list.begin(), list.end(), fileEntry), end; it != end; ++it) {
        codes.insert(16u + static_cast<unsigned>(std::stoi((*it)[1])));
      }
    }
  }
  return codes;
}

// Whether the reader takes a record of this code: a block of its tag and
// whatever body of zero bytes makes it whole.
bool readerTakes(unsigned code) {
  for (std::size_t body = 0; body <= 16; ++body) {
    Bytes payload{static_cast<std::uint8_t>(code)};
    payload.resize(1 + body, 0);
    Bytes bytes = encodeHeader(currentHeader(0, 0));
    const Bytes block = encodeBlock(payload);
    bytes.insert(bytes.end(), block.begin(), block.end());
    const ReadResult read = readJournal(bytes);
    if (read.journal && read.wholeBlocks == 1) return true;
  }
  return false;
}

TEST(JournalFormat, TheReadmeTableListsEveryCodeTheReaderTakesAndNoOther) {
  const std::set<unsigned> documented = documentedCodes();
  ASSERT_FALSE(documented.empty()) << "no record table in " << TREVOLA_README;
  for (unsigned code = 0; code < 32; ++code) {
    EXPECT_EQ(documented.count(code) == 1, readerTakes(code)) << "code " << code;
  }
}

}  // namespace
}  // namespace trevola::journal
