#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/Content.h"
#include "ui/UIButtonExtension.h"

// One level button of a map picture: a level not read yet shows its "unbtnN" picture on `Lock`
// (with the padlock while it is locked), a read one its "btnN" picture on `Open` (with the flag
// once every star is earned). A tap opens the begin-read window of the level.
class MapBtnContent : public Content {
 public:
  MapBtnContent() = default;
  // Authored state only.
  MapBtnContent(const MapBtnContent& other);

  // param: (LevelState, the level number, the picture number), the numbers std::int32_t.
  void SetContent(const std::vector<std::any>& param) override;
  void OnBtnClick();

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::Image> Open;
  engine::Ref<engine::Text> OpenText;
  engine::Ref<engine::GameObject> flagSprite;
  engine::Ref<engine::Image> Lock;
  engine::Ref<engine::Text> LockText;
  engine::Ref<engine::GameObject> lockSprite;
  engine::Ref<UIButtonExtension> btn;

  std::int32_t taskID = 0;

 private:
  // The sprite of the picture piece of that name, the piece given back to the pool at once;
  // nullptr (logged) when there is none.
  static engine::Ref<engine::Sprite> PictureSprite(const std::string& name);
};
