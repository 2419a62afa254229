#include "engine/platform/java_vm.h"

#include <dlfcn.h>

#include <mutex>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

template <class Function>
Function EntryPoint(void* library, const char* name) {
  return reinterpret_cast<Function>(dlsym(library, name));
}

// The library a Java host that loaded us already has in the process, if any.
JavaVmLibrary ProcessVmLibrary() {
  return {
      EntryPoint<decltype(JavaVmLibrary::getCreatedJavaVMs)>(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs"),
      EntryPoint<decltype(JavaVmLibrary::createJavaVM)>(RTLD_DEFAULT, "JNI_CreateJavaVM")};
}

JavaVM* AlreadyRunningVm(const JavaVmLibrary& library) {
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (library.getCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count == 0) return nullptr;
  return vm;
}

JavaVM* CreateVm(const JavaVmLibrary& library, const std::string& classPath,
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
  jint result = library.createJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
  if (result != JNI_OK)
    throw HostBridgeException("the Java VM could not be started (JNI error " +
                              std::to_string(result) + ", class path " + classPath + ")");
  return vm;
}

}  // namespace

JavaVmLibrary LoadJavaVmLibrary(const std::string& path) {
  // Never unloaded (RTLD_NODELETE, and the handle is never closed): the VM's threads run its code
  // until the process ends.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* error = dlerror();
    throw HostBridgeException("the Java VM library " + path +
                              " cannot be loaded: " + (error ? error : "unknown error"));
  }
  JavaVmLibrary library{
      EntryPoint<decltype(JavaVmLibrary::getCreatedJavaVMs)>(handle, "JNI_GetCreatedJavaVMs"),
      EntryPoint<decltype(JavaVmLibrary::createJavaVM)>(handle, "JNI_CreateJavaVM")};
  if (!library.getCreatedJavaVMs || !library.createJavaVM)
    throw HostBridgeException("the Java VM library " + path +
                              " lacks JNI_GetCreatedJavaVMs or JNI_CreateJavaVM");
  return library;
}

const char* BuiltJavaVmLibraryPath() {
  return READINGMAP_LIBJVM_PATH;
}

JavaVM* StartJavaVm(const std::string& classPath, const std::vector<std::string>& options) {
  static std::mutex lock;
  static JavaVM* vm = nullptr;
  std::lock_guard guard(lock);
  if (vm != nullptr) return vm;
  JavaVmLibrary library = ProcessVmLibrary();
  if (!library.getCreatedJavaVMs || !library.createJavaVM)
    library = LoadJavaVmLibrary(BuiltJavaVmLibraryPath());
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
