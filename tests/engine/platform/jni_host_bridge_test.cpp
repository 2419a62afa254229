#include "engine/platform/jni_host_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/platform/exceptions.h"
#include "engine/platform/java_vm.h"

// The test VM lives until the process ends, so whatever it allocated is still held at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n";
}

namespace engine {
namespace {

using testing::AllOf;
using testing::HasSubstr;

const HostEntryPoint kActivity{"cn.tavrone.reader.MainActivity", "m_instance", "receiveFromU3d"};

// One VM for the whole test process, started on first use; -Xcheck:jni makes it report misuse.
JavaVM* TestVm() {
  return StartJavaVm(READINGMAP_TEST_JAVA_CLASSPATH, {"-Xcheck:jni"});
}

JNIEnv* CurrentEnv() {
  JNIEnv* env = nullptr;
  EXPECT_EQ(TestVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
  return env;
}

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

class JniHostBridgeTest : public testing::Test {
 protected:
  void SetUp() override { host_.Run("reset"); }

  JniHostBridge bridge_{TestVm()};
  JavaClass host_{"cn/tavrone/reader/MainActivity"};
};

TEST_F(JniHostBridgeTest, ReturnsTheHostsAnswerToTheCallItReceived) {
  host_.Run("replyWith", "token-1");
  EXPECT_EQ(bridge_.Call(kActivity, "unity://method/GetToken"), "token-1");
  EXPECT_EQ(host_.Int("receivedCount"), 1);
  EXPECT_EQ(host_.Text("lastReceived"), "unity://method/GetToken");
}

TEST_F(JniHostBridgeTest, NullAnswerReadsAsEmptyText) {
  host_.Run("replyWith", nullptr);
  EXPECT_EQ(bridge_.Call(kActivity, "unity://method/OnBackClient"), "");
}

TEST_F(JniHostBridgeTest, NullFieldAnswersAbsentAndMakesNoCall) {
  host_.Run("clearInstance");
  EXPECT_EQ(bridge_.Call(kActivity, "unity://method/GetToken"), std::nullopt);
  EXPECT_EQ(host_.Int("receivedCount"), 0);
}

TEST_F(JniHostBridgeTest, FailuresSayWhatFailedAndLeaveNoExceptionPending) {
  const struct {
    const char* name;
    HostEntryPoint entry;
    const char* failure;
    const char* javaDescription;
  } cases[] = {
      {"missing class",
       {"cn.tavrone.reader.NoSuchActivity", "m_instance", "receiveFromU3d"},
       "host class not found: cn.tavrone.reader.NoSuchActivity",
       "java.lang.NoClassDefFoundError: cn/tavrone/reader/NoSuchActivity"},
      {"missing field",
       {kActivity.className, "s_other", "receiveFromU3d"},
       "static field not found: cn.tavrone.reader.MainActivity.s_other",
       "java.lang.NoSuchFieldError"},
      {"missing method",
       {kActivity.className, kActivity.staticField, "receive"},
       "method not found: cn.tavrone.reader.MainActivity.receive(String)",
       "java.lang.NoSuchMethodError"},
      {"method that answers nothing",
       {"cn.tavrone.reader.SilentActivity", "m_instance", "receiveFromU3d"},
       "method not found: cn.tavrone.reader.SilentActivity.receiveFromU3d(String)",
       "java.lang.NoSuchMethodError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      bridge_.Call(c.entry, "unity://method/GetToken");
      ADD_FAILURE() << "no failure";
    } catch (const HostBridgeException& e) {
      EXPECT_THAT(e.what(), AllOf(HasSubstr(c.failure), HasSubstr(c.javaDescription)));
    }
    EXPECT_FALSE(CurrentEnv()->ExceptionCheck());
  }
  EXPECT_EQ(host_.Int("receivedCount"), 0);
}

TEST_F(JniHostBridgeTest, JavaExceptionBecomesOursAndTheNextCallWorks) {
  host_.Run("failWith", "no account");
  try {
    bridge_.Call(kActivity, "unity://method/GetToken");
    ADD_FAILURE() << "no failure";
  } catch (const HostBridgeException& e) {
    EXPECT_STREQ(e.what(),
                 "host method cn.tavrone.reader.MainActivity.receiveFromU3d failed: "
                 "java.lang.IllegalStateException: no account");
  }
  EXPECT_FALSE(CurrentEnv()->ExceptionCheck());

  host_.Run("reset");
  host_.Run("replyWith", "fine");
  EXPECT_EQ(bridge_.Call(kActivity, "unity://method/GetToken"), "fine");
}

TEST_F(JniHostBridgeTest, NonAsciiTextCrossesBothWaysIntact) {
  host_.Run("replyWithNonAscii");
  const std::string sent = std::string("error=中文😀 a") + '\0' + "b";
  EXPECT_EQ(bridge_.Call(kActivity, sent), "中文 😀");
  EXPECT_EQ(host_.Text("lastReceivedCodePoints"), "65 72 72 6f 72 3d 4e2d 6587 1f600 20 61 0 62");
}

TEST_F(JniHostBridgeTest, ThreadNotYetAttachedIsAttachedForItsCalls) {
  host_.Run("replyWith", "from any thread");
  std::optional<std::string> answer;
  bool attachedAfterCall = false;
  std::thread caller([&] {
    answer = bridge_.Call(kActivity, "unity://method/GetHost");
    JNIEnv* env = nullptr;
    attachedAfterCall = TestVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK;
  });
  caller.join();
  EXPECT_EQ(answer, "from any thread");
  EXPECT_TRUE(attachedAfterCall);
}

TEST_F(JniHostBridgeTest, ClassLoaderFindsHostClassesFindClassCannot) {
  const HostEntryPoint plugin{"cn.tavrone.reader.PluginActivity", "m_instance", "receiveFromU3d"};
  JavaClass loaders("cn/tavrone/reader/IsolatedLoader");
  jobject loader = loaders.Object("forDirectory", "(Ljava/lang/String;)Ljava/lang/ClassLoader;",
                                  READINGMAP_TEST_JAVA_ISOLATED_CLASSPATH);
  JniHostBridge throughLoader(TestVm(), loader);
  CurrentEnv()->DeleteLocalRef(loader);

  EXPECT_THROW(bridge_.Call(plugin, "x"), HostBridgeException);
  EXPECT_EQ(throughLoader.Call(plugin, "x"), "plugin:x");
  try {
    throughLoader.Call({"cn.tavrone.reader.NoSuchActivity", "m_instance", "receiveFromU3d"}, "x");
    ADD_FAILURE() << "no failure";
  } catch (const HostBridgeException& e) {
    EXPECT_THAT(e.what(), HasSubstr("host class not found: cn.tavrone.reader.NoSuchActivity: "
                                    "java.lang.ClassNotFoundException"));
  }
  EXPECT_FALSE(CurrentEnv()->ExceptionCheck());
}

TEST(JavaVmTest, LaterStartsReturnTheSameVm) {
  EXPECT_EQ(StartJavaVm("/elsewhere"), TestVm());
}

}  // namespace
}  // namespace engine
