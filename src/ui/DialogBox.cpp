/*
 * Shows one dialog at a time through a single shared instance and queues the others. The static
 * calls pack their arguments into a DialogBoxData, and the instance drops it by filter, queues it,
 * or opens it with Opend. Each button goes through CloseWith, which stores the button and starts
 * the base hide; OnHide then reports to the callback and opens the next dialog. dialogData marks
 * the box as busy from Opend until OnHide finds the queue empty.
 */
#include "ui/DialogBox.h"

// Sections: static calls · instance · readers.

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/platform/exceptions.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/action_registry.h"
#include "log/LogManager.h"
#include "resources/RPrefab.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"

namespace {

// The type is a set of bits, so one dialog can ask for several buttons by combining their flags.
bool HasFlag(std::int32_t type, DIALOG_BOTTON_TYPE flag) {
  return (type & static_cast<std::int32_t>(flag)) != 0;
}

void SetShown(const engine::Ref<engine::GameObject>& button, bool shown) {
  if (engine::GameObject* live = button.get()) live->SetActive(shown);
}

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* live = label.get()) live->SetText(text);
}

engine::Text* FirstTextIn(const engine::Ref<engine::GameObject>& button) {
  engine::GameObject* live = button.get();
  return live ? live->GetComponentInChildren<engine::Text>(true) : nullptr;
}

}  // namespace

// ---- static calls -------------------------------------------------------------------------------

DialogBox::DialogBox(const DialogBox& other)
    : WWindow(other),
      labelTitle(other.labelTitle),
      labelText(other.labelText),
      confirm(other.confirm),
      cancel(other.cancel),
      close(other.close) {}

void DialogBox::Show(DIALOG_BOTTON_TYPE type, const Texts& text) {
  Show(type, nullptr, text);
}

void DialogBox::Show(std::int32_t type, const Texts& text) {
  Show(type, nullptr, text);
}

void DialogBox::Show(DIALOG_BOTTON_TYPE type, DialogBoxCallback callback, const Texts& text) {
  Show(static_cast<std::int32_t>(type), std::move(callback), text);
}

// The other Show overloads end here. A null callback is allowed: ReportClosing skips it.
void DialogBox::Show(std::int32_t type, DialogBoxCallback callback, const Texts& text) {
  DialogBoxData messageBox(type, text);
  messageBox.Callback = std::move(callback);
  Singleton()->Show(std::move(messageBox));
}

void DialogBox::ShowWith(DIALOG_TYPE dialogType, const Values& values) {
  ShowWith(dialogType, nullptr, values);
}

void DialogBox::ShowWith(std::int32_t dialogType, const Values& values) {
  ShowWith(dialogType, nullptr, values);
}

void DialogBox::ShowWith(DIALOG_TYPE dialogType, DialogBoxCallback callback, const Values& values) {
  ShowWith(static_cast<std::int32_t>(dialogType), std::move(callback), values);
}

// Here InitWith fills the dialog from its type and values, where Show takes the buttons and texts
// directly.
void DialogBox::ShowWith(std::int32_t dialogType, DialogBoxCallback callback,
                         const Values& values) {
  DialogBoxData messageBox;
  messageBox.InitWith(dialogType, values);
  messageBox.Callback = std::move(callback);
  Singleton()->Show(std::move(messageBox));
}

DialogBox* DialogBox::Singleton() {
  if (mInstance) return mInstance.get();
  const std::string path = "Prefabs/UI/Common/DialogBox";
  auto* dialogBox = dynamic_cast<DialogBox*>(UIManager::Singleton()->AddWindow(path, false));
  // The cast also gives null when the prefab's window is of another class, so both cases end in
  // this exception.
  if (!dialogBox) throw engine::NullReferenceException("DialogBox is not found! path=" + path);
  mInstance = dialogBox;
  WindowRoot* root = WindowRoot::s_Current;
  if (engine::Transform* top = root ? root->windowTop.get() : nullptr)
    dialogBox->cachedTransform().SetParent(top, false);
  dialogBox->cachedGameObject().SetName("DialogBox");
  return dialogBox;
}

