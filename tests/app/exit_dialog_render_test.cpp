#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_scene.h"
#include "config/TextInfoConfig.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/in_process_host.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/reference_image.h"
#include "ui/DialogBox.h"
#include "ui/Toast.h"

namespace {

// The shipped scene and assets, started, with a host that answers every call with empty text.
class ShippedSceneTest : public EngineTest {
 protected:
  ShippedSceneTest() {
    auto host = std::make_shared<engine::InProcessHost>();
    auto activity = std::make_shared<engine::HostObject>();
    activity->DefineMethod("receiveFromU3d", [](const std::string&) { return std::string(); });
    host->SetStaticField("cn.tavrone.reader.MainActivity", "m_instance", activity);
    engine::SetHostBridge(host);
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

  LogCapture log;
};

TEST_F(ShippedSceneTest, TheExitDialogOverAToastLooksAsItShould) {
  Toast::Show("今天读完了《小王子》第三章");
  DialogBox::ShowWith(DIALOG_TYPE::EXIT_GAME);
  // Long enough for every show tween; the toast item lives longer.
  StepFrames(50, 0.02);

  engine::UiRenderer renderer;
  // Stands for the map behind, so the dialog's shade shows.
  renderer.SetClearColor({0.85f, 0.9f, 0.8f, 1});
  renderer.Render();
  ExpectMatchesReference(renderer, "exit_game_over_toast.png");
  EXPECT_TRUE(log.texts(engine::LogType::Exception).empty());
}

}  // namespace
