#include "platform/lock/SingleInstanceLock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/folders/RuntimeFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#endif

#ifdef _WIN32

SingleInstanceLock::SingleInstanceLock(const std::string& Name) {
  handle_ = CreateMutexA(nullptr, TRUE, Name.c_str());
  alreadyExists_ = GetLastError() == ERROR_ALREADY_EXISTS;
}

SingleInstanceLock::~SingleInstanceLock() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

#else

SingleInstanceLock::SingleInstanceLock(const std::string& Name) {
  std::string path;
  try {
    path = UserRuntimeFolder() + "/" + Name;
  } catch (const std::runtime_error&) {
    return;  // no lock to be had: run, as with a mutex that could not be created
  }
  // O_NOFOLLOW: a link planted in place of the file is not followed.
  file_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (file_ < 0) return;
  int result = 0;
  do {
    result = flock(file_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return;
  alreadyExists_ = errno == EWOULDBLOCK;
  close(file_);
  file_ = -1;
}

SingleInstanceLock::~SingleInstanceLock() {
  if (file_ >= 0) close(file_);
}

#endif
