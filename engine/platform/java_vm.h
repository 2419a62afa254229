#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace engine {

// The process's Java VM, for running the JNI host bridge off a phone. A VM can be created only
// once per process, so the first call creates it with `classPath` as its class path plus
// `options` (for example "-Xcheck:jni"), and every later call returns that same VM whatever it
// is given. A VM the process already runs (created by someone else) is adopted the same way.
// The thread that creates the VM is attached to it. Throws HostBridgeException when no VM can be
// started. The VM lives until the process ends.
JavaVM* StartJavaVm(const std::string& classPath, const std::vector<std::string>& options = {});

}  // namespace engine
