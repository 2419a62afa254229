#pragma once

#include <string>
#include <vector>

#include "engine/platform/pointer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"

// A root canvas over the default 750 x 1334 screen at scale 1, so UI units are screen pixels,
// and an event system on an object tagged "event". Boxes are placed from their parent's
// bottom-left corner.
// Members are public so that tables of cases can reach them.
class UiTest : public EngineTest {
 public:
  UiTest() { BuildUi(); }

  void TearDown() override {
    engine::Pointer::Reset();
    EngineTest::TearDown();
  }

  // Starts again from an empty scene with a new canvas and event system.
  void ResetUi() {
    engine::Scene::Active().Clear();
    engine::Pointer::Reset();
    BuildUi();
  }

  // A child of `parent` (the canvas when null) covering x..x+width, y..y+height of the parent.
  engine::GameObject* Box(const std::string& name, engine::GameObject* parent, float x, float y,
                          float width, float height) {
    engine::GameObject* box = engine::GameObject::CreateWith<engine::RectTransform>(
        name, &(parent ? parent : canvas)->transform());
    auto& rect = static_cast<engine::RectTransform&>(box->transform());
    rect.SetAnchors(engine::Vector2::zero(), engine::Vector2::zero());
    rect.SetPivot(engine::Vector2::zero());
    rect.SetSizeDelta({width, height});
    rect.SetAnchoredPosition({x, y});
    return box;
  }

  // A box with an image, a raycast target.
  engine::GameObject* Target(const std::string& name, engine::GameObject* parent, float x, float y,
                             float width, float height) {
    engine::GameObject* box = Box(name, parent, x, y, width, height);
    box->AddComponent<engine::Image>();
    return box;
  }

  // Queues a press and a release at one point, then runs a frame.
  void Tap(float x, float y, engine::PointerButton button = engine::PointerButton::Primary) {
    engine::Pointer::QueueDown(button, x, y);
    engine::Pointer::QueueUp(button, x, y);
    Frame();
  }

  void Frame() { StepFrames(1, 0.02); }

  engine::GameObject* canvas = nullptr;
  engine::GameObject* eventObject = nullptr;

 private:
  void BuildUi() {
    canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    eventObject = engine::GameObject::Create("EventSystem");
    eventObject->SetTag("event");
    eventObject->AddComponent<engine::EventSystem>();
  }
};

// Writes "<object>:<event>" for each pointer event its object receives.
class PointerRecorder : public engine::Cloneable<PointerRecorder, engine::Behaviour>,
                        public engine::PointerEnterHandler,
                        public engine::PointerExitHandler,
                        public engine::PointerDownHandler,
                        public engine::PointerUpHandler,
                        public engine::PointerClickHandler {
 public:
  explicit PointerRecorder(std::vector<std::string>* log) : log_(log) {}

  void OnPointerEnter(engine::PointerEventData&) override { Record("enter"); }
  void OnPointerExit(engine::PointerEventData&) override { Record("exit"); }
  void OnPointerDown(engine::PointerEventData&) override { Record("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Record("up"); }
  void OnPointerClick(engine::PointerEventData& data) override {
    Record(data.button == engine::PointerButton::Primary ? "click" : "click2");
  }

 private:
  void Record(const char* event) { log_->push_back(gameObject().name() + ":" + event); }

  std::vector<std::string>* log_;
};
