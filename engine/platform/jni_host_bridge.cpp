/*
 * Calls a text-to-text method on the Java object that a static field holds, going through JNI and
 * reflection. Call gets an env for the current thread, opens a local frame, then finds the class,
 * the field, the object and the method in that order, each step needing the result of the one
 * before. The helpers turn a Java exception into HostBridgeException through ThrowIfPending before
 * the next step relies on the result. Local references belong to the frame, while the class loader
 * is held by a global reference because it must last across calls and threads.
 */
#include "engine/platform/jni_host_bridge.h"

#include <algorithm>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/platform/utf.h"

// Sections: thread attachment · pending Java exceptions · local frame · texts · the static field ·
// the call.

namespace engine {
namespace {

// Enough for every local reference one call makes, exception descriptions included.
constexpr jint kLocalReferencesPerCall = 32;
// The JNI descriptor for one String parameter and a String result; a method of the same name with
// other types does not match it.
constexpr const char* kTextToTextSignature = "(Ljava/lang/String;)Ljava/lang/String;";

// --- Thread attachment -----------------------------------------------------------------------

// Detaches, when its thread ends, a thread this bridge attached; threads attached by others are
// left alone.
struct ThreadAttachment {
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
// One per thread, so its destructor runs at the exit of the very thread that has to be detached.
thread_local ThreadAttachment t_attachment;

// Reached only when GetEnv reports the thread as detached, so a thread attached elsewhere never
// gets its vm recorded in t_attachment and is not detached here.
JNIEnv* AttachCurrentThread(JavaVM* vm) {
  JNIEnv* env = nullptr;
#ifdef __ANDROID__
  // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**.
  JNIEnv** target = &env;
#else
  void** target = reinterpret_cast<void**>(&env);
#endif
  if (vm->AttachCurrentThread(target, nullptr) != JNI_OK || env == nullptr)
    throw HostBridgeException("host unreachable: this thread could not attach to the Java VM");
  // Recorded only after success; with vm still null, the destructor has nothing to detach.
  t_attachment.vm = vm;
  return env;
}

// --- Pending Java exceptions -----------------------------------------------------------------

// What Throwable.toString() says: the exception's class and its message.
std::string Describe(JNIEnv* env, jthrowable thrown) {
  // The caller must have cleared the pending exception, since JNI forbids most calls while one is
  // pending. Anything thrown while describing is cleared too, and this fixed text is returned
  // instead.
  const char* undescribed = "a Java exception that could not be described";
  jclass thrownClass = env->GetObjectClass(thrown);
  jmethodID toString = env->GetMethodID(thrownClass, "toString", "()Ljava/lang/String;");
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return undescribed;
  }
  auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
  if (env->ExceptionCheck() || text == nullptr) {
    env->ExceptionClear();
    return undescribed;
  }
  const jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (chars == nullptr) {
    env->ExceptionClear();
    return undescribed;
  }
  std::u16string units(chars, chars + length);
  env->ReleaseStringChars(text, chars);
  return Utf16ToUtf8(units);
}

// Clears a pending Java exception and throws it as ours, prefixed with what failed.
void ThrowIfPending(JNIEnv* env, const std::string& failure) {
  if (!env->ExceptionCheck()) return;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  throw HostBridgeException(failure + ": " + Describe(env, thrown));
}

// --- Local frame -----------------------------------------------------------------------------

// Every local reference made while it lives is released when it goes, on every path out.
class LocalFrame {
 public:
  // When the push fails the constructor throws, so the destructor does not run and no frame of an
  // outer caller is popped.
  explicit LocalFrame(JNIEnv* env) : env_(env) {
    if (env_->PushLocalFrame(kLocalReferencesPerCall) != JNI_OK) {
      env_->ExceptionClear();
      throw HostBridgeException("host unreachable: no room for local references");
    }
  }
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// --- Texts -----------------------------------------------------------------------------------

jstring NewJavaString(JNIEnv* env, const std::string& utf8) {
  // Goes through UTF-16 because JNI's own UTF functions use a modified UTF-8, which encodes
  // characters beyond U+FFFF and the zero character differently. The units are copied since
  // char16_t and jchar are distinct types.
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  const std::vector<jchar> units(utf16.begin(), utf16.end());
  jstring text = env->NewString(units.data(), static_cast<jsize>(units.size()));
  ThrowIfPending(env, "the call text could not be made");
  return text;
}

// The text must not be null; Call handles a null answer beforehand. The characters are copied out
// before they are released, so the result does not depend on the Java string.
std::string ReadJavaString(JNIEnv* env, jstring text) {
  const jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  ThrowIfPending(env, "the host's answer could not be read");
  std::u16string units(chars, chars + length);
  env->ReleaseStringChars(text, chars);
  return Utf16ToUtf8(units);
}

// FindClass wants "com/example/Host" where loadClass takes "com.example.Host".
std::string SlashedName(std::string dottedName) {
  std::replace(dottedName.begin(), dottedName.end(), '.', '/');
  return dottedName;
}

// --- The static field ------------------------------------------------------------------------

// The field as java.lang.reflect.Field, declared by the class or the nearest superclass that has
// it; throws when none does.
jobject ReflectedField(JNIEnv* env, jclass hostClass, const std::string& name,
                       const std::string& failure) {
  jclass classClass = env->FindClass("java/lang/Class");
  ThrowIfPending(env, failure);
  jmethodID getDeclaredField = env->GetMethodID(classClass, "getDeclaredField",
                                                "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  ThrowIfPending(env, failure);
  jstring fieldName = NewJavaString(env, name);
  jclass declaring = hostClass;
  while (true) {
    // getDeclaredField looks at one class only, private fields included, hence the walk upwards.
    // For a field declared in the direct superclass, the first round throws and the second returns
    // it.
    jobject field = env->CallObjectMethod(declaring, getDeclaredField, fieldName);
    if (!env->ExceptionCheck()) return field;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    jclass superclass = env->GetSuperclass(declaring);
    // Only the top of the hierarchy has no superclass, so the failure reported is that of the last
    // class tried.
    if (superclass == nullptr) throw HostBridgeException(failure + ": " + Describe(env, thrown));
    // References are dropped each round so that a deep hierarchy does not use up the local frame.
    // hostClass is spared because the caller still needs it.
    env->DeleteLocalRef(thrown);
    if (declaring != hostClass) env->DeleteLocalRef(declaring);
    declaring = superclass;
  }
}

bool IsStaticReference(JNIEnv* env, jobject field, const std::string& failure) {
  jclass fieldClass = env->GetObjectClass(field);
  jmethodID getModifiers = env->GetMethodID(fieldClass, "getModifiers", "()I");
  jmethodID getType = env->GetMethodID(fieldClass, "getType", "()Ljava/lang/Class;");
  ThrowIfPending(env, failure);
  const jint modifiers = env->CallIntMethod(field, getModifiers);
  ThrowIfPending(env, failure);
  jobject type = env->CallObjectMethod(field, getType);
  ThrowIfPending(env, failure);
  jclass classClass = env->GetObjectClass(type);
  jmethodID isPrimitive = env->GetMethodID(classClass, "isPrimitive", "()Z");
  ThrowIfPending(env, failure);
  const bool primitive = env->CallBooleanMethod(type, isPrimitive) == JNI_TRUE;
  ThrowIfPending(env, failure);
  constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC
  // A public static field has modifiers 0x0009, and masking with 0x0008 leaves 8; a public
  // instance field has 0x0001, which leaves 0. Primitive fields are refused because
  // GetStaticObjectField reads references only.
  return (modifiers & kStatic) != 0 && !primitive;
}

}  // namespace

// Found by reflection, so the field may be declared with any reference type: the host class, a
// base class of the activity, an interface or Object.
jfieldID JniHostBridge::FindStaticObjectField(JNIEnv* env, jclass hostClass,
                                              const HostEntryPoint& entry) {
  const std::string name = entry.className + "." + entry.staticField;
  jobject field =
      ReflectedField(env, hostClass, entry.staticField, "static field not found: " + name);
  if (!IsStaticReference(env, field, "static field unreadable: " + name))
    throw HostBridgeException("static field not found: " + name +
                              " is not a static field holding an object");
  jfieldID id = env->FromReflectedField(field);
  ThrowIfPending(env, "static field unreadable: " + name);
  return id;
}

// --- The call --------------------------------------------------------------------------------

JniHostBridge::JniHostBridge(JavaVM* vm, jobject classLoader) : vm_(vm) {
  if (vm_ == nullptr) throw ArgumentException("JniHostBridge needs a Java VM");
  // The caller's reference may be a local one, valid only on its thread and until its native
  // method returns, so a global one is made.
  if (classLoader != nullptr) classLoader_ = AttachedEnv()->NewGlobalRef(classLoader);
}

// May run on a different thread than the constructor, so it asks for an env again. The exception
// is caught because one leaving a destructor would end the program.
JniHostBridge::~JniHostBridge() {
  if (classLoader_ == nullptr) return;
  try {
    AttachedEnv()->DeleteGlobalRef(classLoader_);
  } catch (const HostBridgeException&) {
    // A thread that cannot attach cannot release either; the VM keeps the loader.
  }
}

jclass JniHostBridge::FindHostClass(JNIEnv* env, const std::string& dottedName) const {
  const std::string notFound = "host class not found: " + dottedName;
  jclass found = nullptr;
  if (classLoader_ == nullptr) {
    found = env->FindClass(SlashedName(dottedName).c_str());
  } else {
    jclass loaderClass = env->GetObjectClass(classLoader_);
    jmethodID loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    ThrowIfPending(env, notFound);
    jstring name = NewJavaString(env, dottedName);
    // loadClass reports an unknown class by throwing, which the shared check below turns into the
    // not-found failure.
    found = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass, name));
  }
  ThrowIfPending(env, notFound);
  if (found == nullptr) throw HostBridgeException(notFound);
  return found;
}

// An env belongs to one thread, so it is asked for on every call and not stored in the bridge.
JNIEnv* JniHostBridge::AttachedEnv() const {
  JNIEnv* env = nullptr;
  const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_OK) return env;
  if (state == JNI_EDETACHED) return AttachCurrentThread(vm_);
  throw HostBridgeException("host unreachable: the Java VM refused this thread (JNI error " +
                            std::to_string(state) + ")");
}

