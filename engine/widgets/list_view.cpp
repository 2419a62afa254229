/*
 * Fills a scroll rect with just the items near its viewport. Init sizes the content from an
 * estimated item length; from then on Refresh turns the scroll position into a range of indices,
 * pools what fell outside, has the factory build what is missing and corrects the layout with the
 * measured sizes. Positions are distances from the content's start edge, and the axis helpers turn
 * them into UI coordinates, so all four arrangements share one path. The per-index vectors must
 * stay the same length. Each frame steps the snap first, then refreshes, then looks for the
 * nearest item.
 */
#include "engine/widgets/list_view.h"

// Sections: axis helpers · ListItem · settings and init · items · layout · snapping · drags and
// hooks.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/log.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/guarded.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/scroll_rect.h"

namespace engine {
namespace {

// A snap covers this share of the remaining distance per second, never slower than the floor.
constexpr float kSnapRate = 10;
constexpr float kSnapMinSpeed = 200;
// In UI units. Differences up to this count as none, so rounding does not set off new layouts or
// endless corrections.
constexpr float kPositionTolerance = 0.01f;
// Passes of one refresh: sizes measured in a pass may bring further items into view.
constexpr int kRefreshPasses = 4;

// ---- axis helpers -------------------------------------------------------------------------------

int AxisOf(ListArrangement arrangement) {
  bool vertical =
      arrangement == ListArrangement::TopToBottom || arrangement == ListArrangement::BottomToTop;
  return vertical ? 1 : 0;
}

// The normalised coordinate, along the axis, of the edge the first item sits at.
float StartEdgeOf(ListArrangement arrangement) {
  bool atMax =
      arrangement == ListArrangement::TopToBottom || arrangement == ListArrangement::RightToLeft;
  return atMax ? 1.0f : 0.0f;
}

// +1 when later items lie towards larger coordinates along the axis.
float GrowthOf(ListArrangement arrangement) {
  // Edge 1 gives 1 - 2 = -1, so a top-to-bottom list grows towards smaller y; edge 0 gives +1.
  return 1 - 2 * StartEdgeOf(arrangement);
}

// Anchors and pivot at the start edge along the axis; the other axis stays as authored.
void HangFromStartEdge(RectTransform& rect, ListArrangement arrangement) {
  int axis = AxisOf(arrangement);
  float edge = StartEdgeOf(arrangement);
  Vector2 anchorMin = rect.anchorMin();
  Vector2 anchorMax = rect.anchorMax();
  Vector2 pivot = rect.pivot();
  // With both anchors and the pivot on one edge, an item's anchored position is its plain distance
  // from that edge and sizeDelta is the full length; Place and Relayout depend on both.
  Along(anchorMin, axis) = edge;
  Along(anchorMax, axis) = edge;
  Along(pivot, axis) = edge;
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetPivot(pivot);
}

float LengthAlong(const RectTransform& rect, int axis) {
  return Along(rect.rect().size(), axis);
}

}  // namespace

// ---- ListItem -----------------------------------------------------------------------------------

std::unique_ptr<Component> ListItem::Clone() const {
  auto copy = std::make_unique<ListItem>();
  copy->templateName_ = templateName_;
  return copy;
}

// ---- settings and init --------------------------------------------------------------------------

ListView::ListView(const ListView& other)
    : Cloneable<ListView, Behaviour>(other),
      BeginDragHandler(other),
      DragHandler(other),
      EndDragHandler(other),
      arrangement_(other.arrangement_),
      paddingStart_(other.paddingStart_),
      paddingEnd_(other.paddingEnd_),
      itemSpacing_(other.itemSpacing_),
      snapEnabled_(other.snapEnabled_),
      itemTemplateNames_(other.itemTemplateNames_),
      scrollRect_(other.scrollRect_),
      defaultParams_(other.defaultParams_) {}

bool ListView::vertical() const {
  return AxisOf(arrangement_) == 1;
}

ScrollRect* ListView::scrollRect() const {
  if (scrollRect_ != Ref<ScrollRect>()) return scrollRect_.get();
  return gameObject().GetComponent<ScrollRect>();
}

void ListView::Init(int itemCount, ItemFactory factory, const ListViewInitParams& params) {
  if (initialised_) return ReportMisuse("ListView::Init: the list is already initialised");
  ScrollRect* scroll = scrollRect();
  if (!scroll || !content()) {
    return ReportMisuse("ListView::Init: '" + gameObject().name() + "' has no scroll content");
  }
  // Set before the work below, because SetListItemCount and Refresh refuse to run without it.
  initialised_ = true;
  params_ = params;
  factory_ = std::move(factory);
  // Sizes not measured yet count as the first template's.
  for (const std::string& name : itemTemplateNames_) {
    GameObject* found = FindTemplate(name);
    if (!found) {
      PlatformLog::Write(LogType::Warning,
                         "ListView '" + gameObject().name() + "': no item template '" + name + "'");
      continue;
    }
    float length =
        LengthAlong(static_cast<RectTransform&>(found->transform()), AxisOf(arrangement_));
    // A template without length is passed over: an estimate of 0 would stack the unmeasured items
    // at nearly the same start and bring far too many into view. If none has a length, the default
    // estimate stays.
    if (length > 0) {
      estimatedSize_ = length;
      break;
    }
  }
  // Must come before the first Relayout, which writes the content's length as a sizeDelta.
  PrepareContent();
  // The listener holds a handle instead of this, so a call that comes after the list is gone finds
  // nullptr.
  Ref<ListView> self(this);
  contentMovedListener_ = scroll->onValueChanged()->AddListener([self](Vector2) {
    if (ListView* list = self.get()) list->Refresh();
  });
  SetListItemCount(itemCount, true);
}

void ListView::PrepareContent() {
  ScrollRect& scroll = *scrollRect();
  scroll.SetHorizontal(!vertical());
  scroll.SetVertical(vertical());
  scroll.StopMovement();
  HangFromStartEdge(*content(), arrangement_);
}

// ---- items --------------------------------------------------------------------------------------

ListItem* ListView::NewListViewItem(std::string_view templateName) {
  GameObject* found = FindTemplate(std::string(templateName));
  if (!found || !content()) {
    PlatformLog::Write(LogType::Warning, "ListView '" + gameObject().name() +
                                             "': no item template '" + std::string(templateName) +
                                             "'");
    return nullptr;
  }
  std::vector<Ref<ListItem>>& pool = pools_[std::string(templateName)];
  ListItem* item = nullptr;
  // Pooled handles whose item has been destroyed are dropped until a live one turns up.
  while (!item && !pool.empty()) {
    item = pool.back().get();
    pool.pop_back();
  }
  if (!item) {
    GameObject* copy = Instantiate(*found, content());
    copy->SetName(found->name());
    item = copy->GetComponent<ListItem>();
    if (!item) item = copy->AddComponent<ListItem>();
    // GiveBack files the item under this name, so it has to be the key its pool was looked up by.
    item->templateName_ = std::string(templateName);
    item->list_ = this;
    HangFromStartEdge(item->rectTransform(), arrangement_);
  }
  // Build sets building_ around the factory call, so the factory can already read the item's
  // index.
  item->index_ = building_;
  // Reset on reuse too, or the item would bring along a gap set for another index.
  item->padding_ = itemSpacing_;
  Ref<ListItem> handle(item);
  made_.push_back(handle);
  item->gameObject().SetActive(true);
  // Read through the handle, so an item destroyed during activation comes back as nullptr.
  return handle.get();
}

GameObject* ListView::FindTemplate(const std::string& name) {
  auto known = templates_.find(name);
  if (known != templates_.end() && known->second) return known->second.get();
  Transform* found = transform().Find(name);
  // The static casts to RectTransform in Init and ListItem rely on this check.
  if (!found || !dynamic_cast<RectTransform*>(found)) return nullptr;
  // Finding a template also hides it, so it does not appear beside its own copies. A cached one
  // skips this step.
  found->gameObject().SetActive(false);
  templates_[name] = &found->gameObject();
  return &found->gameObject();
}

void ListView::SetListItemCount(int count, bool resetPos) {
  if (!initialised_) return ReportMisuse("ListView::SetListItemCount before Init");
  count = std::max(0, count);
  // Must precede the resizes: itemCount() is the length of sizes_, and shrinking shown_ first
  // would lose active items without pooling them.
  RecycleAll();
  // Indices that remain keep their measured sizes; new ones start from Init's estimate.
  sizes_.resize(static_cast<std::size_t>(count), estimatedSize_);
  gaps_.resize(static_cast<std::size_t>(count), itemSpacing_);
  shown_.resize(static_cast<std::size_t>(count));
  Relayout();
  // A snap may not point past the end, since SnapPositionOf indexes the vectors unchecked. Going
  // from 10 items to 5 forgets target 7 but keeps target 3.
  if (snapTarget_ >= count) snapTarget_ = -1;
  if (snappingTo_ >= count) snapping_ = false;
  if (resetPos) {
    scrollRect()->StopMovement();
    SetScrollPosition(0);
  }
  Refresh();
  UpdateSnapNearest();
}

void ListView::MovePanelToItemIndex(int index, float offset) {
  if (!initialised_ || itemCount() == 0) return;
  index = std::clamp(index, 0, itemCount() - 1);
  offset = std::max(0.0f, offset);
  scrollRect()->StopMovement();
  // Otherwise a snap under way or due would pull the list off the requested place.
  snapping_ = false;
  snapDue_ = false;
  // Each pass measures the items it brings into view, which may move the item's start.
  for (int pass = 0; pass < kRefreshPasses; ++pass) {
    float target =
        std::clamp(starts_[static_cast<std::size_t>(index)] - offset, 0.0f, MaxScrollPosition());
    // The first pass always scrolls and refreshes, since the sizes may still be estimates. With no
    // padding, gaps or offset and an estimate of 100, item 5 starts at 500; if item 4 then
    // measures 140, the start becomes 540 and the second pass goes there.
    if (pass > 0 && std::fabs(ScrollPosition() - target) <= kPositionTolerance) break;
    SetScrollPosition(target);
    Refresh();
  }
  UpdateSnapNearest();
}

void ListView::RefreshAllShownItems() {
  if (!initialised_) return;
  // Empty slots make FillView build every index in range again. They also leave Refresh no anchor
  // item, so it is the scroll position that is kept.
  RecycleAll();
  Refresh();
  UpdateSnapNearest();
}

ListItem* ListView::GetShownItemByIndex(int index) const {
  if (index < 0 || index >= itemCount()) return nullptr;
  return shown_[static_cast<std::size_t>(index)].get();
}

std::vector<ListItem*> ListView::shownItems() const {
  std::vector<ListItem*> items;
  for (const Ref<ListItem>& shown : shown_) {
    if (ListItem* item = shown.get()) items.push_back(item);
  }
  return items;
}

void ListView::RecycleAll() {
  for (int i = 0; i < itemCount(); ++i) Recycle(i);
}

void ListView::RecycleOutside(int first, int last) {
  for (int i = 0; i < itemCount(); ++i) {
    if (i < first || i > last) Recycle(i);
  }
}

void ListView::Recycle(int index) {
  Ref<ListItem>& slot = shown_[static_cast<std::size_t>(index)];
  ListItem* item = slot.get();
  // The slot is emptied before the item is deactivated, so code run by the deactivation no longer
  // finds it among the shown items.
  slot.Reset();
  if (!item) return;
  GiveBack(*item);
}

void ListView::GiveBack(ListItem& item) {
  item.index_ = -1;
  pools_[item.templateName_].emplace_back(&item);
  item.gameObject().SetActive(false);
}

bool ListView::Build(int index) {
  building_ = index;
  made_.clear();
  // Stays nullptr when the factory does not get as far as returning an item, which then counts as
  // giving none.
  ListItem* item = nullptr;
  Guarded([&] { item = factory_ ? factory_(*this, index) : nullptr; });
  building_ = -1;
  Ref<ListItem> handle(item);
  // Items the factory took but did not return would otherwise stay active without belonging to an
  // index.
  for (const Ref<ListItem>& unused : made_) {
    if (unused != handle && unused) GiveBack(*unused);
  }
  made_.clear();
  // The slot stays empty and the size unchanged, so the next refresh that covers this index asks
  // the factory again.
  if (!handle) return false;
  // An item from elsewhere lacks this list's template name and anchoring, so it could be neither
  // pooled nor placed properly.
  if (item->list_.get() != this) {
    ReportMisuse("ListView: the factory gave an item that is not from NewListViewItem");
    return false;
  }
  item->index_ = index;
  shown_[static_cast<std::size_t>(index)] = handle;
  Measure(index, *item);
  // Reported as a change even when the estimate was right; Refresh then makes another pass, if it
  // has one left.
  return true;
}

bool ListView::Measure(int index, ListItem& item) {
  auto at = static_cast<std::size_t>(index);
  float size = LengthAlong(item.rectTransform(), AxisOf(arrangement_));
  float gap = item.padding();
  if (std::fabs(size - sizes_[at]) <= kPositionTolerance &&
      std::fabs(gap - gaps_[at]) <= kPositionTolerance) {
    return false;
  }
  sizes_[at] = size;
  gaps_[at] = gap;
  // Done at once, because FillView's loop tests the next item's start right after this.
  Relayout();
  return true;
}

// ---- layout -------------------------------------------------------------------------------------

RectTransform* ListView::content() const {
  ScrollRect* scroll = scrollRect();
  return scroll ? scroll->content().get() : nullptr;
}

RectTransform* ListView::viewport() const {
  ScrollRect* scroll = scrollRect();
  if (!scroll) return nullptr;
  if (scroll->viewport() != Ref<RectTransform>()) return scroll->viewport().get();
  // Without a viewport of its own, the scroll rect's rectangle serves as one.
  return dynamic_cast<RectTransform*>(&scroll->transform());
}

Vector2 ListView::contentAnchoredPosition() const {
  RectTransform* rect = content();
  return rect ? rect->anchoredPosition() : Vector2::zero();
}

RectTransform::Corners ListView::ItemCornersInViewport(const ListItem& item) const {
  RectTransform* view = viewport();
  return view ? item.rectTransform().GetCornersIn(*view) : item.rectTransform().GetWorldCorners();
}

float ListView::ViewLength() const {
  return LengthAlong(*viewport(), AxisOf(arrangement_));
}

// Compares the start edges of view and content in the viewport's space. Top to bottom, a view top
// at y 0 and a content top at 120 give -1 * (0 - 120) = 120; left to right, a content edge at x
// -120 gives 120 as well.
float ListView::ScrollPosition() const {
  int axis = AxisOf(arrangement_);
  bool atMax = StartEdgeOf(arrangement_) == 1;
  RectTransform& view = *viewport();
  Rect viewRect = view.rect();
  float viewStart = Along(atMax ? viewRect.max() : viewRect.min(), axis);
  float low = std::numeric_limits<float>::max();
  float high = std::numeric_limits<float>::lowest();
  for (const Vector3& corner : content()->GetCornersIn(view)) {
    low = std::min(low, Along(corner, axis));
    high = std::max(high, Along(corner, axis));
  }
  return GrowthOf(arrangement_) * (viewStart - (atMax ? high : low));
}

void ListView::SetScrollPosition(float position) {
  float shift = position - ScrollPosition();
  if (std::fabs(shift) <= kPositionTolerance / 10) return;
  RectTransform& rect = *content();
  Vector2 anchored = rect.anchoredPosition();
  // The content moves against the scroll: scrolling 30 further in a top-to-bottom list subtracts
  // -1 * 30, which raises the content by 30.
  Along(anchored, AxisOf(arrangement_)) -= GrowthOf(arrangement_) * shift;
  rect.SetAnchoredPosition(anchored);
}

float ListView::MaxScrollPosition() const {
  // Content shorter than the view gives 0, which also keeps the bounds of the callers' clamps in
  // order.
  return std::max(0.0f, ContentLength() - ViewLength());
}

float ListView::ContentLength() const {
  if (sizes_.empty()) return paddingStart_ + paddingEnd_;
  // The gap after the last item is left out. Two items of 100 with gap 10 and padding 5 at both
  // ends start at 5 and 115, and the length is 115 + 100 + 5 = 220. Relayout has to fill starts_
  // before this is read.
  return starts_.back() + sizes_.back() + paddingEnd_;
}

void ListView::Relayout() {
  starts_.resize(sizes_.size());
  float at = paddingStart_;
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    starts_[i] = at;
    at += sizes_[i] + gaps_[i];
  }
  RectTransform& rect = *content();
  Vector2 sizeDelta = rect.sizeDelta();
  Along(sizeDelta, AxisOf(arrangement_)) = ContentLength();
  if (!(sizeDelta == rect.sizeDelta())) rect.SetSizeDelta(sizeDelta);
}

