/*
 * Runs the client from start to quit and carries out what the host asks for. Awake sets up engine
 * services, readers and the message receiver; the first Update creates the client manager, and
 * later ones drive its main loop. Host messages reach ClientCallBack as JSON, where ForceInit
 * fetches data and opens the map, and ClearClient takes the screens down again. The two share
 * s_ClearCount_: replies to requests sent before a clear see that it has changed and stop.
 */
#include "core/ClientApp.h"

#include <nlohmann/json.hpp>

#include "audio/AudioManager.h"
#include "core/Global.h"
#include "core/Platform.h"
#include "engine/audio/audio_prefab_reader.h"
#include "engine/audio/clip_decoder.h"
#include "engine/platform/application.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/host_messages.h"
#include "engine/platform/input.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/json_document.h"
#include "engine/resources/picture_decoder.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/tween/tween_prefab_reader.h"
#include "engine/tween/tweens.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_prefab_readers.h"
#include "engine/widgets/animation_prefab_readers.h"
#include "engine/widgets/widget_prefab_readers.h"
#include "log/ClientDebug.h"
#include "log/Guarded.h"
#include "log/LogManager.h"
#include "net/BlockingRequest.h"
#include "net/MessageData.h"
#include "net/NetWorkManager.h"
#include "resources/RBundleManager.h"
#include "resources/RPrefab.h"
#include "resources/RTexture.h"
#include "screens/ScreenReaders.h"
#include "screens/map/UIMapAnimControl.h"
#include "ui/DialogBox.h"
#include "ui/Toast.h"
#include "ui/UIButtonExtension.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"
#include "util/PathUtils.h"

void ClientApp::RegisterResourceReaders() {
  // The factory ignores the authored fields, as ClientApp reads none.
  engine::ComponentRegistry::Instance().RegisterComponent<ClientApp>(
      "ClientApp", [](engine::AuthoredFields&) { return std::make_unique<ClientApp>(); });
  engine::RegisterUiPrefabReaders();
  engine::RegisterWidgetPrefabReaders();
  engine::RegisterAnimationPrefabReaders();
  engine::RegisterTweenPrefabReaders();
  engine::RegisterAudioPrefabReaders();
  RegisterUIComponentReaders();
  RegisterUIButtonExtensionReader();
  RegisterToastReader();
  RegisterDialogBoxReader();
  RegisterScreenReaders();
  engine::RegisterPictureDecoders();
  engine::RegisterClipDecoders();
}

void ClientApp::Awake() {
  gameObject().MarkDontDestroyOnLoad();
  bool debugBuild = engine::Application::isDebugBuild();
  LogUtil::LogManager::Singleton()->m_IsShowLog = debugBuild;
  if (debugBuild) {
    engine::Application::SetConsoleLogging(true);
    gameObject().AddComponent<ClientDebug>();
  }
  engine::Time::SetTargetFrameRate(60);
  engine::Tweens::Init(100);
  engine::Application::SetFullScreen(false);
  RegisterResourceReaders();
  engine::HostMessages::SetReceiver(
      [app = engine::Ref<ClientApp>(this)](const std::string& message) {
        // The lambda holds a Ref and tests it for every message instead of keeping a raw this
        // pointer, which could outlive the component.
        if (ClientApp* receiver = app.get()) receiver->ClientCallBack(message);
      });
}

void ClientApp::OnDestroy() {
  engine::HostMessages::SetReceiver(nullptr);
}

// ---- host messages ------------------------------------------------------------------------------

