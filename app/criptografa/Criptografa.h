// The cipher of the stored connection string: Base64 of a Blowfish cipher text whose key
// is the RIPEMD-256 digest of the key text, in the system's own block chaining. The key
// text is held only scrambled, in the deployment's settings (CipherKeySetting).
#pragma once

#include "platform/settings/VekInnerSettings.h"

#include <stdexcept>
#include <string>

class CipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Restores a text from its scrambled form.
std::string UnscrambleKey(const std::string& Text, long long Shift);
// The mirror of UnscrambleKey: UnscrambleKey(ScrambleKey(T, s), s) == T.
std::string ScrambleKey(const std::string& Text, long long Shift);

// Decrypts a stored value to its bytes. A character outside the Base64 alphabet and the
// passed-over characters raises CipherError "Input is not an valid MIME Base 64 Format.".
std::string DecryptText(const std::string& Text, const CipherKeySetting& Key);
// The mirror encryption that produces the stored values: Base64 with "=", no line breaks.
std::string EncryptText(const std::string& Plain, const CipherKeySetting& Key);
