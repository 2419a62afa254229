#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ClientManager.h"
#include "engine/scene/behaviour.h"

// The module's application component, through which the engine drives the module: set-up when
// created, the managers built on the first frame, their ticks every later frame, teardown at quit.
class ClientApp : public engine::Behaviour {
 public:
  void Init();

  // The host's inbound message, delivered on the main thread in the frame after it arrived: a
  // JSON object whose "funName" asks for "ForceInit", "ClearClient", "OnReadComplete" (with
  // "taskId") or "OnBuyComplete". Anything else is logged and does nothing.
  void ClientCallBack(const std::string& param);
  // Opens the module: the window root's pool, the host's proxy, the map and then the bag data,
  // the intro over the map window, and the host told it is ready ("OnUnityInitFailed" when the
  // map request brings no reply or the map window cannot be shown). A ClearClient before the
  // replies arrive cancels the opening.
  void ForceInit();
  // Closes the module's visible part: windows, the intro, the UI pool, tweens, sounds, the dialog
  // box and the toast, downloaded textures and loaded bundles. Managers and data stay.
  static void ClearClient();

  // Everything templates and scene files may name (this component as "ClientApp" included) and
  // the decoders of pictures and clips; before the first of them is read. Awake runs it again,
  // which only replaces the registrations with equal ones.
  static void RegisterResourceReaders();

  // A frame time in seconds as the managers' tick takes it: milliseconds, truncated toward zero.
  static std::int64_t FrameMilliseconds(float seconds);

  std::unique_ptr<engine::Component> Clone() const override;

  bool m_bInited_ = false;
  // Created on the first frame, dropped at quit.
  std::unique_ptr<ClientManager> m_sClientManager;

 protected:
  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  // After both replies of ForceInit.
  static void OpenMap();
  // Whether the host closed the module since the opening began (logged), its replies then
  // being left unused.
  static bool WasCleared(std::uint64_t opening);
  // Counts ClearClient calls, so an opening knows it was cleared while its replies were out.
  inline static std::uint64_t s_ClearCount_ = 0;
  void FirstFrame();
  void KeyboardStep();
};