void DialogBox::Destory() {
  if (DialogBox* dialogBox = mInstance.get())
    RPrefab::Singleton()->Destroy(&dialogBox->cachedGameObject());
  // With the reference empty, the next Singleton call loads a new box.
  mInstance.Reset();
}

// ---- instance -----------------------------------------------------------------------------------

void DialogBox::Show(DialogBoxData messageBox) {
  // A filter lets one dialog of its type through and drops the rest until ResetFilter: of three
  // shows in a row, the first passes and two vanish without their callbacks being called. The test
  // comes before the queue, so a dialog that only gets queued uses up the pass too.
  if (DialogBoxFilter* filter = FindFilter(messageBox.m_iId)) {
    if (!filter->first) return;
    filter->first = false;
  }
  // Tests the data and not the visibility, so a dialog raised while the box is still closing waits
  // its turn.
  if (dialogData) {
    dialogDatas.push_back(std::move(messageBox));
    return;
  }
  Opend(std::move(messageBox));
}

void DialogBox::OnConfirm() {
  CloseWith(DIALOG_BOTTON_TYPE::CONFIRM);
}

void DialogBox::OnCancel() {
  CloseWith(DIALOG_BOTTON_TYPE::CANCEL);
}

void DialogBox::OnClose() {
  CloseWith(DIALOG_BOTTON_TYPE::CLOSE);
}

// A hide that comes from outside the buttons is reported to the callback as CLOSE.
void DialogBox::Hide() {
  CloseWith(DIALOG_BOTTON_TYPE::CLOSE);
}

void DialogBox::OnHide() {
  // Runs while dialogData is still set, so a dialog raised by the callback joins the queue and can
  // be picked up just below, after those already waiting.
  ReportClosing();
  if (!dialogDatas.empty()) {
    // Moved out first, because pop_front destroys the element.
    DialogBoxData next = std::move(dialogDatas.front());
    dialogDatas.pop_front();
    Opend(std::move(next));
    return;
  }
  // Only an empty queue frees the box and lets the base OnHide run; between two queued dialogs it
  // is left out.
  dialogData.reset();
  WWindow::OnHide();
}

bool DialogBox::AppendFilter(DIALOG_TYPE dialogType) {
  // One filter per type; a second append changes nothing and returns false.
  if (FindFilter(static_cast<std::int32_t>(dialogType))) return false;
  mFilters.emplace_back(dialogType);
  return true;
}

bool DialogBox::RemoveFilter(DIALOG_TYPE dialogType) {
  return std::erase_if(mFilters, [dialogType](const DialogBoxFilter& filter) {
           return filter.dialogType == dialogType;
         }) > 0;
}

void DialogBox::RemoveFilters() {
  mFilters.clear();
}

bool DialogBox::ResetFilter(DIALOG_TYPE dialogType) {
  DialogBoxFilter* filter = FindFilter(static_cast<std::int32_t>(dialogType));
  if (!filter) return false;
  filter->first = true;
  return true;
}

// The copy takes the authored references but not the open dialog, the queue or the filters.
std::unique_ptr<engine::Component> DialogBox::Clone() const {
  return std::make_unique<DialogBox>(*this);
}

void DialogBox::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  labelTitle = map.Remap(labelTitle);
  labelText = map.Remap(labelText);
  confirm = map.Remap(confirm);
  cancel = map.Remap(cancel);
  close = map.Remap(close);
}

void DialogBox::CloseWith(DIALOG_BOTTON_TYPE buttonType) {
  // Stored before the hide starts, because ReportClosing reads it from OnHide.
  mCurrentButtonType = buttonType;
  WWindow::Hide();
}

