#pragma once

#include <cstdint>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// One cell of a bag page, filled and used by the bag's pages.
struct ListItemElem {
  // The bag item shown in the cell.
  std::int32_t index = 0;
  engine::Ref<engine::GameObject> mRootObj;
  engine::Ref<engine::Image> mIcon;
  // The lock mark of an item not won yet.
  engine::Ref<engine::Image> mLock;
  // The mark of a wearable item.
  engine::Ref<engine::Image> mSpIcon;
  engine::Ref<engine::Image> mSelect;
  engine::Ref<engine::Text> mName;
};
