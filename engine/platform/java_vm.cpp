#include "engine/platform/java_vm.h"

#include <mutex>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

JavaVM* AlreadyRunningVm() {
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count == 0) return nullptr;
  return vm;
}

JavaVM* CreateVm(const std::string& classPath, const std::vector<std::string>& options) {
  std::vector<std::string> texts{"-Djava.class.path=" + classPath};
  texts.insert(texts.end(), options.begin(), options.end());
  std::vector<JavaVMOption> vmOptions;
  for (std::string& text : texts) vmOptions.push_back(JavaVMOption{text.data(), nullptr});

  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  args.ignoreUnrecognized = JNI_FALSE;

  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  jint result = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
  if (result != JNI_OK)
    throw HostBridgeException("the Java VM could not be started (JNI error " +
                              std::to_string(result) + ", class path " + classPath + ")");
  return vm;
}

}  // namespace

JavaVM* StartJavaVm(const std::string& classPath, const std::vector<std::string>& options) {
  static std::mutex lock;
  static JavaVM* vm = nullptr;
  std::lock_guard guard(lock);
  if (vm == nullptr) vm = AlreadyRunningVm();
  if (vm == nullptr) vm = CreateVm(classPath, options);
  return vm;
}

}  // namespace engine

// A leak checker (LeakSanitizer builds) reads this: the VM lives until the process ends, so what
// it allocated is still held at exit and is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }
