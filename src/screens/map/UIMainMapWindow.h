#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/MulticastEvent.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/widgets/list_view.h"
#include "ui/WWindow.h"

// The home screen: a list of map items running from the start of the journey (item 0, at the
// bottom) to its far end, each map carrying the level buttons of its stretch. It plays the
// music, moves to the map of the user's current level, runs the first-visit fly-over, has the
// map items close their clouds over the unreached maps when the entry movement ends, and offers
// the bag, the report, the course and the way back to the host. Shown with a bool (hold the
// clouds open) or nothing; created once and never destroyed while the module runs.
class UIMainMapWindow : public WWindow {
 public:
  // UI units the list content moves each frame of the fly-over, whatever the frame's length.
  static constexpr float kMapMoveStep = 12.8f;

  UIMainMapWindow() = default;
  // Authored state only.
  UIMainMapWindow(const UIMainMapWindow& other);

  using WWindow::Show;
  void Show() override;
  void OnBroadCast(const std::string& param) override;

  // Where the list goes for the user's current level: (item index, how far the item's bottom
  // edge sits above the viewport's bottom edge).
  static std::pair<float, float> GetCurrentMapOffsize(std::int32_t currentLevel);
  // The list's item factory.
  engine::ListItem* OnGetItemByIndex(engine::ListView& listView, int index);

  // On a first visit: the fly-over starts, input goes off and the back button hides.
  void DoFirstEnter();
  // The entry movement ended: the map items close their clouds.
  void ShowYunAnim();
  // The first visit is over: the first-talk window opens, input goes on again.
  void EndFirstEnter();

  void OnBagClick();
  void OnUserClick();
  void OnBuyClick();
  void OnBackClientClick();
  void StopBGM();
  void SetBack(bool bActivity);

  bool FirstEnter() const { return bFirstEnter; }
  void SetFirstEnter(bool firstEnter) { bFirstEnter = firstEnter; }

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::GameObject> backBtn;
  // The lock mark of the course entry.
  engine::Ref<engine::GameObject> lockObj;
  std::int32_t mMaxMapCount = 6;
  engine::Ref<engine::ListView> mLoopListView;

  // Subscribers called when the entry movement ends; each list item subscribes once.
  MulticastEvent<> OnMoveEndAction;

  // A guide step about the bag is pending.
  bool bBagGuide = false;
  bool bFirstEnter = false;
  // Hold the clouds open while map items are built.
  bool bHideYunAnim = false;
  // The exit question is on screen.
  bool bExitPress = false;
  // The first-visit fly-over is running.
  bool bShowMapMove = false;

 protected:
  void Init() override;
  void LateUpdate() override;

 private:
  void MoveToCurrentMap(std::int32_t userPosition);
  // Puts the map of the index into the item, and has it close its clouds with the others.
  void FillItem(engine::ListItem& item, int index);
  void StepMapMove();
  // On a first visit with no shown map left to close its clouds, nothing else would end it.
  void EndFirstEnterWhenNoCloudCloses();
};