void DialogBox::Opend(DialogBoxData message) {
  WWindow::Show();
  // Read before message is moved into dialogData below.
  m_ClickToBack = message.m_ClickToBack == 1;
  // The button labels are looked up once. The flag is set even when a button has no text, and
  // SetLabel then skips the empty reference.
  if (!m_LabelsFound_) {
    mTextConfirm = FirstTextIn(confirm);
    mTextCancel = FirstTextIn(cancel);
    m_LabelsFound_ = true;
  }
  dialogData = std::move(message);
  // An empty title or text leaves the label as it was, while the confirm and cancel labels are
  // overwritten even with empty text.
  if (!dialogData->m_sTitle.empty()) SetLabel(labelTitle, dialogData->m_sTitle);
  if (!dialogData->m_sText.empty()) SetLabel(labelText, dialogData->m_sText);
  ShowButtons(dialogData->m_iType);
  SetLabel(mTextConfirm, dialogData->m_sConfirm);
  SetLabel(mTextCancel, dialogData->m_sCancel);
}

// Each button is set either way, so nothing of the previous dialog's choice remains.
void DialogBox::ShowButtons(std::int32_t type) {
  SetShown(close, HasFlag(type, DIALOG_BOTTON_TYPE::CLOSE));
  SetShown(confirm, HasFlag(type, DIALOG_BOTTON_TYPE::CONFIRM));
  SetShown(cancel, HasFlag(type, DIALOG_BOTTON_TYPE::CANCEL));
}

void DialogBox::ReportClosing() {
  if (!dialogData || !dialogData->Callback) return;
  // A copy: the callback may raise dialogs, which only join the queue, or end the dialog box.
  const DialogBoxCallback callback = dialogData->Callback;
  // An exception is logged and goes no further; otherwise OnHide would stop here, with the queue
  // stuck and the box marked busy.
  try {
    callback(mCurrentButtonType, dialogData->m_Values);
  } catch (const std::exception& e) {
    LogUtil::LogManager::LogException(e);
  } catch (...) {
    LogUtil::LogManager::LogException("DialogBox callback failed with an unknown exception");
  }
}

// The pointer leads into mFilters, so use it before filters are added or removed.
DialogBoxFilter* DialogBox::FindFilter(std::int32_t id) {
  auto found = std::find_if(mFilters.begin(), mFilters.end(),
                            [id](const DialogBoxFilter& filter) { return filter.id() == id; });
  return found == mFilters.end() ? nullptr : &*found;
}

// ---- readers ------------------------------------------------------------------------------------

void ReadDialogBoxFields(DialogBox& dialogBox, engine::AuthoredFields& fields) {
  ReadWindowFields(dialogBox, fields);
  fields.Reference<engine::Text>("labelTitle", dialogBox.labelTitle);
  fields.Reference<engine::Text>("labelText", dialogBox.labelText);
  fields.Reference<engine::GameObject>("confirm", dialogBox.confirm);
  fields.Reference<engine::GameObject>("cancel", dialogBox.cancel);
  fields.Reference<engine::GameObject>("close", dialogBox.close);
}

// The three actions let authored buttons reach the same handlers by name, so renaming one here
// breaks the prefabs that use it.
void RegisterDialogBoxReader() {
  engine::ComponentRegistry::Instance().RegisterComponent<DialogBox>(
      "DialogBox", [](engine::AuthoredFields& fields) {
        auto dialogBox = std::make_unique<DialogBox>();
        ReadDialogBoxFields(*dialogBox, fields);
        return dialogBox;
      });
  engine::ActionRegistry& actions = engine::ActionRegistry::Instance();
  actions.Register<DialogBox>("DialogBox", "OnConfirm", [](DialogBox& box) { box.OnConfirm(); });
  actions.Register<DialogBox>("DialogBox", "OnCancel", [](DialogBox& box) { box.OnCancel(); });
  actions.Register<DialogBox>("DialogBox", "OnClose", [](DialogBox& box) { box.OnClose(); });
}
