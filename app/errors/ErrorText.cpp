#include "app/errors/ErrorText.h"

std::string WithClosingFullStop(const std::string& Message) {
  if (Message.empty()) return Message;
  // Bytes compare unsigned: an accented last letter sorts after the full stop too.
  if (static_cast<unsigned char>(Message.back()) > static_cast<unsigned char>('.'))
    return Message + ".";
  return Message;
}

std::string AsOneLine(const std::string& Text) {
  std::string line = Text;
  for (char& character : line) {
    if (character == '\r' || character == '\n') character = ' ';
  }
  return line;
}
