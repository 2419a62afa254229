#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MulticastEvent.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_handlers.h"
#include "ui/WPanel.h"

enum class DestroyCondition : std::int32_t {
  // Keep the window after hiding.
  Dont = 0,
  // Destroy it when its hide ends.
  Immediate = 1,
};

// A full window of the window manager: a place on the back stack, an optional destruction at the
// end of its hide, broadcasts from its Show until its Hide, and going back on a click on its own
// background. The window manager's registry holds it from its creation until it is destroyed;
// destroyed by any means, it leaves the registry and the broadcast.
class WWindow : public WPanel, public engine::PointerClickHandler {
 public:
  WWindow() = default;
  // Authored state only.
  WWindow(const WWindow& other);

  using WPanel::Show;
  // Subscribes to the broadcast (once more per call), then shows.
  void Show() override;
  // Takes out the latest subscription, then hides; an Immediate window is destroyed at the end.
  void Hide() override;
  void OnHide() override;
  // Hides; a window on the back stack also pops it, which shows the window beneath.
  void ToBack() override;
  virtual void OnBroadCast(const std::string& param);
  // Goes back when m_ClickToBack is set and the pointer was over the window's own object, not
  // over one of its children.
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::unique_ptr<engine::Component> Clone() const override;

  // Authored.
  bool m_NeedBack = false;
  DestroyCondition m_DestroyCondition = DestroyCondition::Dont;
  // A sound name kept with the window; nothing plays it.
  std::string m_strAudio;
  bool m_ClickToBack = false;

 protected:
  void OnDestroy() override;

  bool m_ImmediateDestroy_ = false;

 private:
  using Subscription = MulticastEvent<const std::string&>::Subscription;

  void DestroySelf();
  void Unsubscribe();

  // One per Show not yet matched by a Hide, oldest first.
  std::vector<Subscription> m_BroadCastSubscriptions_;
};
