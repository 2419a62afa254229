#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Metrics of one character at one size, in pixels.
struct CharacterInfo {
  int advance = 0;
};

// A font's character metrics as the UI toolkit reads them: characters are prepared for a size
// first, then asked for one by one.
class Font {
 public:
  virtual ~Font() = default;

  // Prepares the characters of `text` at `size` so that GetCharacterInfo can answer for them.
  virtual void RequestCharactersInTexture(std::u16string_view text, int size) const = 0;
  // False when the font has no information for the character at that size.
  virtual bool GetCharacterInfo(char16_t ch, int size, CharacterInfo& info) const = 0;
};

// A deterministic font for tests: every character advances by the width set for its size (the
// default width when none is set), except the characters marked as having no information.
// Records each request it receives.
class FixedAdvanceFont final : public Font {
 public:
  struct Request {
    std::u16string text;
    int size = 0;
  };

  explicit FixedAdvanceFont(int defaultAdvance) : defaultAdvance_(defaultAdvance) {}

  void SetAdvance(int size, int advance) { advanceBySize_[size] = advance; }
  void SetNoInfo(char16_t ch) { withoutInfo_.insert(ch); }

  void RequestCharactersInTexture(std::u16string_view text, int size) const override;
  bool GetCharacterInfo(char16_t ch, int size, CharacterInfo& info) const override;

  const std::vector<Request>& requests() const { return requests_; }

 private:
  int defaultAdvance_;
  std::map<int, int> advanceBySize_;
  std::set<char16_t> withoutInfo_;
  mutable std::vector<Request> requests_;
};

}  // namespace engine
