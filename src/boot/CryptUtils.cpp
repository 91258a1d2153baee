/*
 * Encrypts and decrypts text with AES-128-CBC through OpenSSL's EVP interface. Both directions
 * share RunCipher, which checks the sizes, runs the cipher and turns each failure it detects into
 * a CryptoError. Encryption repairs the text before the cipher, while decryption interprets the
 * text's encoding after it. No state is kept between calls.
 */
#include "boot/CryptUtils.h"

#include <openssl/evp.h>

#include <memory>

namespace orv {

namespace {

constexpr std::size_t kBlock = 16;

// Lets the unique_ptr free the context on every way out of RunCipher, including the throws.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

std::vector<std::uint8_t> RunCipher(bool encrypt, std::span<const std::uint8_t> input, std::span<const std::uint8_t> key,
                                    std::span<const std::uint8_t> iv) {
    // OpenSSL gets bare pointers for the key and vector and reads 16 bytes from each, so the
    // lengths must be checked first.
    if (key.size() != kBlock) throw CryptoError("the cipher key must be 16 bytes");
    if (iv.size() != kBlock) throw CryptoError("the initialisation vector must be 16 bytes");
    // Only decryption needs whole blocks, since padding fills up the last one when encrypting. 20
    // bytes are refused here. Empty input passes this test but fails at the final step, because
    // padded ciphertext has at least one block.
    if (!encrypt && input.size() % kBlock != 0)
        throw CryptoError("Length of the data to decrypt is invalid (" + std::to_string(input.size()) +
                          " bytes is not a multiple of 16)");
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CryptoError("cannot create a cipher context");
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw CryptoError("cannot initialise AES-128-CBC");
    // Padding adds 1 to 16 bytes, so one spare block is enough: 16 bytes of text become 32, and 20
    // also become 32.
    std::vector<std::uint8_t> output(input.size() + kBlock);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        throw CryptoError("AES-128-CBC failed");
    int tail = 0;
    // Writes the last block behind what the update produced. When decrypting, this is where the
    // padding is checked and removed, so a wrong key usually shows up here.
    if (EVP_CipherFinal_ex(ctx.get(), output.data() + written, &tail) != 1)
        throw CryptoError("Padding is invalid and cannot be removed.");
    output.resize(static_cast<std::size_t>(written + tail));
    return output;
}

// The view borrows the bytes, so they must outlive it.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<std::uint8_t> AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<std::uint8_t> CryptUtils::EnCrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> encryptKey,
                                              std::span<const std::uint8_t> encryptIV) {
    // Kept in a named variable because the span passed to RunCipher points into it.
    const std::string utf8 = text::SanitizeUtf8(AsText(data));
    return RunCipher(true, std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()), encryptKey,
                     encryptIV);
}

std::vector<std::uint8_t> CryptUtils::DeCrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> encryptKey,
                                              std::span<const std::uint8_t> encryptIV) {
    const std::vector<std::uint8_t> plain = RunCipher(false, data, encryptKey, encryptIV);
    return AsBytes(text::DecodeWithByteOrderMark(AsText(plain)));
}

}  // namespace orv
