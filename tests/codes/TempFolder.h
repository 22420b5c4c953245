/*
 * Gives a test a folder of its own on disk: construction creates it, Write puts files of given
 * bytes into it, and destruction deletes the whole tree.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

namespace codes::test {

// A fresh folder that stands for the program's folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    // Two random numbers keep simultaneous test runs apart; create_directories would accept an
    // existing folder without an error.
    path_ = std::filesystem::temp_directory_path() /
            ("vek-codes-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy's destructor would delete the folder the other object still uses.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  std::filesystem::path Write(const std::string& name, std::span<const std::uint8_t> bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace codes::test
