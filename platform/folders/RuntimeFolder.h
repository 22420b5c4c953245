// The user's runtime folder, where the single-instance lock and the program's local
// socket live (not used on Windows, where both are named kernel objects).
#pragma once

#include <string>

// $XDG_RUNTIME_DIR when it is set and absolute; otherwise /tmp/vekinner-<uid>, made with
// mode 0700 when missing. The fallback is used only when it is a real folder (not a link)
// owned by the user and closed to everybody else, since whoever could write into it could
// take the lock or answer in the program's place. Throws std::runtime_error otherwise.
std::string UserRuntimeFolder();

// Makes Folder with mode 0700 when it is missing, and throws std::runtime_error unless it
// is then a folder (not a link) of this user with no rights for anybody else.
void EnsurePrivateFolder(const std::string& Folder);
