#pragma once

#include <cstdint>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// One cell of a bag page. Any element may be empty when the cell lacks it.
struct ListItemElem {
  // The bag item the cell shows; -1 before it shows one.
  std::int32_t index = -1;
  engine::Ref<engine::GameObject> mRootObj;
  engine::Ref<engine::Image> mIcon;
  // The mark of an item not won yet.
  engine::Ref<engine::Image> mLock;
  // The mark of a wearable item.
  engine::Ref<engine::Image> mSpIcon;
  engine::Ref<engine::Image> mSelect;
  engine::Ref<engine::Text> mName;
};
