#include "engine/platform/java_vm.h"

#include <dlfcn.h>

#include <mutex>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

using GetCreatedJavaVMs = jint (*)(JavaVM**, jsize, jsize*);
using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// The VM library's two entry points: those the process already has (a Java host that loaded us),
// else those of the library this build was made against, loaded now.
struct VmLibrary {
  GetCreatedJavaVMs getCreated = nullptr;
  CreateJavaVM create = nullptr;
};

VmLibrary LoadVmLibrary() {
  VmLibrary library{
      reinterpret_cast<GetCreatedJavaVMs>(dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs")),
      reinterpret_cast<CreateJavaVM>(dlsym(RTLD_DEFAULT, "JNI_CreateJavaVM"))};
  if (library.getCreated && library.create) return library;
  void* handle = dlopen(READINGMAP_LIBJVM_PATH, RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    const char* error = dlerror();
    throw HostBridgeException(std::string("the Java VM library cannot be loaded: ") +
                              (error ? error : READINGMAP_LIBJVM_PATH));
  }
  // The library stays loaded: the VM lives until the process ends.
  library.getCreated = reinterpret_cast<GetCreatedJavaVMs>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
  library.create = reinterpret_cast<CreateJavaVM>(dlsym(handle, "JNI_CreateJavaVM"));
  if (!library.getCreated || !library.create)
    throw HostBridgeException(std::string("the Java VM library lacks its entry points: ") +
                              READINGMAP_LIBJVM_PATH);
  return library;
}

JavaVM* AlreadyRunningVm(const VmLibrary& library) {
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (library.getCreated(&vm, 1, &count) != JNI_OK || count == 0) return nullptr;
  return vm;
}

JavaVM* CreateVm(const VmLibrary& library, const std::string& classPath,
                 const std::vector<std::string>& options) {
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
  jint result = library.create(&vm, reinterpret_cast<void**>(&env), &args);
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
  if (vm != nullptr) return vm;
  const VmLibrary library = LoadVmLibrary();
  vm = AlreadyRunningVm(library);
  if (vm == nullptr) vm = CreateVm(library, classPath, options);
  return vm;
}

}  // namespace engine

// A leak checker (LeakSanitizer builds) reads this: the VM lives until the process ends, so what
// it allocated is still held at exit and is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n";
}
