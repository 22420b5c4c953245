/*
 * Turns the fixed card area of a ticket into a string without needing a terminating zero.
 */
#include "device/Bilhete.h"

#include <cstring>

std::string TBilhete::CardText() const {
  constexpr std::size_t kMaxCardCharacters = InnerCardAreaSize - 1;
  // Only the first 16 of the 17 bytes are searched. With no zero among them all 16 are taken, and
  // a zero in the first byte gives an empty string.
  const void* zero = std::memchr(Card, 0, kMaxCardCharacters);
  const std::size_t length =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - Card) : kMaxCardCharacters;
  return std::string(Card, length);
}
