/*
 * Converts between plain text and its stored form. The key text is unscrambled and hashed into the
 * Blowfish key, BlockChain works through the data in 8-byte blocks, and Base64 wraps the resulting
 * bytes. Each DecryptText or EncryptText call builds its own BlockChain, because the chaining
 * value moves on with every block and a used chain no longer matches the start of a text. Nothing
 * is padded, so the cipher bytes are as many as the plain bytes.
 */
#include "app/criptografa/Criptografa.h"

#include <cryptopp/base64.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/filters.h>
#include <cryptopp/ripemd.h>

#include <array>
#include <cstring>
#include <utility>

namespace {
constexpr std::size_t kBlock = 8;
using Block = std::array<unsigned char, kBlock>;

const char* const kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// These pass the check in DecodeBase64, and the decoder then skips them. "-" and "_" are among
// them, so they carry no data as they would in URL-safe Base64.
const char* const kPassedOver = " \t\n\r$()[]{},;:-_\\*\"'";

// One decryption or encryption context: the Blowfish key from the key text, and the
// chaining value F.
class BlockChain {
 public:
  explicit BlockChain(const CipherKeySetting& Key) {
    const std::string keyText = UnscrambleKey(Key.ScrambledKey, Key.Shift);
    std::array<unsigned char, CryptoPP::RIPEMD256::DIGESTSIZE> digest{};
    CryptoPP::RIPEMD256().CalculateDigest(
        digest.data(), reinterpret_cast<const unsigned char*>(keyText.data()), keyText.size());
    // Both directions need a key even for decrypting: the first chaining value and the tail are
    // made with the encryption.
    encryption_.SetKey(digest.data(), digest.size());
    decryption_.SetKey(digest.data(), digest.size());
    // The chain starts from the encryption of eight 0xFF bytes, so its first value depends on the
    // key and is the same for both directions.
    feedback_.fill(0xFF);
    feedback_ = Encrypt(feedback_);
  }

  std::string Decrypt(const std::string& Cipher) {
    std::string plain;
    std::size_t pos = 0;
    for (; pos + kBlock <= Cipher.size(); pos += kBlock) {
      const Block c = BlockAt(Cipher, pos);
      // The plain block needs the old F, so F may only be replaced afterwards. With 20 bytes, the
      // loop handles positions 0 and 8, and the 4 bytes from 16 go to Tail.
      const Block p = Xor(Decrypt(c), feedback_);
      feedback_ = Xor(c, feedback_);
      plain.append(reinterpret_cast<const char*>(p.data()), kBlock);
    }
    return plain + Tail(Cipher.substr(pos));
  }

  std::string Encrypt(const std::string& Plain) {
    std::string cipher;
    std::size_t pos = 0;
    for (; pos + kBlock <= Plain.size(); pos += kBlock) {
      const Block c = Encrypt(Xor(BlockAt(Plain, pos), feedback_));
      // F takes in the cipher block, not the plain one, because that is what Decrypt has at hand
      // to follow the same sequence.
      feedback_ = Xor(c, feedback_);
      cipher.append(reinterpret_cast<const char*>(c.data()), kBlock);
    }
    return cipher + Tail(Plain.substr(pos));
  }

 private:
  static Block BlockAt(const std::string& Text, std::size_t Pos) {
    Block block{};
    // Callers must make sure that 8 bytes remain from Pos; both loops do so in their condition.
    std::memcpy(block.data(), Text.data() + Pos, kBlock);
    return block;
  }

  static Block Xor(const Block& A, const Block& B) {
    Block out{};
    for (std::size_t i = 0; i < kBlock; ++i) out[i] = A[i] ^ B[i];
    return out;
  }

  Block Encrypt(const Block& In) const {
    Block out{};
    encryption_.ProcessBlock(In.data(), out.data());
    return out;
  }

  Block Decrypt(const Block& In) const {
    Block out{};
    decryption_.ProcessBlock(In.data(), out.data());
    return out;
  }

  // The last 1 to 7 bytes: XOR with the start of E(F), the same both ways.
  std::string Tail(const std::string& Rest) const {
    // F is the value left by the last whole block, or the starting value for a text under 8 bytes.
    // An empty rest comes back empty.
    const Block stream = Encrypt(feedback_);
    std::string out = Rest;
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ stream[i]);
    return out;
  }

  CryptoPP::BlowfishEncryption encryption_;
  CryptoPP::BlowfishDecryption decryption_;
  Block feedback_{};
};

std::string DecodeBase64(std::string Text) {
  for (char c : Text) {
    // The zero byte needs its own test, because strchr would find it as the terminator of either
    // list.
    if (c == '\0' || (!std::strchr(kBase64Alphabet, c) && c != '=' && !std::strchr(kPassedOver, c)))
      throw CipherError("Input is not an valid MIME Base 64 Format.");
  }
  while (Text.size() % 4 != 0) Text += '=';
  std::string bytes;
  CryptoPP::StringSource(Text, true,
                         new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
  return bytes;
}

std::string EncodeBase64(const std::string& Bytes) {
  std::string text;
  CryptoPP::StringSource(Bytes, true,
                         new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), false));
  return text;
}

// Code + Shift mod 256, for any shift the setting may hold (reduced first, so nothing overflows).
unsigned char Shifted(unsigned char Code, long long Shift) {
  // The remainder of a negative shift is negative, and adding 256 lifts the sum above zero: code 5
  // with shift -300 gives 5 - 44 + 256 = 217.
  return static_cast<unsigned char>((Code + Shift % 256 + 256) % 256);
}
}  // namespace

// Positions count from 1: the swaps overlap, so their order is part of the rule.
std::string UnscrambleKey(const std::string& Text, long long Shift) {
  std::string work = Text;
  const std::size_t length = work.size();
  const auto at = [&work](std::size_t position) -> char& { return work[position - 1]; };
  // With shift 0, "ABCDE" swaps positions 4 and 2, then 5 and 4, giving "ADCEB". The second loop
  // swaps 2 and 4, then 1 and 2, giving "EACDB".
  for (std::size_t i = (length + 1) / 2 + 1; i <= length; ++i) std::swap(at(i), at(2 * i - length - 1));
  for (std::size_t j = length / 2; j >= 1; --j) std::swap(at(j), at(2 * j));
  // The shift is reduced before it is negated, as the lowest long long has no positive
  // counterpart.
  for (char& c : work)
    c = static_cast<char>(Shifted(static_cast<unsigned char>(c), -(Shift % 256)));
  return work;
}

std::string ScrambleKey(const std::string& Text, long long Shift) {
  std::string work = Text;
  const std::size_t length = work.size();
  const auto at = [&work](std::size_t position) -> char& { return work[position - 1]; };
  for (char& c : work) c = static_cast<char>(Shifted(static_cast<unsigned char>(c), Shift));
  // The swaps of UnscrambleKey run backwards here, last one first. A change to either loop there
  // needs its mirror here.
  for (std::size_t j = 1; j <= length / 2; ++j) std::swap(at(j), at(2 * j));
  for (std::size_t i = length; i >= (length + 1) / 2 + 1; --i) std::swap(at(i), at(2 * i - length - 1));
  return work;
}

std::string DecryptText(const std::string& Text, const CipherKeySetting& Key) {
  BlockChain chain(Key);
  if (Text.empty()) return {};
  return chain.Decrypt(DecodeBase64(Text));
}

std::string EncryptText(const std::string& Plain, const CipherKeySetting& Key) {
  BlockChain chain(Key);
  return EncodeBase64(chain.Encrypt(Plain));
}
