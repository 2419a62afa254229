/*
 * Tests JniHostBridge against Java classes running in a real VM. A test first tells the Java
 * activity through host_ what to answer, then calls it through bridge_, and then reads back from
 * the Java side what arrived. Missing parts and Java exceptions must come out as
 * HostBridgeException, and texts must cross the border between C++ and Java unchanged. The later
 * tests cover threads the VM does not know yet and classes that only a given class loader can
 * find.
 */
#include "engine/platform/jni_host_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/platform/exceptions.h"
#include "engine/platform/java_vm.h"
#include "support/java_test_host.h"

namespace engine {
namespace {

using testing::AllOf;
using testing::HasSubstr;

const HostEntryPoint kActivity{"cn.tavrone.reader.MainActivity", "m_instance", "receiveFromU3d"};

class JniHostBridgeTest : public testing::Test {
 protected:
  // The Java state lives in the VM and outlasts the fixture, so the answer and the count left by
  // the test before must be cleared.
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
  // A null answer differs from a null field: here the method was called and its answer reads as
  // "", whereas nullopt means that there was no object to call.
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
    // The message must hold both texts: the bridge's own says which part was not found, and the
    // Java one says what the VM threw.
    const char* javaDescription;
  } cases[] = {
      {"missing class",
       {"cn.tavrone.reader.NoSuchActivity", "m_instance", "receiveFromU3d"},
       "host class not found: cn.tavrone.reader.NoSuchActivity",
       "java.lang.NoClassDefFoundError: cn/tavrone/reader/NoSuchActivity"},
      {"missing field",
       {kActivity.className, "s_other", "receiveFromU3d"},
       "static field not found: cn.tavrone.reader.MainActivity.s_other",
       "java.lang.NoSuchFieldException: s_other"},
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
    // Most JNI functions must not be called while an exception is pending, so one left behind
    // would spoil the next call on this thread.
    EXPECT_FALSE(CurrentEnv()->ExceptionCheck());
  }
  // None of the failing calls may have reached the activity's method.
  EXPECT_EQ(host_.Int("receivedCount"), 0);
}

TEST_F(JniHostBridgeTest, TheFieldIsReadWhateverReferenceTypeItIsDeclaredWith) {
  // JNI looks up a static field by name and exact declared type, so a lookup that assumed the
  // field has the type of its own class would miss these. The inherited case answers under the
  // name ObjectFieldActivity, not under that of the class asked for.
  const struct {
    const char* className;
    const char* answer;
  } cases[] = {
      {"cn.tavrone.reader.ObjectFieldActivity", "ObjectFieldActivity:x"},
      {"cn.tavrone.reader.BaseFieldActivity", "BaseFieldActivity:x"},
      {"cn.tavrone.reader.InterfaceFieldActivity", "InterfaceFieldActivity:x"},
      {"cn.tavrone.reader.InheritedFieldActivity", "ObjectFieldActivity:x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    EXPECT_EQ(bridge_.Call({c.className, "m_instance", "receiveFromU3d"}, "x"), c.answer);
  }
  try {
    // This field exists but cannot hold an object, so it gets a message of its own instead of
    // "static field not found".
    bridge_.Call({"cn.tavrone.reader.PrimitiveFieldActivity", "m_instance", "receiveFromU3d"}, "x");
    ADD_FAILURE() << "no failure";
  } catch (const HostBridgeException& e) {
    EXPECT_THAT(e.what(), HasSubstr("cn.tavrone.reader.PrimitiveFieldActivity.m_instance is not a "
                                    "static field holding an object"));
  }
  EXPECT_FALSE(CurrentEnv()->ExceptionCheck());
}

TEST_F(JniHostBridgeTest, JavaExceptionBecomesOursAndTheNextCallWorks) {
  host_.Run("failWith", "no account");
  try {
    bridge_.Call(kActivity, "unity://method/GetToken");
    ADD_FAILURE() << "no failure";
  } catch (const HostBridgeException& e) {
    // Compared as a whole, so the text must end with the Java message and carry no stack trace.
    EXPECT_STREQ(e.what(),
                 "host method cn.tavrone.reader.MainActivity.receiveFromU3d failed: "
                 "java.lang.IllegalStateException: no account");
  }
  EXPECT_FALSE(CurrentEnv()->ExceptionCheck());

  // The reset also takes back failWith, so the call below tests the bridge after an exception and
  // not the exception again.
  host_.Run("reset");
  host_.Run("replyWith", "fine");
  EXPECT_EQ(bridge_.Call(kActivity, "unity://method/GetToken"), "fine");
}

TEST_F(JniHostBridgeTest, NonAsciiTextCrossesBothWaysIntact) {
  host_.Run("replyWithNonAscii");
  // JNI's modified UTF-8 writes both the NUL and characters beyond U+FFFF, such as the emoji,
  // differently from standard UTF-8, so these bytes cannot simply be handed to NewStringUTF.
  const std::string sent = std::string("error=中文😀 a") + '\0' + "b";
  EXPECT_EQ(bridge_.Call(kActivity, sent), "中文 😀");
  // The single entry 1f600 shows that the emoji arrived as one character, and the 0 before 62 that
  // the text was not cut at the NUL.
  EXPECT_EQ(host_.Text("lastReceivedCodePoints"), "65 72 72 6f 72 3d 4e2d 6587 1f600 20 61 0 62");
}

TEST_F(JniHostBridgeTest, ThreadNotYetAttachedIsAttachedForItsCalls) {
  host_.Run("replyWith", "from any thread");
  std::optional<std::string> answer;
  bool attachedAfterCall = false;
  std::thread caller([&] {
    answer = bridge_.Call(kActivity, "unity://method/GetHost");
    JNIEnv* env = nullptr;
    // GetEnv attaches nothing itself and gives JNI_EDETACHED on an unattached thread, so JNI_OK
    // means that Call attached this one and left it so.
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
  // The local reference goes away right after the bridge is built, so the calls below work only if
  // the bridge took a reference of its own.
  CurrentEnv()->DeleteLocalRef(loader);

  // The plugin class is out of reach for the bridge without a loader, which shows that the next
  // call finds it through the loader.
  EXPECT_THROW(bridge_.Call(plugin, "x"), HostBridgeException);
  EXPECT_EQ(throughLoader.Call(plugin, "x"), "plugin:x");
  try {
    throughLoader.Call({"cn.tavrone.reader.NoSuchActivity", "m_instance", "receiveFromU3d"}, "x");
    ADD_FAILURE() << "no failure";
  } catch (const HostBridgeException& e) {
    // A class loader reports a missing class as ClassNotFoundException, while the lookup without a
    // loader gives the NoClassDefFoundError expected further up.
    EXPECT_THAT(e.what(), HasSubstr("host class not found: cn.tavrone.reader.NoSuchActivity: "
                                    "java.lang.ClassNotFoundException"));
  }
  EXPECT_FALSE(CurrentEnv()->ExceptionCheck());
}

TEST(JavaVmTest, LaterStartsReturnTheSameVm) {
  // The different argument must not lead to a second VM.
  EXPECT_EQ(StartJavaVm("/elsewhere"), TestVm());
}

}  // namespace
}  // namespace engine
