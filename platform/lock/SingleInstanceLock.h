// One instance of the program per logon. Windows: the named mutex, created owned by the
// calling thread; it already existed when GetLastError() gives ERROR_ALREADY_EXISTS (183).
// Elsewhere: an exclusive lock on the file Name in the user's runtime folder, which the
// system drops when the process ends, however it ends, so that a crashed instance never
// blocks the next start.
#pragma once

#include <string>

class SingleInstanceLock {
 public:
  // Takes the lock at once, without waiting.
  explicit SingleInstanceLock(const std::string& Name);
  // Closes the mutex handle, or the lock file (which drops the lock).
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // True only when another instance holds the lock. A lock that could not be created at
  // all (no runtime folder, no rights) is no reason to stop: this is then false.
  bool AlreadyExists() const { return alreadyExists_; }

 private:
  bool alreadyExists_ = false;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int file_ = -1;
#endif
};
