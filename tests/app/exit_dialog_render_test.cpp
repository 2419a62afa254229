#include <gtest/gtest.h>

#include "ShippedSceneFixture.h"
#include "config/TextInfoConfig.h"

namespace {

TEST_F(ShippedSceneTest, TheExitDialogOverAToastLooksAsItShould) {
  Toast::Show("今天读完了《小王子》第三章");
  DialogBox::ShowWith(DIALOG_TYPE::EXIT_GAME);
  // Long enough for every show tween; the toast item lives longer.
  StepFrames(50, 0.02);

  ExpectLooksLike("exit_game_over_toast.png");
  EXPECT_TRUE(log.texts(engine::LogType::Exception).empty());
}

}  // namespace