namespace {

// A host message is one flat object; deeper text is refused before it is built.
constexpr std::size_t kHostMessageMaxDepth = 64;

// A string member's content, any other value's JSON text (a number's digits).
std::string MemberText(const nlohmann::json& value) {
  // Lets a taskId be written as 12 or "12" with the same result; dump on a string would keep its
  // quotation marks.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

void ClientApp::ClientCallBack(const std::string& param) {
  LogUtil::LogManager::Log("ClientCallBack:" + param);
  Guarded([&] {
    const nlohmann::json message =
        engine::ParseBoundedJson(param, kHostMessageMaxDepth, "host message");
    // find returns end() on a value that is no object, so without this check an array would pass
    // for a message that merely lacks funName.
    if (!message.is_object())
      throw engine::FormatException("the host message is no JSON object: " + param);
    const auto funName = message.find("funName");
    if (funName == message.end()) {
      LogUtil::LogManager::Log("ClientCallBack Failed:" + param);
      return;
    }
    const std::string name = MemberText(*funName);
    if (name == "OnBuyComplete") {
      Platform::OnBuyComplete();
    } else if (name == "OnReadComplete") {
      const auto taskId = message.find("taskId");
      // Null, booleans, arrays and objects are refused here because MemberText would turn them
      // into text such as "null" and pass that on as an id.
      if (taskId == message.end() || !(taskId->is_string() || taskId->is_number()))
        throw engine::FormatException("OnReadComplete without a taskId: " + param);
      Platform::OnReadComplete(MemberText(*taskId));
    } else if (name == "ForceInit") {
      ForceInit();
    } else if (name == "ClearClient") {
      ClearClient();
    } else {
      LogUtil::LogManager::LogError("ClientCallBack function name error! " + name);
    }
  });
}

// Starts the opening of the map: the map data is requested first, the bag data once that reply is
// in, and OpenMap runs after both. A missing window root is logged and does not stop the requests.
void ClientApp::ForceInit() {
  if (WindowRoot* root = WindowRoot::s_Current) {
    root->InitRoot();
  } else {
    LogUtil::LogManager::LogError("Init Window Root Error!");
  }
  NetWorkManager::Singleton()->SetProxy(Platform::GetProxy());
  // Captured by value in both replies. If it is 3 here and ClearClient raises it to 4 while the
  // map data is under way, the reply finds 3 != 4 and neither asks for the bag nor opens the map.
  const std::uint64_t opening = s_ClearCount_;
  SendBlockingGet(
      MessageData::ReplyTypeOf<MessageData::MapData>(),
      [opening] {
        if (WasCleared(opening)) return;
        SendBlockingGet(MessageData::ReplyTypeOf<MessageData::UserBagData>(), [opening] {
          if (!WasCleared(opening)) OpenMap();
        });
      },
      [] { Platform::OnUnityInitFailed(); });
}

bool ClientApp::WasCleared(std::uint64_t opening) {
  if (opening == s_ClearCount_) return false;
  LogUtil::LogManager::Log("ForceInit cleared before the map opened");
  return true;
}

void ClientApp::OpenMap() {
  UIManager& windows = *UIManager::Singleton();
  // Must be read before ShowWindow changes the answer. A map that is already shown gets no intro,
  // and the host is told of completion straight away.
  const bool mapWasShown = windows.GetWindowActive(UIWindowType::UI_MAIN_MAP_WINDOW);
  engine::Ref<engine::GameObject> intro;
  if (!mapWasShown) {
    WindowRoot* root = WindowRoot::s_Current;
    RPrefab& prefabs = *RPrefab::Singleton();
    engine::Ref<engine::GameObject> introTemplate = prefabs.Load(
        PathUtils::CombinePath(RPrefab::kPrefabUIPath, UIWindowType::UI_MAIN_MAP_ANIM_OBJECT));
    intro = prefabs.Instantiate(introTemplate.get(), root ? &root->cachedTransform() : nullptr);
  }
  // The intro was created before the window, which is why a failure has to destroy it and a
  // success has to move it to the last place among its siblings.
  if (!windows.ShowWindow(UIWindowType::UI_MAIN_MAP_WINDOW, !mapWasShown)) {
    // Nothing to open on: the intro would end on no map.
    if (intro) RPrefab::Singleton()->Destroy(intro.get());
    Platform::OnUnityInitFailed();
    return;
  }
  if (intro) {
    // The intro covers the map until it ends.
    intro->transform().SetAsLastSibling();
  } else if (!mapWasShown) {
    // A missing intro is not fatal: the map entry is started directly and the host still gets its
    // completion call.
    LogUtil::LogManager::LogError("the map intro is not found; the map starts without it");
    UIMapAnimControl::StartMapEntry();
  }
  Platform::OnUnityInitComplete();
}

// Takes down what is on show but leaves the client manager and the first-frame flag alone, so
// Update goes on and a later ForceInit can open the map again.
void ClientApp::ClearClient() {
  ++s_ClearCount_;
  UIManager::Singleton()->DestroyWindows();
  if (WindowRoot* root = WindowRoot::s_Current) {
    // OpenMap instantiates the intro below the root itself and not through UIManager, so it is
    // looked up and destroyed separately from the windows.
    for (UIMapAnimControl* intro :
         root->cachedGameObject().GetComponentsInChildren<UIMapAnimControl>(true)) {
      RPrefab::Singleton()->Destroy(&intro->gameObject());
    }
    if (root->UIPool) {
      // The pool takes its objects back before its own object is destroyed; Reset then drops the
      // reference, so a second clear skips this block.
      root->UIPool->DespawnAll();
      engine::DestroyImmediate(&root->UIPool->gameObject());
      root->UIPool.Reset();
    }
  }
  engine::Tweens::KillAll();
  // With false the callBacks do not run, which could otherwise act on windows destroyed above.
  AudioManager::Singleton()->StopAll(false);
  DialogBox::Destory();
  Toast::Destory();
  // Textures and bundles are released after the windows, dialog and toast that may still be using
  // them.
  RTexture::Singleton()->Clear();
  RBundleManager::Singleton()->UnLoadResource();
}

void ClientApp::Update() {
  Guarded([this] {
    // The first frame does nothing but initialise; keyboard and main loop start with the next one.
    if (!m_bInited_) {
      FirstFrame();
      return;
    }
    KeyboardStep();
    // The manager is absent after a first frame that failed and after quitting; the keyboard is
    // still served then.
    if (m_sClientManager) m_sClientManager->MainLoop(FrameMilliseconds(engine::Time::deltaTime()));
  });
}

std::int64_t ClientApp::FrameMilliseconds(float seconds) {
  // The fraction is cut off, not rounded: a frame of 1/60 s is about 16.67 ms and counts as 16.
  return static_cast<std::int64_t>(seconds * 1000.0);
}

void ClientApp::FirstFrame() {
  m_bInited_ = true;
  // Without a window root this throws before Init, and the first frame is not repeated.
  if (WindowRoot::s_Current == nullptr)
    throw engine::NullReferenceException("there is no window root");
  WindowRoot::s_Current->SetEventSystemEnabled(false);
  Init();
  WindowRoot::s_Current->SetEventSystemEnabled(true);
}

void ClientApp::Init() {
  // An existing manager is kept, so a repeated call changes nothing.
  if (!m_sClientManager) m_sClientManager = std::make_unique<ClientManager>();
}

void ClientApp::KeyboardStep() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
    UIManager::Singleton()->BroadCast("Escape");
}

void ClientApp::OnApplicationQuit() {
  // Covers quitting before the first frame has created the manager, and a second quit after reset.
  if (!m_sClientManager) return;
  m_sClientManager->Destroy();
  m_sClientManager.reset();
}

std::unique_ptr<engine::Component> ClientApp::Clone() const {
  auto copy = std::make_unique<ClientApp>();
  // The enabled flag is the one thing carried over from this component.
  copy->SetEnabled(enabled());
  return copy;
}
