#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;

// Digests, ciphers and encodings: single DES on our own block function (engine/CryptoDes.h), the rest on
// OpenSSL.
namespace Crypto {
std::string Md5Hex(std::string_view data);     // 32 lower-case hex characters
std::string Sha256Hex(std::string_view data);  // 64 lower-case hex characters
Bytes Md5(std::string_view data);
Bytes Sha256(std::string_view data);

// DES-CBC and Triple-DES-CBC with PKCS#7 padding; key and IV of 8 (DES) or 24 (3DES, key) bytes.
// Decryption gives nullopt on a wrong key length, a broken final block or bad padding.
std::optional<Bytes> DesCbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv);
// DesCbcEncrypt into a buffer the caller keeps: out is sized to the cipher text, and nothing in it is
// cleared first, so a buffer used save after save is neither allocated nor filled twice. False (out as it
// was) on a wrong key or IV length.
bool DesCbcEncryptInto(const uint8_t* plain, std::size_t size, const Bytes& key, const Bytes& iv, Bytes& out);
std::optional<Bytes> DesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv);
std::optional<Bytes> TripleDesCbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv);
std::optional<Bytes> TripleDesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv);

std::string Base64Encode(const Bytes& data);
// Base64Encode into a text the caller keeps, written over in place (see DesCbcEncryptInto).
void Base64EncodeInto(const uint8_t* data, std::size_t size, std::string& out);
std::optional<Bytes> Base64Decode(std::string_view text);  // nullopt on characters or padding out of place
}  // namespace Crypto

// Text encodings and identifiers.
namespace Encoding {
Bytes ToBytes(std::string_view text);
std::string FromBytes(const Bytes& bytes);
Bytes Utf8ToUtf16Le(std::string_view utf8);  // no byte-order mark
// Utf8ToUtf16Le into a buffer the caller keeps, written over in place (see Crypto::DesCbcEncryptInto).
void Utf8ToUtf16LeInto(std::string_view utf8, Bytes& out);
std::optional<std::string> Utf16LeToUtf8(
    const Bytes& utf16le);                     // nullopt on an odd length or a lone surrogate
std::string UrlEncode(std::string_view text);  // RFC 3986 unreserved kept, the rest %XX
std::string UrlDecode(std::string_view text);
std::string NewGuid();  // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case
std::string ToHex(const Bytes& bytes);
}  // namespace Encoding

}  // namespace engine
