// File paths as 8-bit text, the form the controller keeps them in. On Windows the text is
// in the ANSI code page, which the C library's narrow calls take as it is; MinGW's
// std::filesystem::path reads narrow text as Latin-1 and gives it back as UTF-8, so a
// folder's name with a Windows-1252 letter does not survive a path object.
#pragma once

#include <string>

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

inline bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

// Folder + separator + Name; no second separator after a folder that ends in one.
inline std::string PathInFolder(const std::string& Folder, const std::string& Name) {
  std::string path = Folder;
  if (!path.empty() && !IsPathSeparator(path.back())) path += kPathSeparator;
  path += Name;
  return path;
}
