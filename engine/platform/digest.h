#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Md5Digest = std::array<std::uint8_t, 16>;

// An MD5 computed over pieces fed one after another. Throws InvalidOperationException when the
// crypto library refuses (for example MD5 disabled by a FIPS policy).
class Md5Hasher {
 public:
  Md5Hasher();
  ~Md5Hasher();
  Md5Hasher(const Md5Hasher&) = delete;
  Md5Hasher& operator=(const Md5Hasher&) = delete;

  void Update(std::span<const std::uint8_t> bytes);
  // Ends the computation; the hasher takes no more input afterwards.
  Md5Digest Finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

Md5Digest Md5(std::span<const std::uint8_t> bytes);
Md5Digest Md5(std::string_view bytes);

// Two hexadecimal digits per byte, no separators.
std::string HexUpper(std::span<const std::uint8_t> bytes);
std::string HexLower(std::span<const std::uint8_t> bytes);

// Standard Base64 with padding, no line breaks.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);
// Blanks, tabs, carriage returns and line feeds are ignored anywhere; otherwise the text must be
// whole groups of four Base64 characters with at most two "=" at its very end, else nullopt.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine
