// The second process of the Windows lock tests: takes the lock named on its command line,
// writes "held" or "exists" to its output, and keeps the lock until its input is closed
// (or it is killed).
#include "platform/lock/SingleInstanceLock.h"

#include <windows.h>

#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  SingleInstanceLock lock(argv[1]);
  const std::string report = lock.AlreadyExists() ? "exists\n" : "held\n";
  DWORD written = 0;
  if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), report.data(),
                 static_cast<DWORD>(report.size()), &written, nullptr)) {
    return 1;
  }
  char byte = 0;
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read > 0) {
  }
  return 0;
}
