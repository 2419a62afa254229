#pragma once

#include <jni.h>

#include <optional>
#include <string>

#include "engine/platform/host_bridge.h"

namespace engine {

// The host bridge into the host's Java classes. The VM is handed in: from JNI_OnLoad inside a
// real host, from StartJavaVm on a PC; it must outlive the bridge. A calling thread that is not
// attached to the VM is attached on its first call and detached when it ends.
//
// Host classes are found through `classLoader` when one is given, otherwise through FindClass.
// Inside an Android host, FindClass on a thread the engine attached sees only the system's
// classes, so the host hands in its own class loader (for example the one of the class whose
// JNI_OnLoad ran); the bridge keeps a global reference to it for its lifetime.
//
// The static field may be declared with any reference type (the activity's own class, a base
// class, Object), in the host class or a superclass; the method of the object it holds takes a
// java.lang.String and returns one; a null answer reads as empty text. Texts cross as UTF-16, so
// every Unicode character arrives intact. A Java exception is described, cleared and rethrown as
// HostBridgeException: the VM is never left with one pending.
class JniHostBridge : public HostBridge {
 public:
  explicit JniHostBridge(JavaVM* vm, jobject classLoader = nullptr);
  ~JniHostBridge() override;
  JniHostBridge(const JniHostBridge&) = delete;
  JniHostBridge& operator=(const JniHostBridge&) = delete;

  std::optional<std::string> Call(const HostEntryPoint& entry,
                                  const std::string& argument) override;

 private:
  JNIEnv* AttachedEnv() const;
  // A local reference to the class; throws when there is none of that name.
  jclass FindHostClass(JNIEnv* env, const std::string& dottedName) const;
  static jfieldID FindStaticObjectField(JNIEnv* env, jclass hostClass, const HostEntryPoint& entry);

  JavaVM* vm_;
  // A global reference, or null to use FindClass.
  jobject classLoader_ = nullptr;
};

}  // namespace engine
