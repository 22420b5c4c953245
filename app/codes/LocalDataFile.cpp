/*
 * Loads a file into memory and parses it as a data packet, giving an empty result when it cannot
 * be opened or read, is too large, is malformed or memory runs out. ReadOpenFile has a Windows and
 * a POSIX form with the same steps: open, check kind and size on the open handle, then read until
 * the buffer is full or the file ends. ReadWholeFile wraps it, and LoadDataPacketFile passes the
 * bytes on to ReadDataPacket.
 */
#include "app/codes/LocalDataFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

#include <algorithm>
#include <new>

namespace codes {
namespace {

#ifdef _WIN32

// Closes the handle on each early return and when the vector's allocation throws. Copying is
// deleted because two owners would close the same handle twice.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

std::optional<std::vector<std::uint8_t>> ReadOpenFile(const std::filesystem::path& path,
                                                      std::size_t largestSize) {
  // Share mode 0: the point-of-sale software must not write the file while it is read.
  const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE || GetFileType(file.Get()) != FILE_TYPE_DISK)
    return std::nullopt;
  LARGE_INTEGER size{};
  // The sign is tested before the cast, which would turn a negative size into a huge one.
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > largestSize)
    return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    DWORD read = 0;
    // ReadFile takes a 32-bit count, so the file is read in pieces of at most 1 MiB.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1U << 20));
    if (!ReadFile(file.Get(), bytes.data() + filled, wanted, &read, nullptr)) return std::nullopt;
    // Success with no bytes means the end of the file; without the break the loop would never
    // finish.
    if (read == 0) break;
    filled += read;
  }
  bytes.resize(filled);
  return bytes;
}

#else

// Owns the descriptor as its sole closer; a negative one, from a failed open, is left alone.
class FileHandle {
 public:
  explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
  ~FileHandle() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

std::optional<std::vector<std::uint8_t>> ReadOpenFile(const std::filesystem::path& path,
                                                      std::size_t largestSize) {
  // Non-blocking, so that a pipe or device under the file's name cannot hold the start-up.
  const FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.Get() < 0) return std::nullopt;
  struct stat status {};
  // Asking the open descriptor rather than the path ensures that the file checked is the file
  // read.
  if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
      static_cast<unsigned long long>(status.st_size) > largestSize)
    return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // The qualified name is needed because the local variable hides the function.
    const ssize_t read = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
    // A signal interrupted the call before any byte was read, so it is simply repeated.
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    filled += static_cast<std::size_t>(read);
  }
  bytes.resize(filled);  // a file that shrank while read is taken as it now stands
  return bytes;
}

#endif

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                       std::size_t largestSize) {
  try {
    return ReadOpenFile(path, largestSize);
  } catch (const std::bad_alloc&) {
    // The buffer is allocated at the full file size, so even a file within the limit may not fit
    // in memory.
    return std::nullopt;
  }
}

std::optional<DataPacket> LoadDataPacketFile(const std::filesystem::path& path) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  try {
    // The packet holds its own strings, so it stays valid after the bytes are freed on return.
    return ReadDataPacket(*bytes);
  } catch (const DataPacketError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace codes
