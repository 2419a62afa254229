#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

// The tests' Java side: one VM for the whole test process with the test host classes on its
// class path, and a way to drive those classes through their static methods.

// Started on first use; -Xcheck:jni makes it report misuse.
JavaVM* TestVm();
JNIEnv* CurrentEnv();

// Drives a test host class through its static methods; texts here are ASCII.
class JavaClass {
 public:
  explicit JavaClass(const char* slashedName) : env_(CurrentEnv()) {
    class_ = env_->FindClass(slashedName);
    Check();
  }
  ~JavaClass() { env_->DeleteLocalRef(class_); }

  void Run(const char* method) {
    env_->CallStaticVoidMethod(class_, Method(method, "()V"));
    Check();
  }
  void Run(const char* method, const char* text) {
    jstring argument = text ? env_->NewStringUTF(text) : nullptr;
    env_->CallStaticVoidMethod(class_, Method(method, "(Ljava/lang/String;)V"), argument);
    Check();
    if (argument) env_->DeleteLocalRef(argument);
  }
  int Int(const char* method) {
    const jint value = env_->CallStaticIntMethod(class_, Method(method, "()I"));
    Check();
    return value;
  }
  std::string Text(const char* method) {
    auto value = static_cast<jstring>(
        env_->CallStaticObjectMethod(class_, Method(method, "()Ljava/lang/String;")));
    Check();
    const char* chars = env_->GetStringUTFChars(value, nullptr);
    std::string text(chars);
    env_->ReleaseStringUTFChars(value, chars);
    env_->DeleteLocalRef(value);
    return text;
  }
  // A local reference the caller deletes.
  jobject Object(const char* method, const char* signature, const char* text) {
    jstring argument = env_->NewStringUTF(text);
    jobject value = env_->CallStaticObjectMethod(class_, Method(method, signature), argument);
    Check();
    env_->DeleteLocalRef(argument);
    return value;
  }

 private:
  jmethodID Method(const char* name, const char* signature) {
    jmethodID method = env_->GetStaticMethodID(class_, name, signature);
    Check();
    return method;
  }
  void Check() {
    if (!env_->ExceptionCheck()) return;
    env_->ExceptionDescribe();
    env_->ExceptionClear();
    ADD_FAILURE() << "the test host threw";
  }

  JNIEnv* env_;
  jclass class_;
};
