#include <jni.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "embed/embedded_module.h"
#include "embed/include/readingmap.h"
#include "embed/module_handle.h"
#include "engine/platform/jni_host_bridge.h"
#include "engine/platform/log.h"
#include "engine/platform/utf.h"

// The JNI glue for a Java host that loads the library: JNI_OnLoad keeps the VM and registers the
// native methods of cn.tavrone.readingmap.ReadingMap, which drive the one module of the process
// through the C API. The module's calls go to the host's Java class through the JNI host bridge.

namespace {

constexpr const char* kModuleClass = "cn/tavrone/readingmap/ReadingMap";

struct JavaSide {
  JavaVM* vm = nullptr;
  // A global reference to the loader of the module's class: host classes are found through it,
  // from any thread.
  jobject classLoader = nullptr;
  // The module the native methods drive, or null; main thread.
  readingmap* module = nullptr;
};

JavaSide& Side() {
  static JavaSide side;
  return side;
}

std::string Utf8(JNIEnv* env, jstring text) {
  if (text == nullptr) return "";
  const jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (chars == nullptr) return "";
  std::u16string units(chars, chars + length);
  env->ReleaseStringChars(text, chars);
  return engine::Utf16ToUtf8(units);
}

// Reports to standard error and the platform log; a Java caller sees false, never an exception.
void Report(const std::string& what) {
  std::fprintf(stderr, "readingmap: %s\n", what.c_str());
  engine::PlatformLog::Write(engine::LogType::Error, what);
}

jboolean Create(JNIEnv* env, jclass, jstring dataDir, jstring assetsDir,
                jstring generatedAssetsDir) {
  JavaSide& side = Side();
  if (side.module) {
    Report("ReadingMap.create: the module is already running");
    return JNI_FALSE;
  }
  try {
    auto host = std::make_shared<engine::JniHostBridge>(side.vm, side.classLoader);
    side.module = MakeModuleHandle(std::make_unique<EmbeddedModule>(
        EmbeddedModuleOptions{Utf8(env, dataDir), Utf8(env, assetsDir),
                              Utf8(env, generatedAssetsDir)},
        std::move(host)));
    return JNI_TRUE;
  } catch (const std::exception& e) {
    Report(std::string("ReadingMap.create failed: ") + e.what());
  } catch (...) {
    Report("ReadingMap.create failed with an unknown failure");
  }
  return JNI_FALSE;
}

void Frame(JNIEnv*, jclass, jdouble seconds) {
  readingmap_frame(Side().module, seconds);
}

jboolean PostMessage(JNIEnv* env, jclass, jstring json) {
  if (json == nullptr) return JNI_FALSE;
  return readingmap_post_message(Side().module, Utf8(env, json).c_str()) == 0 ? JNI_TRUE
                                                                              : JNI_FALSE;
}

void PointerEvent(JNIEnv*, jclass, jint kind, jfloat x, jfloat y) {
  readingmap_pointer(Side().module, static_cast<readingmap_pointer_kind>(kind), x, y);
}

void Key(JNIEnv*, jclass, jint key, jboolean down) {
  readingmap_key(Side().module, static_cast<readingmap_key_code>(key), down == JNI_TRUE);
}

jboolean CopyPixels(JNIEnv* env, jclass, jbyteArray rgba) {
  int width = 0;
  int height = 0;
  int stride = 0;
  const uint8_t* pixels = readingmap_pixels(Side().module, &width, &height, &stride);
  const jsize size = stride * height;
  if (!pixels || rgba == nullptr || env->GetArrayLength(rgba) < size) return JNI_FALSE;
  env->SetByteArrayRegion(rgba, 0, size, reinterpret_cast<const jbyte*>(pixels));
  return JNI_TRUE;
}

void Destroy(JNIEnv*, jclass) {
  readingmap_destroy(Side().module);
  Side().module = nullptr;
}

jobject ClassLoaderOf(JNIEnv* env, jclass type) {
  jclass classClass = env->GetObjectClass(type);
  jmethodID getClassLoader =
      env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  if (env->ExceptionCheck()) return nullptr;
  return env->CallObjectMethod(type, getClassLoader);
}

bool RegisterModuleClass(JNIEnv* env) {
  jclass type = env->FindClass(kModuleClass);
  if (env->ExceptionCheck() || type == nullptr) return false;
  const JNINativeMethod methods[] = {
      {const_cast<char*>("create"),
       const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"),
       reinterpret_cast<void*>(&Create)},
      {const_cast<char*>("frame"), const_cast<char*>("(D)V"), reinterpret_cast<void*>(&Frame)},
      {const_cast<char*>("postMessage"), const_cast<char*>("(Ljava/lang/String;)Z"),
       reinterpret_cast<void*>(&PostMessage)},
      {const_cast<char*>("pointer"), const_cast<char*>("(IFF)V"),
       reinterpret_cast<void*>(&PointerEvent)},
      {const_cast<char*>("key"), const_cast<char*>("(IZ)V"), reinterpret_cast<void*>(&Key)},
      {const_cast<char*>("copyPixels"), const_cast<char*>("([B)Z"),
       reinterpret_cast<void*>(&CopyPixels)},
      {const_cast<char*>("destroy"), const_cast<char*>("()V"), reinterpret_cast<void*>(&Destroy)},
  };
  if (env->RegisterNatives(type, methods, sizeof(methods) / sizeof(methods[0])) != JNI_OK)
    return false;
  jobject loader = ClassLoaderOf(env, type);
  if (env->ExceptionCheck()) return false;
  if (loader != nullptr) Side().classLoader = env->NewGlobalRef(loader);
  return true;
}

}  // namespace

// A Java VM loaded the library. Without the module's class on its class path the C API still
// serves; the failure is reported and the exception cleared.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  Side().vm = vm;
  if (!RegisterModuleClass(env)) {
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      env->ExceptionClear();
    }
    Report(std::string("the native methods of ") + kModuleClass + " could not be registered");
  }
  return JNI_VERSION_1_6;
}
