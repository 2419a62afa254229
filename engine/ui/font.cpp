/*
 * Answers with the advance set for the size, or the default one, unless the character is marked;
 * requests are only recorded and change no answer.
 */
#include "engine/ui/font.h"

namespace engine {

void FixedAdvanceFont::RequestCharactersInTexture(std::u16string_view text, int size) const {
  requests_.push_back({std::u16string(text), size});
}

bool FixedAdvanceFont::GetCharacterInfo(char16_t ch, int size, CharacterInfo& info) const {
  if (withoutInfo_.contains(ch)) return false;
  const auto found = advanceBySize_.find(size);
  info.advance = found == advanceBySize_.end() ? defaultAdvance_ : found->second;
  return true;
}

}  // namespace engine