std::optional<std::string> JniHostBridge::Call(const HostEntryPoint& entry,
                                               const std::string& argument) {
  JNIEnv* env = AttachedEnv();
  // Declared after env and before the first lookup, so the references made below are released on
  // return and on throw alike.
  LocalFrame frame(env);
  const std::string methodName = entry.className + "." + entry.method;

  jclass hostClass = FindHostClass(env, entry.className);
  jfieldID field = FindStaticObjectField(env, hostClass, entry);
  jobject instance = env->GetStaticObjectField(hostClass, field);
  ThrowIfPending(env, "static field unreadable: " + entry.className + "." + entry.staticField);
  // A field holding null is no failure: the caller gets an absent result, distinct from the empty
  // text given for a null answer.
  if (instance == nullptr) return std::nullopt;

  jclass instanceClass = env->GetObjectClass(instance);
  // Looked up on the object's runtime class, so the field's declared type need not have the
  // method.
  jmethodID method = env->GetMethodID(instanceClass, entry.method.c_str(), kTextToTextSignature);
  ThrowIfPending(env, "method not found: " + methodName + "(String)");

  jstring call = NewJavaString(env, argument);
  auto answer = static_cast<jstring>(env->CallObjectMethod(instance, method, call));
  ThrowIfPending(env, "host method " + methodName + " failed");
  if (answer == nullptr) return std::string();
  return ReadJavaString(env, answer);
}

}  // namespace engine
