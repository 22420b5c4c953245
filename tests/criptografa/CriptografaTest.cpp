/*
 * Checks the text cipher and the key unscrambling against fixed values as well as against their
 * own inverses. A round trip alone would still pass if both directions shared one mistake, so
 * known Base64 texts must also give known bytes, and one known plain text must give its known
 * Base64. Another test puts each of the 256 byte values inside a valid text to settle which are
 * skipped, decoded or refused.
 */
#include "app/criptografa/Criptografa.h"
#include "tests/criptografa/CipherKey.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
using namespace std::string_literals;

struct StoredValue {
  const char* Base64;
  // A std::string because a plain text can hold a zero byte: the longest case ends in "\0\xE3",
  // and its s suffix keeps the length past that zero.
  std::string Plain;
};

TEST(DecryptTextTest, ValuesEncryptedElsewhereComeBackByteForByte) {
  const StoredValue values[] = {
      {"nJtqPzvR", "Data S"},                          // 6 bytes: one partial block
      {"FT1siuBgYPh3bEq7XopRcg==", "0123456789ABCDEF"},  // two whole blocks
      {"yxeOCLWUtJsrylNiJnXqEVw", "Provider=SQLOLEDB"},   // padding left out
      {"yxeOCLWUtJsrylNiJnXqEVw=", "Provider=SQLOLEDB"},
      {"yxeOCLWUtJsrylNiJnXqEcVkh6EwZ4c7XjCePg8Wub9da3vJEeB0P8wv3U66E4eM5hP5MsrkDlRVvFLIZtM/"
       "VqGOnn0s5Z6aa2jj2WtlN1/YXs9jbFSqKy2R",
       "Provider=SQLOLEDB.1;Password=s3nh@;User ID=sa;Initial Catalog=VENDAS;"
       "Data Source=SRV\\SQL\0\xE3"s},
      {"", ""},
  };
  const CipherKeySetting key = TestCipherKey();
  for (const StoredValue& value : values) {
    SCOPED_TRACE(value.Base64);
    EXPECT_EQ(DecryptText(value.Base64, key), value.Plain);
  }
}

TEST(DecryptTextTest, PassedOverCharactersAreAcceptedAndOthersRefused) {
  const CipherKeySetting key = TestCipherKey();
  const std::string passedOver = " \t\n\r$()[]{},;:-_\\*\"'";
  const std::string accepted = passedOver + "=+/0123456789"
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    // The byte goes between two whole groups of four Base64 characters. When it is skipped, "nJtq"
    // and "PzvR" still decode to "Data S"; the s suffix makes even byte 0 part of the text.
    const std::string text = "nJtq"s + c + "PzvR";
    SCOPED_TRACE(code);
    if (passedOver.find(c) != std::string::npos) {
      EXPECT_EQ(DecryptText(text, key), "Data S");
    } else if (accepted.find(c) != std::string::npos) {
      // One more Base64 character shifts the groups after it, as in "nJtqAPzvR", so the plain text
      // changes and only acceptance can be checked.
      EXPECT_NO_THROW(DecryptText(text, key));
    } else {
      try {
        DecryptText(text, key);
        FAIL() << "accepted";
      } catch (const CipherError& error) {
        EXPECT_STREQ(error.what(), "Input is not an valid MIME Base 64 Format.");
      }
    }
  }
}

TEST(DecryptTextTest, MirrorEncryptionRoundTrips) {
  const CipherKeySetting key = TestCipherKey();
  // The lengths sit on and around the edges of the 8-byte block: empty, one short of it, exact,
  // one over.
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 16u, 61u}) {
    std::string plain;
    // The cast wraps at 256, giving 200, 237, 18 and so on, so the text is not limited to ASCII.
    for (std::size_t i = 0; i < length; ++i) plain += static_cast<char>(i * 37 + 200);
    const std::string stored = EncryptText(plain, key);
    EXPECT_EQ(stored.size() % 4, 0u);
    EXPECT_EQ(DecryptText(stored, key), plain) << length;
  }
  EXPECT_EQ(EncryptText("Data S", key), "nJtqPzvR");
}

TEST(UnscrambleKeyTest, SwapsInOrderThenLowersEveryCodeByTheShift) {
  struct Case {
    std::string Text;
    long long Shift;
    std::string Expected;
  };
  // Worked by the low byte of the shift: 770 is 2 mod 256, so 'A' (65) becomes '?' (63). The
  // smallest long long is a multiple of 256 and changes nothing; the largest is 255 mod 256, which
  // raises each code by one.
  const Case cases[] = {
      {"", 5, ""},
      {"\x05", 10, "\xFB"},  // below the shift it goes on down from 255
      {"AB", 1, "@A"},       // two characters keep their order
      {"ABCDE", 0, "EACDB"},
      {"A", -1, "B"},
      {"AB", 256 * 3 + 2, "?@"},  // only the shift mod 256 counts, whatever its size
      {"A", std::numeric_limits<long long>::min(), "A"},
      {"A", std::numeric_limits<long long>::max(), "B"},
      {FromHex(kScrambledKeyHex), 77, FromHex(kKeyTextHex)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnscrambleKey(c.Text, c.Shift), c.Expected) << c.Text.size();
    EXPECT_EQ(ScrambleKey(c.Expected, c.Shift), c.Text) << c.Text.size();
  }
}
}  // namespace