void ListView::Refresh() {
  // Moving or resizing the content can fire the scroll listener, which calls back in here;
  // refreshing_ stops that nested run from changing the slots in mid-pass.
  if (!initialised_ || refreshing_ || !content() || !viewport()) return;
  refreshing_ = true;
  // Walked without a copy: this runs every frame.
  int anchor = -1;
  for (const Ref<ListItem>& shown : shown_) {
    if (ListItem* item = shown.get()) {
      anchor = item->index();
      break;
    }
  }
  // The anchor is the first shown item, and its start is noted before any measuring. If an item
  // ahead of it turns out to be 140 long instead of 100, the anchor's start goes from 500 to 540
  // and the scroll position follows by 40, so the anchor does not jump on screen.
  float anchorStart = anchor >= 0 ? starts_[static_cast<std::size_t>(anchor)] : 0;
  for (int pass = 0; pass < kRefreshPasses; ++pass) {
    bool resized = FillView();
    if (anchor >= 0 && GetShownItemByIndex(anchor)) {
      float moved = starts_[static_cast<std::size_t>(anchor)] - anchorStart;
      if (std::fabs(moved) > kPositionTolerance) {
        SetScrollPosition(ScrollPosition() + moved);
        // The next pass then corrects only what moves after this one.
        anchorStart += moved;
        // The scroll position has changed, so the range needs filling again even if no size did.
        continue;
      }
    }
    if (!resized) break;
  }
  // Placed last, because any pass may still shift the starts.
  for (const Ref<ListItem>& shown : shown_) {
    if (ListItem* item = shown.get()) Place(*item);
  }
  refreshing_ = false;
}

