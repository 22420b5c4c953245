// A fresh folder for one test, removed with everything in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <system_error>

// Creates a randomly named directory under the system's temporary path, lets tests fill it, and
// deletes the tree when the object goes out of scope.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("vekinner-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    // Restores the owner's rights first, because a test may have taken them from this folder, and
    // remove_all could then not delete its entries. The error_code overloads keep the destructor
    // from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the same folder a second time.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes a file of these bytes into the folder and returns its path.
  std::filesystem::path Write(const std::string& Name, std::span<const uint8_t> Bytes) const {
    const std::filesystem::path file = path_ / Name;
    // Writing the same name again replaces the old contents.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()),
              static_cast<std::streamsize>(Bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};
