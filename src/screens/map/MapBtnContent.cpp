/*
 * Dresses a level button for the level's state and opens that level on a tap. SetContent picks one
 * of two sides, Open or Lock, and fills its picture, number and mark; PictureSprite borrows a
 * pooled piece to get the sprite. The taskID stored there is what OnBtnClick later passes on, so
 * content must be set before a tap means anything.
 */
#include "screens/map/MapBtnContent.h"

#include "core/Global.h"
#include "data/LevelState.h"
#include "log/LogManager.h"
#include "resources/RPrefab.h"
#include "screens/map/UIPoolPieces.h"
#include "ui/UIManager.h"
#include "util/StringUtils.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// For components the whole game object is switched, so its children appear and vanish with it.
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
  if (component) component->gameObject().SetActive(shown);
}

}  // namespace

void MapBtnContent::SetContent(const std::vector<std::any>& param) {
  const auto state = std::any_cast<LevelState>(param.at(0));
  taskID = std::any_cast<std::int32_t>(param.at(1));
  const auto picture = std::any_cast<std::int32_t>(param.at(2));
  // A fully read level counts as read too; the flag below is what tells the two states apart.
  const bool read = state == LevelState::AlreadyRead || state == LevelState::ReadFull;
  const std::string& prefix = read ? Global::strBtn : Global::strunBtn;
  engine::Ref<engine::Sprite> sprite =
      PictureSprite(StringUtils::LinkText({prefix, std::to_string(picture)}));
  const engine::Ref<engine::Image>& face = read ? Open : Lock;
  const engine::Ref<engine::Text>& number = read ? OpenText : LockText;
  // Both sides are set each time, because a reused button may still show the side of its last
  // level.
  SetShown(Open, read);
  SetShown(Lock, !read);
  if (face) face->SetSprite(sprite);
  if (number) number->SetText(std::to_string(taskID));
  if (read) {
    // Both marks are switched on or off explicitly, which clears one left from an earlier fill. A
    // level neither read nor locked gets the Lock side without the padlock.
    SetShown(flagSprite, state == LevelState::ReadFull);
  } else {
    SetShown(lockSprite, state == LevelState::Lock);
  }
}

engine::Ref<engine::Sprite> MapBtnContent::PictureSprite(const std::string& name) {
  engine::GameObject* piece = SpawnUIPoolPiece(name, RPrefab::kPreFabTexturePath, nullptr);
  if (!piece) {
    LogUtil::LogManager::LogWarning("map button picture is not found! name=" + name);
    return nullptr;
  }
  auto* image = piece->GetComponent<engine::Image>();
  // The sprite is taken before the piece goes back to the pool, where it may be handed out again.
  engine::Ref<engine::Sprite> sprite = image ? image->sprite() : nullptr;
  DespawnUIPoolPiece(*piece);
  return sprite;
}

void MapBtnContent::OnBtnClick() {
  // The button is off while the window opens, so a tap handled during that call cannot open it
  // twice.
  if (btn) btn->SetEnabled(false);
  UIManager::Singleton()->ShowWindow(UIWindowType::UI_BEGIN_READ_WINDOW, taskID);
  if (btn) btn->SetEnabled(true);
}

MapBtnContent::MapBtnContent(const MapBtnContent& other)
    : Content(other),
      Open(other.Open),
      OpenText(other.OpenText),
      flagSprite(other.flagSprite),
      Lock(other.Lock),
      LockText(other.LockText),
      lockSprite(other.lockSprite),
      btn(other.btn) {}

// The clone keeps taskID at 0 until SetContent gives it a level.
std::unique_ptr<engine::Component> MapBtnContent::Clone() const {
  return std::make_unique<MapBtnContent>(*this);
}

void MapBtnContent::RemapReferences(const engine::CloneMap& map) {
  Content::RemapReferences(map);
  Open = map.Remap(Open);
  OpenText = map.Remap(OpenText);
  flagSprite = map.Remap(flagSprite);
  Lock = map.Remap(Lock);
  LockText = map.Remap(LockText);
  lockSprite = map.Remap(lockSprite);
  btn = map.Remap(btn);
}
