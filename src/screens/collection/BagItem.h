#pragma once

#include <any>
#include <memory>
#include <vector>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "screens/map/ListItemElem.h"
#include "ui/Content.h"

class UIBagWindow;

// One page of the bag: its cells are the direct children of mRootObj, each filled with the bag
// item of index page × cells + cell. Tapping a cell shows its item in the window's details and
// moves the selection mark within this page.
class BagItem : public Content {
 public:
  BagItem() = default;
  // Authored state only: the copy gathers its own cells.
  BagItem(const BagItem& other) : Content(other), mRootObj(other.mRootObj) {}

  // param: (UIBagWindow*, page index, item count, selection index), the last three
  // std::int32_t. Without bag data the page is left as it was.
  void SetContent(const std::vector<std::any>& param) override;

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::GameObject> mRootObj;

  std::vector<ListItemElem> mElemItemList;
  engine::Ref<UIBagWindow> bagWindow;

 protected:
  void Init() override;

 private:
  void OnItemClick(const ListItemElem& elem);
  void FillCell(ListItemElem& cell, std::int32_t index, std::int32_t selected);
};
