// The golden screens as pictures a person can look at: each
// tests/data/golden/NAME.rle named (all of them when none is) is written as
// NAME.png into the folder given.
//   trevola-golden-pictures OUT-FOLDER [NAME...]

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "png/png_image.h"
#include "support/files.h"
#include "support/golden.h"

namespace fs = std::filesystem;

namespace {

// Turns stored run-coded screens back into PNG files. main settles the list of names, from the
// command line or from allGoldens, and hands each to writePicture, which reads, decodes, encodes
// and writes one picture. A golden that does not decode costs only its own picture, while an
// exception ends the run; both give exit status 1.
std::vector<std::string> allGoldens(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".rle") names.push_back(entry.path().stem().string());
  return names;
}

bool writePicture(const fs::path& golden, const fs::path& picture) {
  const auto runs = trevola::testing::readFile(golden);
  // decodeRuns is told the size of a full screen and gives nothing when the runs do not decode.
  const auto screen = trevola::testing::decodeRuns(runs, trevola::machine::kScreenBytes);
  if (!screen) {
    std::cerr << "trevola-golden-pictures: " << golden.string() << " is no golden screen\n";
    return false;
  }
  trevola::testing::writeFile(picture, trevola::png::encodeScreenPng(*screen));
  std::cout << picture.string() << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: trevola-golden-pictures OUT-FOLDER [NAME...]\n";
    return 2;
  }
  const fs::path goldens = fs::path(TREVOLA_TEST_DATA) / "golden";
  const fs::path out = argv[1];
  std::vector<std::string> names(argv + 2, argv + argc);
  if (names.empty()) names = allGoldens(goldens);
  try {
    fs::create_directories(out);
    bool all = true;
    // writePicture stands before && so that it still runs once all is false: with a bad first name
    // and a good second, the second picture is written and the status is 1.
    for (const auto& name : names)
      all = writePicture(goldens / (name + ".rle"), out / (name + ".png")) && all;
    return all ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "trevola-golden-pictures: " << e.what() << "\n";
    return 1;
  }
}
