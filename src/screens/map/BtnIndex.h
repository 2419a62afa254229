#pragma once

#include <cstdint>

#include "engine/scene/component.h"

// Marks a level slot of a map picture: the level it stands for and its button picture.
class BtnIndex : public engine::Cloneable<BtnIndex> {
 public:
  // Authored: the level number (task id) and the picture number of "btnN" / "unbtnN".
  std::int32_t btnName = 0;
  std::int32_t useSpriteIndex = 0;
};
