#pragma once

// Sections: ListItem · ListViewInitParams · ListView.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/persistent_event.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ListView;
class ScrollRect;

// ---- ListItem -----------------------------------------------------------------------------------

// The root component of one copy of an item template, added by the list that made the copy. The
// copy lives under the list's content, shown or waiting inactive in its template's pool, and is
// reused for any index; it goes with the content.
class ListItem : public Component {
 public:
  ListItem() = default;

  // The index it shows; -1 while it waits in the pool.
  int index() const { return index_; }
  const std::string& templateName() const { return templateName_; }
  // Set by whoever fills the item, for work done once per item object: it survives recycling.
  bool initHandlerCalled() const { return initHandlerCalled_; }
  void SetInitHandlerCalled(bool called) { initHandlerCalled_ = called; }
  // The gap after this item, in UI units; the list's item spacing each time it is handed out.
  float padding() const { return padding_; }
  void SetPadding(float padding) { padding_ = padding; }
  // nullptr once the list is gone.
  ListView* listView() const { return list_.get(); }
  RectTransform& rectTransform() const { return static_cast<RectTransform&>(transform()); }

  // A copy is a fresh item that belongs to no list.
  std::unique_ptr<Component> Clone() const override;

 private:
  friend class ListView;

  int index_ = -1;
  std::string templateName_;
  bool initHandlerCalled_ = false;
  float padding_ = 0;
  Ref<ListView> list_;
};

// ---- ListViewInitParams -------------------------------------------------------------------------

struct ListViewInitParams {
  // A snapping list released slower than this (UI units per second along the list) snaps to
  // the nearest item.
  float snapSpeedThreshold = 200;
  // How far beyond the viewport's edges items are still kept.
  float recycleMargin = 50;
};

// ---- ListView -----------------------------------------------------------------------------------

enum class ListArrangement { TopToBottom, BottomToTop, LeftToRight, RightToLeft };

