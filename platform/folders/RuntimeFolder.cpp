/*
 * Chooses the user's runtime folder, and creates and checks the fallback under /tmp. Both
 * functions throw at once on Windows.
 */
#include "platform/folders/RuntimeFolder.h"

#include <cstdlib>
#include <stdexcept>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

void EnsurePrivateFolder(const std::string& Folder) {
  const std::string& folder = Folder;
#ifdef _WIN32
  (void)folder;
  throw std::runtime_error("private folders are a POSIX matter");
#else
  // A folder that already exists is no error here, because the checks below judge it in the same
  // way as a new one.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot create " + folder + ": " + std::strerror(errno));
  struct stat status {};
  // lstat looks at a link itself, where stat would report the folder behind it.
  if (lstat(folder.c_str(), &status) != 0)
    throw std::runtime_error("cannot examine " + folder + ": " + std::strerror(errno));
  // Mode 0700 & 077 is 0 and passes; 0750 leaves 050 and is refused.
  if (!S_ISDIR(status.st_mode) || status.st_uid != getuid() || (status.st_mode & 077) != 0)
    throw std::runtime_error(folder + " is not a private folder of this user");
#endif
}

std::string UserRuntimeFolder() {
#ifdef _WIN32
  throw std::runtime_error("there is no runtime folder on Windows");
#else
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return runtime;
  const std::string folder = "/tmp/vekinner-" + std::to_string(getuid());
  EnsurePrivateFolder(folder);
  return folder;
#endif
}
