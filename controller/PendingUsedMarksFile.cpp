#include "controller/PendingUsedMarksFile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool IsPlain(unsigned char Byte) { return Byte >= 0x20 && Byte < 0x7F && Byte != '\\'; }

std::string Escape(const std::string& Text) {
  std::string escaped;
  for (const char c : Text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsPlain(byte)) {
      escaped += c;
    } else {
      escaped += "\\x";
      escaped += kHexDigits[byte >> 4];
      escaped += kHexDigits[byte & 0x0F];
    }
  }
  return escaped;
}

int HexValue(char Digit) {
  if (Digit >= '0' && Digit <= '9') return Digit - '0';
  if (Digit >= 'A' && Digit <= 'F') return Digit - 'A' + 10;
  if (Digit >= 'a' && Digit <= 'f') return Digit - 'a' + 10;
  return -1;
}

bool Unescape(const std::string& Text, std::string& Result) {
  Result.clear();
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(Text[i]);
    if (IsPlain(byte)) {
      Result += Text[i];
      continue;
    }
    if (Text[i] != '\\' || i + 3 >= Text.size() || Text[i + 1] != 'x') return false;
    const int high = HexValue(Text[i + 2]);
    const int low = HexValue(Text[i + 3]);
    if (high < 0 || low < 0) return false;
    Result += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return true;
}

[[noreturn]] void ThrowFileError(int Error, const std::string& What, const std::filesystem::path& File) {
  throw std::system_error(Error != 0 ? Error : EIO, std::generic_category(),
                          What + " " + File.string());
}

}  // namespace

std::string FormatMarkLine(const PendingUsedMark& Mark) {
  return Escape(Mark.BranchCode) + '\t' + Escape(Mark.QrCode);
}

bool ParseMarkLine(const std::string& Line, PendingUsedMark& Mark) {
  const std::size_t tab = Line.find('\t');
  if (tab == std::string::npos) return false;
  return Unescape(Line.substr(0, tab), Mark.BranchCode) &&
         Unescape(Line.substr(tab + 1), Mark.QrCode);
}

PendingUsedMarksRead ReadPendingUsedMarksFile(const std::filesystem::path& File) {
  PendingUsedMarksRead read;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(File, error);
  if (status.type() == std::filesystem::file_type::not_found) return read;
  if (error || !std::filesystem::is_regular_file(status)) {
    read.Problem = error ? error.message() : "not a regular file";
    return read;
  }
  errno = 0;
  std::ifstream in(File, std::ios::binary);
  if (!in) {
    read.Problem = std::generic_category().message(errno != 0 ? errno : EIO);
    return read;
  }
  std::set<std::pair<std::string, std::string>> seen;
  std::string line;
  int lineNumber = 0;
  int badLines = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    PendingUsedMark mark;
    if (!ParseMarkLine(line, mark)) {
      if (++badLines == 1) read.Problem = "line " + std::to_string(lineNumber) + " is malformed";
      continue;
    }
    if (seen.insert({mark.BranchCode, mark.QrCode}).second) read.Marks.push_back(mark);
  }
  if (in.bad()) {
    read.Problem = "read error after line " + std::to_string(lineNumber);
  } else if (badLines > 1) {
    read.Problem += " (" + std::to_string(badLines) + " malformed lines)";
  }
  return read;
}

void WritePendingUsedMarksFile(const std::filesystem::path& File,
                               const std::vector<PendingUsedMark>& Marks) {
  std::error_code error;
  if (Marks.empty()) {
    std::filesystem::remove(File, error);
    if (error) ThrowFileError(error.value(), "cannot remove", File);
    return;
  }
  std::filesystem::path temporary = File;
  temporary += ".tmp";
  std::string text;
  for (const PendingUsedMark& mark : Marks) text += FormatMarkLine(mark) + "\r\n";

  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen(temporary.string().c_str(), "wb"), &std::fclose);
  if (!file) ThrowFileError(errno, "cannot write", temporary);
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  const int writeError = errno;
  errno = 0;
  const bool closed = std::fclose(file.release()) == 0;
  const int closeError = errno;
  if (!written || !closed) {
    std::filesystem::remove(temporary, error);
    ThrowFileError(!written ? writeError : closeError, "cannot write", temporary);
  }
  std::filesystem::rename(temporary, File, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    ThrowFileError(error.value(), "cannot replace", File);
  }
}

std::filesystem::path SetAsideUnreadable(const std::filesystem::path& File) {
  const std::filesystem::path folder = File.parent_path();
  const std::string stem = File.stem().string();
  const std::string extension = File.extension().string();
  for (int number = 1; number < 1000; ++number) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely on the chained form.
    std::string name = stem;
    name += ".unreadable";
    if (number > 1) {
      name += '-';
      name += std::to_string(number);
    }
    name += extension;
    const std::filesystem::path aside = folder / name;
    std::error_code error;
    if (std::filesystem::exists(aside, error)) continue;
    std::filesystem::rename(File, aside, error);
    if (error) ThrowFileError(error.value(), "cannot move", File);
    return aside;
  }
  ThrowFileError(EEXIST, "no free name to move", File);
}
