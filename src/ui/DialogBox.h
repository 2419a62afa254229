#pragma once

// Sections: DialogBoxFilter · DialogBox · readers.

#include <any>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/TextType.h"
#include "engine/resources/authored_fields.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "ui/DialogBoxData.h"
#include "ui/WWindow.h"

// ---- DialogBoxFilter ----------------------------------------------------------------------------

// Lets the next dialog of one type through, then drops its repeats until reset.
class DialogBoxFilter {
 public:
  explicit DialogBoxFilter(DIALOG_TYPE dialogType) : dialogType(dialogType) {}

  std::int32_t id() const { return static_cast<std::int32_t>(dialogType); }

  DIALOG_TYPE dialogType;
  // True while the next dialog of the type may still show.
  bool first = true;
};

// ---- DialogBox ----------------------------------------------------------------------------------

// The one modal question window: a title, a body and up to three buttons. One dialog is on
// screen at a time; later requests wait first in, first out. When a dialog's hide ends, its
// callback learns which button closed it, then the next waiting dialog opens without the window
// going away. It lives under the window root's top layer, outside the window manager's list and
// back stack, from first use until Destory; the queue, the dialog on screen and the filters go
// with it, and no callback runs then. Main thread only.
class DialogBox : public WWindow {
 public:
  // Up to four texts: title, body, confirm label, cancel label.
  using Texts = std::vector<std::optional<std::string>>;
  using Values = std::vector<std::any>;

  DialogBox() = default;
  // Authored state only.
  DialogBox(const DialogBox& other);

  // `type` is the union of the DIALOG_BOTTON_TYPE flags of the buttons to show.
  static void Show(DIALOG_BOTTON_TYPE type, const Texts& text);
  static void Show(std::int32_t type, const Texts& text);
  static void Show(DIALOG_BOTTON_TYPE type, DialogBoxCallback callback, const Texts& text);
  static void Show(std::int32_t type, DialogBoxCallback callback, const Texts& text);
  // The dialog table's template of dialogType, formatted with values.
  static void ShowWith(DIALOG_TYPE dialogType, const Values& values = {});
  static void ShowWith(std::int32_t dialogType, const Values& values = {});
  static void ShowWith(DIALOG_TYPE dialogType, DialogBoxCallback callback,
                       const Values& values = {});
  static void ShowWith(std::int32_t dialogType, DialogBoxCallback callback,
                       const Values& values = {});

  // Creates the instance when there is none or its object was destroyed. Throws
  // engine::NullReferenceException when the window's resource gives no DialogBox.
  static DialogBox* Singleton();
  static void Destory();

  using WWindow::Show;
  // Drops a filtered repeat; queues the dialog while another is on screen; opens it otherwise.
  void Show(DialogBoxData messageBox);

  // Bound to the buttons: close the dialog reporting that button.
  void OnConfirm();
  void OnCancel();
  void OnClose();
  // Any other hiding (back, a tap on the background) reports CLOSE.
  void Hide() override;
  // Reports to the closed dialog's callback, then opens the next waiting one, or ends the hide.
  void OnHide() override;

  // At most one filter per type: false, changing nothing, when the type has one.
  bool AppendFilter(DIALOG_TYPE dialogType);
  bool RemoveFilter(DIALOG_TYPE dialogType);
  void RemoveFilters();
  // Lets the type's next dialog through again; false when the type has no filter.
  bool ResetFilter(DIALOG_TYPE dialogType);

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Waiting dialogs, oldest first.
  std::deque<DialogBoxData> dialogDatas;
  // The dialog on screen; absent when none.
  std::optional<DialogBoxData> dialogData;

  // Authored; the buttons' presses are bound to OnConfirm, OnCancel and OnClose.
  engine::Ref<engine::Text> labelTitle;
  engine::Ref<engine::Text> labelText;
  engine::Ref<engine::GameObject> confirm;
  engine::Ref<engine::GameObject> cancel;
  engine::Ref<engine::GameObject> close;

  // The first texts inside confirm and cancel, found on the first opening.
  engine::Ref<engine::Text> mTextConfirm;
  engine::Ref<engine::Text> mTextCancel;
  // The button that ends the current closing.
  DIALOG_BOTTON_TYPE mCurrentButtonType = DIALOG_BOTTON_TYPE::CLOSE;
  std::vector<DialogBoxFilter> mFilters;

 private:
  void CloseWith(DIALOG_BOTTON_TYPE buttonType);
  void Opend(DialogBoxData message);
  void ShowButtons(std::int32_t type);
  void ReportClosing();
  DialogBoxFilter* FindFilter(std::int32_t id);

  bool m_LabelsFound_ = false;
  inline static engine::Ref<DialogBox> mInstance;
};

// ---- readers ------------------------------------------------------------------------------------

// The authored fields of the dialog box: those of WWindow, and labelTitle, labelText (paths to
// objects with a Text), confirm, cancel and close (object paths).
void ReadDialogBoxFields(DialogBox& dialogBox, engine::AuthoredFields& fields);
// Registers "DialogBox" with the engine's ComponentRegistry and its actions DialogBox.OnConfirm,
// DialogBox.OnCancel and DialogBox.OnClose with the ActionRegistry. Call at start-up with the
// other UI readers.
void RegisterDialogBoxReader();