bool ListView::FillView() {
  float scroll = ScrollPosition();
  // At scroll 250 with a view of 300, a margin of 50 and items of 100 without gaps, the range is
  // 200 to 600. Items 0 and 1 end by 200 and are skipped, item 6 starts at 600, so 2 to 5 stay.
  float low = scroll - params_.recycleMargin;
  float high = scroll + ViewLength() + params_.recycleMargin;
  int count = itemCount();
  int first = 0;
  while (first < count && starts_[first] + sizes_[first] <= low) ++first;
  int last = first;
  while (last < count && starts_[last] < high) ++last;
  // Recycling first lets the builds below reuse the items that just left the view.
  RecycleOutside(first, last - 1);
  bool resized = false;
  int index = first;
  // The start is tested anew for each index, since a measured size moves all later items.
  for (; index < count && starts_[static_cast<std::size_t>(index)] < high; ++index) {
    ListItem* item = GetShownItemByIndex(index);
    resized |= item ? Measure(index, *item) : Build(index);
  }
  // Items that grew may have pushed later ones out of range.
  RecycleOutside(first, index - 1);
  return resized;
}

void ListView::Place(ListItem& item) const {
  RectTransform& rect = item.rectTransform();
  Vector2 anchored = rect.anchoredPosition();
  Along(anchored, AxisOf(arrangement_)) =
      GrowthOf(arrangement_) * starts_[static_cast<std::size_t>(item.index())];
  if (!(anchored == rect.anchoredPosition())) rect.SetAnchoredPosition(anchored);
}

