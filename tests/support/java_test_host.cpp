/*
 * Gives tests the process's Java VM and the calling thread's JNIEnv.
 */
#include "support/java_test_host.h"

#include <gtest/gtest.h>

#include "engine/platform/java_vm.h"

JavaVM* TestVm() {
  return engine::StartJavaVm(READINGMAP_TEST_JAVA_CLASSPATH, {"-Xcheck:jni"});
}

JNIEnv* CurrentEnv() {
  JNIEnv* env = nullptr;
  // GetEnv attaches nothing: on a thread unknown to the VM this expectation fails.
  EXPECT_EQ(TestVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
  return env;
}
