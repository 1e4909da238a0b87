#pragma once

#include <optional>
#include <string>

namespace Kestrova {

// The SDK's symmetric text cipher: Triple DES (ECB, PKCS#7) keyed with the MD5 digest of the key text,
// answered as Base64. Kept for compatibility with texts made by earlier versions; new data should not use it.
class Crypt {
  public:
    // None for an empty key.
    static std::optional<std::string> Encrypt(const std::string& value, const std::string& key);
    // None for an empty key or value, and for a text that is not what Encrypt made with this key.
    static std::optional<std::string> Decrypt(const std::string& value, const std::string& key);
};

}  // namespace Kestrova