// A recycling list on a ScrollRect: of `itemCount` items only those overlapping the viewport
// (plus the recycle margin) exist, each made by the factory from a named item template and given
// back to that template's pool when it scrolls away. Items may differ in size along the list;
// a size is known once its item was made, others count as the last size seen.
//
// The list lays out the scroll rect's content along its arrangement (the content's start edge
// holds the first item) and moves the scroll rect along that axis only. Item templates are
// inactive descendants of the list's object, named by path. Drag callbacks arrive when the list
// sits on the object that takes the drags, the scroll rect's. Runs after the frame's updates
// and when the content moves, on unscaled time. Main thread only.
class ListView : public Cloneable<ListView, Behaviour>,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
 public:
  // index -> an item from NewListViewItem, filled; nullptr leaves the index empty.
  using ItemFactory = std::function<ListItem*(ListView&, int index)>;
  using SnapNearestChanged = std::function<void(ListView&, ListItem&)>;
  using DragAction = std::function<void()>;

  ListView() = default;
  // Authored state only: the copy is not initialised.
  ListView(const ListView& other);

  // ---- authored settings (change them before Init) ----
  ListArrangement arrangement() const { return arrangement_; }
  void SetArrangement(ListArrangement arrangement) { arrangement_ = arrangement; }
  bool vertical() const;
  // Space before the first item and after the last one.
  float paddingStart() const { return paddingStart_; }
  void SetPaddingStart(float padding) { paddingStart_ = padding; }
  float paddingEnd() const { return paddingEnd_; }
  void SetPaddingEnd(float padding) { paddingEnd_ = padding; }
  float itemSpacing() const { return itemSpacing_; }
  void SetItemSpacing(float spacing) { itemSpacing_ = spacing; }
  const std::vector<std::string>& itemTemplateNames() const { return itemTemplateNames_; }
  void SetItemTemplateNames(std::vector<std::string> names) {
    itemTemplateNames_ = std::move(names);
  }
  // Defaults to the scroll rect on the list's own object.
  ScrollRect* scrollRect() const;
  void SetScrollRect(Ref<ScrollRect> scrollRect) { scrollRect_ = scrollRect; }
  // The settings Init uses when given none; a copy to change and pass to Init.
  const ListViewInitParams& defaultInitParams() const { return defaultParams_; }
  void SetDefaultInitParams(const ListViewInitParams& params) { defaultParams_ = params; }

  // ---- items ----
  // Once only; needs a scroll rect with a content.
  void Init(int itemCount, ItemFactory factory, const ListViewInitParams& params);
  void Init(int itemCount, ItemFactory factory) { Init(itemCount, factory, defaultParams_); }
  bool initialised() const { return initialised_; }
  int itemCount() const { return static_cast<int>(sizes_.size()); }
  // For the factory: an active item made from the template, reused from its pool when one
  // waits; nullptr (logged) for a name that names no template.
  ListItem* NewListViewItem(std::string_view templateName);
  // Asks the factory again for every index then shown. With resetPos the list moves to its
  // start, otherwise it keeps its position.
  void SetListItemCount(int count, bool resetPos = true);
  // Puts the item's start edge `offset` units inside the viewport's start edge, as far as the
  // content allows. An index past the last counts as the last, a negative offset as 0.
  void MovePanelToItemIndex(int index, float offset);
  // Asks the factory again for every index shown, keeping the position.
  void RefreshAllShownItems();
  // nullptr when the index is not shown.
  ListItem* GetShownItemByIndex(int index) const;
  // In index order.
  std::vector<ListItem*> shownItems() const;

  // ---- geometry ----
  // nullptr while there is no scroll rect or no content.
  RectTransform* content() const;
  RectTransform* viewport() const;
  Vector2 contentAnchoredPosition() const;
  // The item's corners in the viewport's space (see RectTransform::GetCornersIn).
  RectTransform::Corners ItemCornersInViewport(const ListItem& item) const;

  // ---- snapping ----
  bool snapEnabled() const { return snapEnabled_; }
  void SetSnapEnabled(bool enabled) { snapEnabled_ = enabled; }
  // As Init was given it; changes last until the next Init.
  float snapSpeedThreshold() const { return params_.snapSpeedThreshold; }
  void SetSnapSpeedThreshold(float speed) { params_.snapSpeedThreshold = speed; }
  // The shown item whose centre is nearest the viewport's centre; -1 when none is shown.
  int currentSnapNearestItemIndex() const { return snapNearest_; }
  // Snaps to that item (clamped to the items) once the list is not dragged, at any speed.
  void SetSnapTargetItemIndex(int index);
  // -1 when none.
  int snapTargetItemIndex() const { return snapTarget_; }
  // Forgets the snap target and stops a snap that is due or under way.
  void ClearSnapData();
  void SetOnSnapNearestChanged(SnapNearestChanged callback) { onSnapNearestChanged_ = callback; }

  // ---- drags ----
  void SetOnBeginDrag(DragAction action) { onBeginDrag_ = action; }
  void SetOnDrag(DragAction action) { onDrag_ = action; }
  void SetOnEndDrag(DragAction action) { onEndDrag_ = action; }
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

  void RemapReferences(const CloneMap& map) override;

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Where the viewport's start edge is, in units from the content's start edge.
  float ScrollPosition() const;
  void SetScrollPosition(float position);
  float MaxScrollPosition() const;
  float ViewLength() const;
  float ContentLength() const;
  // Recomputes the item starts from the sizes and resizes the content to match.
  void Relayout();

  // Recycles what left the view, asks the factory for what entered it and places the shown
  // items; the first shown item keeps its place when sizes before it change.
  void Refresh();
  bool FillView();
  void RecycleOutside(int first, int last);
  void RecycleAll();
  void Recycle(int index);
  void GiveBack(ListItem& item);
  // Measures the item and keeps it; false when the factory gave none.
  bool Build(int index);
  bool Measure(int index, ListItem& item);
  void Place(ListItem& item) const;
  GameObject* FindTemplate(const std::string& name);
  void PrepareContent();

  void StepSnap(float deltaTime);
  void UpdateSnapNearest();
  float SnapPositionOf(int index) const;

  ListArrangement arrangement_ = ListArrangement::TopToBottom;
  float paddingStart_ = 0;
  float paddingEnd_ = 0;
  float itemSpacing_ = 0;
  bool snapEnabled_ = false;
  std::vector<std::string> itemTemplateNames_;
  Ref<ScrollRect> scrollRect_;
  ListViewInitParams defaultParams_;

  bool initialised_ = false;
  ListViewInitParams params_;
  ItemFactory factory_;
  // Per index: its size along the list and the gap after it; measured or estimated.
  std::vector<float> sizes_;
  std::vector<float> gaps_;
  std::vector<float> starts_;
  float estimatedSize_ = 100;
  // Per index: its shown item, an empty handle when not shown.
  std::vector<Ref<ListItem>> shown_;
  std::map<std::string, Ref<GameObject>, std::less<>> templates_;
  std::map<std::string, std::vector<Ref<ListItem>>, std::less<>> pools_;
  // The index the factory is making an item for; -1 outside the factory.
  int building_ = -1;
  // What the factory took during one build; what it did not return goes back to the pools.
  std::vector<Ref<ListItem>> made_;
  bool refreshing_ = false;
  ListenerId contentMovedListener_;

  int snapNearest_ = -1;
  int snapTarget_ = -1;
  // A released list snaps once it is slow enough; a snap under way runs until it arrives.
  bool snapDue_ = false;
  bool snapping_ = false;
  int snappingTo_ = -1;
  SnapNearestChanged onSnapNearestChanged_;
  DragAction onBeginDrag_;
  DragAction onDrag_;
  DragAction onEndDrag_;
};

}  // namespace engine
