/*
 * Checks that the Java VM library is mapped into the process only once a VM is asked for, and that
 * a library which cannot be loaded or lacks the JNI entry points gives a HostBridgeException
 * naming its path.
 */
#include "engine/platform/java_vm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/exceptions.h"
#include "support/java_test_host.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using testing::HasSubstr;

// Linux lists the files mapped into a process in /proc/self/maps, so a loaded library shows up
// there by its path.
bool ThisProcessMapsTheVmLibrary() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("/libjvm.so") != std::string::npos;
}

// The thread-safe death test style runs the statement in a fresh start of this test program,
// which has asked for no VM whatever tests ran before in this one.
TEST(JavaVmLibraryTest, AProgramThatNeverAsksForAVmDoesNotMapItsLibrary) {
  if (READINGMAP_SANITIZED) GTEST_SKIP() << "sanitized builds link the VM library";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code carries the answer out of the child process: 0 means the library is not mapped.
  // The same check after TestVm must find it, which shows that the search text can match at all.
  EXPECT_EXIT(std::exit(ThisProcessMapsTheVmLibrary() ? 1 : 0), testing::ExitedWithCode(0), "");
  TestVm();
  EXPECT_TRUE(ThisProcessMapsTheVmLibrary());
}

TEST(JavaVmLibraryTest, AMissingOrBrokenLibraryIsAnErrorNamingItsPath) {
  TempDir dir;
  const std::string notALibrary = dir.path() + "/libjvm.so";
  std::ofstream(notALibrary) << "not a shared library";
  // The last case names a real shared library, found through the loader's search path: it loads,
  // so the failure comes only from looking up the JNI functions.
  const struct {
    const char* name;
    std::string path;
    const char* failure;
  } cases[] = {
      {"missing", dir.path() + "/jdk/lib/server/libjvm.so", "cannot be loaded: "},
      {"not a library", notALibrary, "cannot be loaded: "},
      {"no entry points", "libz.so.1", "lacks JNI_GetCreatedJavaVMs or JNI_CreateJavaVM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadJavaVmLibrary(c.path);
      ADD_FAILURE() << "no failure";
    } catch (const HostBridgeException& e) {
      EXPECT_THAT(e.what(), HasSubstr("the Java VM library " + c.path + " " + c.failure));
    }
  }
}

TEST(JavaVmLibraryTest, ThisBuildsLibraryHasTheEntryPoints) {
  const JavaVmLibrary library = LoadJavaVmLibrary(BuiltJavaVmLibraryPath());
  EXPECT_NE(library.getCreatedJavaVMs, nullptr);
  EXPECT_NE(library.createJavaVM, nullptr);
}

}  // namespace
}  // namespace engine
