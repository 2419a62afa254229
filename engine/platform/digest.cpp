/*
 * Computes MD5 through OpenSSL's EVP interface and converts bytes to hexadecimal and to and from
 * Base64. The one-shot Md5 runs an Md5Hasher from construction through Update to Finish, and the
 * text overloads view their characters as bytes without copying. Base64 work is cut into slices
 * whose results are written back to back.
 */
#include "engine/platform/digest.h"

#include <openssl/evp.h>

#include <algorithm>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// High half of the byte first, with `digits` choosing the letter case: 0x4F gives '4' then 'F' in
// upper case.
std::string Hex(std::span<const std::uint8_t> bytes, const char* digits) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
  }
  return text;
}

bool IsBase64Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBase64Digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

struct Md5Hasher::Context {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Runs even when the Md5Hasher constructor throws, since context_ is complete by then;
  // EVP_MD_CTX_free accepts null.
  ~Context() { EVP_MD_CTX_free(ctx); }
};

Md5Hasher::Md5Hasher() : context_(std::make_unique<Context>()) {
  if (context_->ctx == nullptr || EVP_DigestInit_ex(context_->ctx, EVP_md5(), nullptr) != 1)
    throw InvalidOperationException("MD5 is not available");
}

// Defined here, where Context is complete, because unique_ptr needs the full type to delete it.
Md5Hasher::~Md5Hasher() = default;

void Md5Hasher::Update(std::span<const std::uint8_t> bytes) {
  if (EVP_DigestUpdate(context_->ctx, bytes.data(), bytes.size()) != 1)
    throw InvalidOperationException("MD5 update failed");
}

Md5Digest Md5Hasher::Finish() {
  Md5Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->ctx, digest.data(), &length) != 1 || length != digest.size())
    throw InvalidOperationException("MD5 finish failed");
  return digest;
}

Md5Digest Md5(std::span<const std::uint8_t> bytes) {
  Md5Hasher hasher;
  hasher.Update(bytes);
  return hasher.Finish();
}

Md5Digest Md5(std::string_view bytes) {
  return Md5(AsBytes(bytes));
}

std::string HexUpper(std::span<const std::uint8_t> bytes) {
  return Hex(bytes, "0123456789ABCDEF");
}

std::string HexLower(std::span<const std::uint8_t> bytes) {
  return Hex(bytes, "0123456789abcdef");
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  // Four characters for each started group of three bytes: 4 bytes give 4 * (6 / 3) = 8, and 0
  // bytes give 0.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  // EVP_EncodeBlock takes an int length: encode in slices of whole three-byte groups.
  constexpr std::size_t kSlice = 3 * (1 << 20);
  std::size_t written = 0;
  for (std::size_t offset = 0; offset < bytes.size(); offset += kSlice) {
    const std::size_t length = std::min(kSlice, bytes.size() - offset);
    // Each call also writes a NUL after its characters; the next slice overwrites it, and the last
    // one falls on the string's own terminator.
    written += static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                        bytes.data() + offset, static_cast<int>(length)));
  }
  text.resize(written);
  return text;
}

std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(AsBytes(bytes));
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (!IsBase64Blank(c)) compact += c;
  if (compact.size() % 4 != 0) return std::nullopt;
  const std::size_t padding = compact.ends_with("==") ? 2 : compact.ends_with('=') ? 1 : 0;
  // Rejects "=" anywhere but in the counted padding: "T===" counts two, and the "=" left in "T="
  // fails.
  if (!std::all_of(compact.begin(), compact.end() - static_cast<std::ptrdiff_t>(padding),
                   IsBase64Digit))
    return std::nullopt;
  // Sized for the padded length and trimmed at the end: "TQ==" makes room for 3 bytes, decodes to
  // 3 and loses 2 for padding, leaving 1.
  std::vector<std::uint8_t> bytes(compact.size() / 4 * 3);
  // Whole groups of four decode independently: decode in slices to keep within an int length.
  constexpr std::size_t kSlice = 4 * (1 << 20);
  std::size_t written = 0;
  for (std::size_t offset = 0; offset < compact.size(); offset += kSlice) {
    const std::size_t length = std::min(kSlice, compact.size() - offset);
    const int decoded = EVP_DecodeBlock(
        bytes.data() + written, reinterpret_cast<const unsigned char*>(compact.data() + offset),
        static_cast<int>(length));
    if (decoded < 0) return std::nullopt;
    written += static_cast<std::size_t>(decoded);
  }
  // EVP_DecodeBlock counts the padding as zero bytes.
  bytes.resize(written - padding);
  return bytes;
}

}  // namespace engine
