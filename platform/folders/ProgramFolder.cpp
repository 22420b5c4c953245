/*
 * Asks the system for the path of the running executable, resolves links in it and returns the
 * parent folder.
 */
#include "platform/folders/ProgramFolder.h"

#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace {

std::filesystem::path ExecutablePath() {
#ifdef _WIN32
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(),
                                            static_cast<DWORD>(buffer.size()));
    if (length == 0) throw std::runtime_error("the program's own path is not known");
    // A path that does not fit fills the whole buffer, so a length equal to its size means a cut
    // one; the buffer then doubles from 260 to 520, 1040 and so on.
    if (length < buffer.size()) return std::filesystem::path(std::string(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
#else
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("the program's own path is not known: " + error.message());
  return path;
#endif
}

}  // namespace

std::string ProgramFolder() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::weakly_canonical(ExecutablePath(), error);
  // A path that cannot be resolved is used as the system gave it.
  if (error) path = ExecutablePath();
  return path.parent_path().string();
}
