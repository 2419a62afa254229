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
//
// The VM library is the one a Java host that loaded us already has, else this build's, loaded
// by the first call: a program that never asks for a VM never maps it.
JavaVM* StartJavaVm(const std::string& classPath, const std::vector<std::string>& options = {});

// The two entry points of a Java VM library.
struct JavaVmLibrary {
  jint (*getCreatedJavaVMs)(JavaVM**, jsize, jsize*) = nullptr;
  jint (*createJavaVM)(JavaVM**, void**, void*) = nullptr;
};

// The entry points of the VM library at `path`, loaded now (unless the process already has it)
// and kept loaded for the process's life: a VM cannot outlive its code. Throws
// HostBridgeException naming the path when it cannot be loaded or lacks the entry points.
JavaVmLibrary LoadJavaVmLibrary(const std::string& path);

// Where this build's VM library is.
const char* BuiltJavaVmLibraryPath();

}  // namespace engine