// ---- snapping -----------------------------------------------------------------------------------

void ListView::SetSnapTargetItemIndex(int index) {
  if (itemCount() == 0) return;
  snapTarget_ = std::clamp(index, 0, itemCount() - 1);
  // Makes StepSnap choose again, so a new target replaces a snap already under way.
  snapping_ = false;
}

void ListView::ClearSnapData() {
  snapTarget_ = -1;
  snapDue_ = false;
  snapping_ = false;
}

float ListView::SnapPositionOf(int index) const {
  auto at = static_cast<std::size_t>(index);
  // The scroll position that centres the item: start 200, size 100 and a view of 300 give 250 -
  // 150 = 100. Near the ends it can fall outside the scroll range, so StepSnap clamps it.
  return starts_[at] + sizes_[at] / 2 - ViewLength() / 2;
}

void ListView::StepSnap(float deltaTime) {
  ScrollRect* scroll = scrollRect();
  if (!snapEnabled_ || itemCount() == 0 || !scroll || scroll->dragging()) return;
  if (!snapping_) {
    float speed = std::fabs(Along(scroll->velocity(), AxisOf(arrangement_)));
    // A requested target goes first and at any speed; a released list waits until it has slowed
    // down.
    if (snapTarget_ >= 0) {
      snappingTo_ = snapTarget_;
    } else if (snapDue_ && speed < params_.snapSpeedThreshold && snapNearest_ >= 0) {
      snappingTo_ = snapNearest_;
    } else {
      return;
    }
    snapping_ = true;
    snapDue_ = false;
  }
  // Repeated on each step so that leftover scroll velocity does not work against the snap.
  scroll->StopMovement();
  float target = std::clamp(SnapPositionOf(snappingTo_), 0.0f, MaxScrollPosition());
  float position = ScrollPosition();
  float distance = std::fabs(target - position);
  // With a frame of 0.02 s, a distance of 300 moves 300 * 10 * 0.02 = 60, while a distance of 10
  // falls to the floor speed and moves 200 * 0.02 = 4. The cap at the distance keeps a long frame
  // from overshooting.
  float step = std::min(distance, std::max(distance * kSnapRate, kSnapMinSpeed) * deltaTime);
  bool arrived = distance - step <= kPositionTolerance;
  SetScrollPosition(arrived ? target : position + std::copysign(step, target - position));
  if (!arrived) return;
  snapping_ = false;
  // A reached target is used up; kept, it would start the same snap again next frame.
  if (snapTarget_ == snappingTo_) snapTarget_ = -1;
}

