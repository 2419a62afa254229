#pragma once

// Sections: probes · fixture.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/pointer.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_set.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_prefab_readers.h"
#include "engine/widgets/widget_prefab_readers.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "ui/Content.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "ui/WPanel.h"
#include "ui/WWindow.h"
#include "ui/WindowRoot.h"

// ---- probes -------------------------------------------------------------------------------------

// Writes the calls the window chain makes into its subclass hooks to `calls`, with the object's
// own active flag at Init.
template <class Base>
class Probe : public Base {
 public:
  using Base::m_bStopEventing_;
  using Base::m_MaxShowTimeTweener_;
  using Base::m_OnStartShowTween_;
  using Base::m_Param_;
  using Base::m_Position_;
  using Base::Show;

  void Show() override {
    calls.push_back("Show");
    Base::Show();
  }
  void OnShow() override { calls.push_back("OnShow"); }
  void OnHide() override {
    calls.push_back("OnHide");
    Base::OnHide();
  }

  int initCount = 0;
  int enableCount = 0;
  std::vector<std::string> calls;

 protected:
  void Init() override {
    ++initCount;
    calls.push_back(this->gameObject().activeSelf() ? "Init:active" : "Init:inactive");
    Base::Init();
  }
  void OnEnable() override { ++enableCount; }
};

class ProbePanel : public Probe<WPanel> {
 public:
  std::unique_ptr<engine::Component> Clone() const override {
    return std::make_unique<ProbePanel>(*this);
  }
};

class ProbeContent : public Probe<Content> {
 public:
  void SetContent(const std::vector<std::any>& param) override { filledWith = param.size(); }
  std::unique_ptr<engine::Component> Clone() const override {
    return std::make_unique<ProbeContent>(*this);
  }

  std::size_t filledWith = 0;
};

class ProbeWindow : public Probe<WWindow> {
 public:
  void OnBroadCast(const std::string& param) override { calls.push_back("OnBroadCast:" + param); }
  std::unique_ptr<engine::Component> Clone() const override {
    return std::make_unique<ProbeWindow>(*this);
  }
};

// ---- fixture ------------------------------------------------------------------------------------

// A tween set on `object` with one group of one item ending after `seconds`.
inline engine::TweenSet* TweenOf(engine::GameObject& object, float seconds) {
  auto* set = object.AddComponent<engine::TweenSet>();
  set->AddGroup({false,
                 0,
                 {{{},
                   engine::TweenProperty::LocalScale,
                   {1, 1, 1},
                   {2, 2, 2},
                   engine::Ease::Linear,
                   0,
                   seconds}}});
  return set;
}

// A root canvas over the 750 x 1334 screen, the UI root "UIWindowRoot" filling it with its top
// layer "Top" as its last child, and the event system object tagged "event", all started. The
// templates come from tests/fixtures/ui/Resources; their windows carry a ProbeWindow. The window
// manager is emptied afterwards.
class WindowTest : public EngineTest {
 protected:
  WindowTest() {
    RegisterReaders();
    engine::Resources::SetRoot(std::string(READINGMAP_FIXTURES_DIR) + "/ui/Resources");
    canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    rootObject = Stretched("UIWindowRoot", canvas);
    root = rootObject->AddComponent<WindowRoot>();
    top = Stretched("Top", rootObject);
    root->windowTop = &top->transform();
    eventObject = engine::GameObject::Create("EventSystem");
    eventObject->SetTag("event");
    eventObject->AddComponent<engine::EventSystem>();
    StepFrames(1, 0.02);
  }

  void TearDown() override {
    UIManager& manager = *UIManager::Singleton();
    manager.DestroyWindows();
    engine::Scene::Active().Clear();
    // Everything on the stack is gone now, so this only empties it.
    manager.PopWindow();
    engine::Pointer::Reset();
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    EngineTest::TearDown();
  }

  static void RegisterReaders() {
    engine::RegisterUiPrefabReaders();
    engine::RegisterWidgetPrefabReaders();
    RegisterUIComponentReaders();
    engine::ComponentRegistry::Instance().RegisterComponent<ProbeWindow>(
        "ProbeWindow", [](engine::AuthoredFields& fields) {
          auto window = std::make_unique<ProbeWindow>();
          ReadWindowFields(*window, fields);
          return window;
        });
  }

  // A child of parent filling it.
  static engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* object =
        engine::GameObject::CreateWith<engine::RectTransform>(name, &parent->transform());
    auto& rect = static_cast<engine::RectTransform&>(object->transform());
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return object;
  }

  static ProbeWindow* Probed(WWindow* window) { return dynamic_cast<ProbeWindow*>(window); }

  UIManager& manager = *UIManager::Singleton();
  engine::GameObject* canvas = nullptr;
  engine::GameObject* rootObject = nullptr;
  WindowRoot* root = nullptr;
  engine::GameObject* top = nullptr;
  engine::GameObject* eventObject = nullptr;
};
