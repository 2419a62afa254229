#pragma once

#include <memory>
#include <string>

#include "app/main_scene.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/in_process_host.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/reference_image.h"
#include "ui/DialogBox.h"
#include "ui/Toast.h"

// A host bridge whose activity answers every call with empty text.
inline void InstallSilentHost() {
  auto host = std::make_shared<engine::InProcessHost>();
  auto activity = std::make_shared<engine::HostObject>();
  activity->DefineMethod("receiveFromU3d", [](const std::string&) { return std::string(); });
  host->SetStaticField("cn.tavrone.reader.MainActivity", "m_instance", activity);
  engine::SetHostBridge(host);
}

// The shipped scene and assets, started, with a host that answers every call with empty text.
class ShippedSceneTest : public EngineTest {
 protected:
  ShippedSceneTest() {
    InstallSilentHost();
    LoadMainScene(READINGMAP_ASSETS_DIR);
    StepFrames(2, 0.02);
  }

  void TearDown() override {
    DialogBox::Destory();
    Toast::Destory();
    engine::Scene::Active().Clear();
    engine::SetHostBridge(nullptr);
    EngineTest::TearDown();
  }

  // Draws the canvas over a light ground that stands for the map behind, and compares it with
  // the reference picture `name`.
  static void ExpectLooksLike(const std::string& name) {
    engine::UiRenderer renderer;
    renderer.SetClearColor({0.85f, 0.9f, 0.8f, 1});
    renderer.Render();
    ExpectMatchesReference(renderer, name);
  }

  LogCapture log;
};
