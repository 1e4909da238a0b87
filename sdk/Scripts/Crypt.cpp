/*
 * Encrypts text to Base64 and back through one shared helper, which differs only in direction. A
 * failure at any step comes back as an empty optional.
 */
#include "sdk/Scripts/Crypt.h"

#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "engine/Crypto.h"

namespace Kestrova {

namespace {

std::optional<engine::Bytes> Run(const engine::Bytes& input, const std::string& key, bool encrypt) {
    const engine::Bytes digest = engine::Crypto::Md5(key);  // 16 bytes: two-key Triple DES
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, digest.data(), nullptr,
                                  encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 8 bytes, so 5 bytes become 8 and 8 become 16. The 16 spare bytes cover
    // that, and the buffer is then cut to the size written.
    engine::Bytes out(input.size() + 16);
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) !=
            1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

std::optional<std::string> Crypt::Encrypt(const std::string& value, const std::string& key) {
    // MD5 gives a digest even for an empty text, so an empty key has to be refused here.
    if (key.empty()) return std::nullopt;
    const auto cipher = Run(engine::Encoding::ToBytes(value), key, true);
    if (!cipher) return std::nullopt;
    return engine::Crypto::Base64Encode(*cipher);
}

std::optional<std::string> Crypt::Decrypt(const std::string& value, const std::string& key) {
    // Even an empty value encrypts to one block of padding, so an empty text cannot come from
    // Encrypt.
    if (key.empty() || value.empty()) return std::nullopt;
    const auto cipher = engine::Crypto::Base64Decode(value);
    if (!cipher) return std::nullopt;
    const auto plain = Run(*cipher, key, false);
    if (!plain) return std::nullopt;
    return engine::Encoding::FromBytes(*plain);
}

}  // namespace Kestrova
