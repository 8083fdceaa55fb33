#pragma once
// A program on a machine without a back-end, in a directory of its own, for
// the fuzz targets: each input is written to a file there and then loaded.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/program.h"

namespace trevola::fuzz {

class FuzzProgram {
 public:
  FuzzProgram()
      : directory_(std::filesystem::temp_directory_path() /
                   ("trevola-fuzz-" + std::to_string(::getpid()))),
        machine_(makeDirectory(directory_)),
        program_(machine_) {
    machine_.setMode13h();
    picture::allocateBuffers(program_.canvas, program_.strips, program_.buffers);
    program_.strips.current = 1;
  }
  ~FuzzProgram() {
    std::error_code ec;
    std::filesystem::remove_all(directory_, ec);
  }

  void writeFile(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    std::ofstream(directory_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  machine::Machine& machine() { return machine_; }
  core::Program& program() { return program_; }

 private:
  static std::filesystem::path makeDirectory(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    return path;
  }

  std::filesystem::path directory_;
  machine::Machine machine_;
  core::Program program_;
};

// Ends the run as a crash, so the fuzzer keeps the input.
inline void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace trevola::fuzz
