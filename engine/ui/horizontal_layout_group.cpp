#include "engine/ui/horizontal_layout_group.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The child in the row at `index`, or nullptr for one that takes no place (inactive, or no
// RectTransform).
RectTransform* RowMember(const Transform& parent, int index) {
  auto* child = dynamic_cast<RectTransform*>(parent.GetChild(index));
  return child && child->gameObject().activeSelf() ? child : nullptr;
}

}  // namespace

// Two passes over the children, so arranging every frame needs no storage.
void HorizontalLayoutGroup::Arrange() {
  const Transform& parent = transform();
  float width = 0;
  bool first = true;
  for (int i = 0; i < parent.childCount(); ++i) {
    if (const RectTransform* child = RowMember(parent, i)) {
      width += child->rect().width + (first ? 0 : spacing_);
      first = false;
    }
  }
  float left = -width / 2;
  for (int i = 0; i < parent.childCount(); ++i) {
    RectTransform* child = RowMember(parent, i);
    if (!child) continue;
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
