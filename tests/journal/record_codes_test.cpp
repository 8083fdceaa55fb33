// The journal's record codes and file service numbers as they are on disk.
// Journals already written hold these numbers: changing what a code or a
// service number means, or adding a file service, needs a new format version
// (kFormatVersion) and a reader that still knows the old meaning.

#include <gtest/gtest.h>

#include "journal/format.h"

namespace trevola {
namespace {

using journal::RecordKind;
using machine::FileService;

TEST(RecordCodes, TheFormatVersionCoversTheseCodes) {
  EXPECT_EQ(journal::kFormatVersion, 2);
  EXPECT_EQ(machine::kFileServiceCount, 10);
}

TEST(RecordCodes, RecordKindsAndFileServicesKeepTheirNumbers) {
  EXPECT_EQ(static_cast<int>(RecordKind::kKey), 0);
  EXPECT_EQ(static_cast<int>(RecordKind::kCapsLock), 1);
  EXPECT_EQ(static_cast<int>(RecordKind::kAdvance), 2);
  EXPECT_EQ(static_cast<int>(RecordKind::kClock), 3);
  EXPECT_EQ(static_cast<int>(RecordKind::kTimeMark), 4);
  EXPECT_EQ(static_cast<int>(RecordKind::kProgramEnd), 5);
  EXPECT_EQ(static_cast<int>(RecordKind::kHostEnd), 6);
  const FileService services[] = {FileService::kFindFirst,  FileService::kOpenTextOutput,
                                  FileService::kOpenBinary, FileService::kWriteWord,
                                  FileService::kReadWord,   FileService::kWriteLine,
                                  FileService::kCloseAll,   FileService::kReadPrefix,
                                  FileService::kReplace,    FileService::kOpenForReading};
  static_assert(std::size(services) == machine::kFileServiceCount);
  for (int number = 0; number < machine::kFileServiceCount; ++number)
    EXPECT_EQ(static_cast<int>(services[number]), number);
}

// The code in the first byte of each record's tag, as written at time 0.
int codeOnDisk(const journal::Record& record) {
  journal::RecordEncoder encoder;
  std::vector<std::uint8_t> bytes;
  encoder.encode(record, bytes);
  return bytes.at(0);
}

journal::Record recordOf(RecordKind kind) {
  journal::Record record;
  record.kind = kind;
  return record;
}

TEST(RecordCodes, EachRecordHasItsCodeOnDisk) {
  EXPECT_EQ(codeOnDisk(recordOf(RecordKind::kKey)), 0);
  EXPECT_EQ(codeOnDisk(recordOf(RecordKind::kCapsLock)), 1);
  EXPECT_EQ(codeOnDisk(recordOf(RecordKind::kAdvance)), 2);
  EXPECT_EQ(codeOnDisk(recordOf(RecordKind::kClock)), 3);
  EXPECT_EQ(codeOnDisk(recordOf(RecordKind::kTimeMark)), 4);
  EXPECT_EQ(codeOnDisk(recordOf(RecordKind::kProgramEnd)), 5);
  EXPECT_EQ(codeOnDisk(recordOf(RecordKind::kHostEnd)), 6);
  for (int buttons = 0; buttons < 8; ++buttons) {
    journal::Record mouse = recordOf(RecordKind::kMouse);
    mouse.mouse.buttons = buttons;
    EXPECT_EQ(codeOnDisk(mouse), 8 + buttons) << "buttons " << buttons;
  }
  for (int service = 0; service < machine::kFileServiceCount; ++service) {
    journal::Record file = recordOf(RecordKind::kFile);
    file.service = static_cast<FileService>(service);
    EXPECT_EQ(codeOnDisk(file), 16 + service) << "file service " << service;
  }
}

// A code past the last file service is damage, not a record of some new kind.
TEST(RecordCodes, ACodeBeyondTheLastFileServiceIsDamage) {
  auto bytes = journal::encodeHeader(journal::currentHeader(0, 0));
  const auto block = journal::encodeBlock(std::vector<std::uint8_t>{16 + 10});
  bytes.insert(bytes.end(), block.begin(), block.end());
  const journal::ReadResult read = journal::readJournal(bytes);
  ASSERT_TRUE(read.journal) << read.error;
  EXPECT_NE(read.warning.find("unknown file service"), std::string::npos) << read.warning;
}

}  // namespace
}  // namespace trevola
