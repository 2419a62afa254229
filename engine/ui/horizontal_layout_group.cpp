#include "engine/ui/horizontal_layout_group.h"

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void HorizontalLayoutGroup::Arrange() {
  std::vector<RectTransform*> row;
  float width = 0;
  const Transform& parent = transform();
  for (int i = 0; i < parent.childCount(); ++i) {
    auto* child = dynamic_cast<RectTransform*>(parent.GetChild(i));
    if (!child || !child->gameObject().activeSelf()) continue;
    width += child->rect().width + (row.empty() ? 0 : spacing_);
    row.push_back(child);
  }
  float left = -width / 2;
  for (RectTransform* child : row) {
    const float childWidth = child->rect().width;
    const Vector2 middle{0.5f, 0.5f};
    if (!(child->anchorMin() == middle) || !(child->anchorMax() == middle))
      child->SetAnchors(middle, middle);
    const Vector2 at{left + childWidth * child->pivot().x, 0};
    if (!(child->anchoredPosition() == at)) child->SetAnchoredPosition(at);
    left += childWidth + spacing_;
  }
}

}  // namespace engine