void ListView::UpdateSnapNearest() {
  if (!initialised_) return;
  float centre = ScrollPosition() + ViewLength() / 2;
  int nearest = -1;
  float best = std::numeric_limits<float>::max();
  for (const Ref<ListItem>& shown : shown_) {
    ListItem* item = shown.get();
    if (!item) continue;
    auto at = static_cast<std::size_t>(item->index());
    float distance = std::fabs(starts_[at] + sizes_[at] / 2 - centre);
    // On a tie the lower index wins.
    if (distance < best) {
      best = distance;
      nearest = item->index();
    }
  }
  if (nearest == snapNearest_) return;
  // Stored before the callback, so a callback that scrolls the list does not set off the same
  // notice again.
  snapNearest_ = nearest;
  ListItem* item = GetShownItemByIndex(nearest);
  if (item && onSnapNearestChanged_) {
    // Called through a copy, because the callback may replace itself while it runs. The drag
    // actions do the same.
    SnapNearestChanged callback = onSnapNearestChanged_;
    callback(*this, *item);
  }
}

// ---- drags and hooks ----------------------------------------------------------------------------

void ListView::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Primary) return;
  ClearSnapData();
  if (DragAction action = onBeginDrag_) action();
}

void ListView::OnDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Primary) return;
  if (DragAction action = onDrag_) action();
}

void ListView::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Primary) return;
  // StepSnap starts the snap later, once the list is slow enough. Raised before the action, which
  // can still call it off with ClearSnapData.
  snapDue_ = true;
  if (DragAction action = onEndDrag_) action();
}

void ListView::RemapReferences(const CloneMap& map) {
  scrollRect_ = map.Remap(scrollRect_);
}

void ListView::LateUpdate() {
  if (!initialised_) return;
  // The snap moves the content first, so the refresh fills the view at its new position and the
  // nearest item is chosen from current sizes.
  StepSnap(Time::unscaledDeltaTime());
  Refresh();
  UpdateSnapNearest();
}

void ListView::OnDestroy() {
  ScrollRect* scroll = scrollRect();
  if (scroll && contentMovedListener_)
    scroll->onValueChanged()->RemoveListener(contentMovedListener_);
}

}  // namespace engine
