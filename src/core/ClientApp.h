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

  // The host's inbound message, delivered on the main thread in the frame after it arrived.
  void ClientCallBack(const std::string& param);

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
  void FirstFrame();
  void KeyboardStep();
};
