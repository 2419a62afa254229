/*
 * Snapshots the UI as JSON by walking each root canvas depth first. DumpUiTree settles a canvas's
 * layout before Node reads it. Node then recurses through the transforms, handing each child the
 * path ChildPath made for it, and inactive objects are listed too. Nothing is cached between
 * calls.
 */
#include "embed/ui_tree_dump.h"

#include <algorithm>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

namespace {

constexpr const char* kUiRootName = "UIWindowRoot";

nlohmann::json ScreenRect(const engine::RectTransform& rect) {
  // World corners are taken as screen pixels with y going up. The result is the box around all
  // four corners, so a rotated rect gives its bounds. With a screen 1080 high and y from 900 to
  // 1000, the top is 1080 - 1000 = 80 and the height 100.
  const engine::RectTransform::Corners corners = rect.GetWorldCorners();
  auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  const float height = static_cast<float>(engine::Screen::height());
  return {minX, height - maxY, maxX - minX, maxY - minY};
}

std::string ChildPath(const std::string& parentPath, const engine::GameObject& parent,
                      const std::string& name) {
  // The parent's path is dropped here, so a child "Shop" gets "Shop" and its own child "Shop/Buy".
  if (parent.name() == kUiRootName) return name;
  return parentPath + "/" + name;
}

nlohmann::json Node(const engine::GameObject& object, const std::string& path) {
  nlohmann::json node = {{"name", object.name()},
                         {"path", path},
                         {"active", object.activeSelf()},
                         {"shown", object.activeInHierarchy()}};
  if (const auto* rect = dynamic_cast<const engine::RectTransform*>(&object.transform()))
    node["rect"] = ScreenRect(*rect);
  if (const auto* text = object.GetComponent<engine::Text>()) node["text"] = text->text();
  nlohmann::json children = nlohmann::json::array();
  const engine::Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    const engine::GameObject& child = transform.GetChild(i)->gameObject();
    children.push_back(Node(child, ChildPath(path, object, child.name())));
  }
  node["children"] = std::move(children);
  return node;
}

}  // namespace

nlohmann::json DumpUiTree() {
  nlohmann::json objects = nlohmann::json::array();
  for (engine::Canvas* canvas : engine::Canvas::RootCanvases()) {
    // Must come before Node, which reads corners as they stand and lays nothing out.
    engine::RectTransform::SettleLayout(canvas->transform());
    const engine::GameObject& root = canvas->gameObject();
    objects.push_back(Node(root, root.name()));
  }
  const engine::EventSystem* events = engine::EventSystem::current();
  return {{"input", events != nullptr && events->isActiveAndEnabled()},
          {"objects", std::move(objects)}};
}
