#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/service/sample_service.h"
#include "support/temp_dir.h"

namespace {

using testing::HasSubstr;
using testing::Not;

struct Outcome {
  int exitCode = -1;
  std::string output;
  std::vector<std::string> calls;
};

// Runs the sample Java host in its own JVM, checking JNI use, against the sample service.
Outcome RunJavaHost(const SampleService& service, const std::string& dataDir) {
  const std::string command =
      std::string(READINGMAP_JAVA) + " -Xcheck:jni -Djava.library.path=" + READINGMAP_LIBRARY_DIR +
      " -cp " + READINGMAP_SAMPLE_JAVA_HOST_CLASSPATH +
      " cn.tavrone.reader.MainActivity --service " + service.baseUrl() + " --token " +
      service.token() + " --data " + dataDir + " --assets " + READINGMAP_ASSETS_DIR +
      " --generated-assets " + READINGMAP_GENERATED_ASSETS_DIR + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
  const int status = pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(outcome.output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("call: ", 0) == 0) outcome.calls.push_back(line.substr(6));
  return outcome;
}

TEST(JavaHostTest, AJavaProgramLoadsTheLibraryAndOpensTheModule) {
  // A plain `java` cannot load a library built with AddressSanitizer, whose runtime must come
  // first in the process; the JNI bridge's in-process tests run under it instead.
  if (READINGMAP_SANITIZED) GTEST_SKIP() << "the library is built with AddressSanitizer";
  SampleServiceOptions options;
  options.dataDir = std::string(READINGMAP_ASSETS_DIR) + "/sample-service";
  SampleService service(options);
  TempDir data;
  const Outcome outcome = RunJavaHost(service, data.path());
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_THAT(outcome.output, Not(HasSubstr("WARNING"))) << "-Xcheck:jni found misuse";

  // "ForceInit": the proxy, then the map request and the bag request (each built from the six
  // identity queries, then sent to the host's address), then the module says it is ready.
  const std::vector<std::string> request = {
      "unity://method/GetSource",     "unity://method/GetVersion", "unity://method/GetToken",
      "unity://method/GetCategoryId", "unity://method/GetUUID",    "unity://method/GetIsTourist",
      "unity://method/GetHost"};
  std::vector<std::string> expected = {"unity://method/GetProxy"};
  expected.insert(expected.end(), request.begin(), request.end());
  expected.insert(expected.end(), request.begin(), request.end());
  expected.push_back("unity://method/OnUnityInitComplete");
  EXPECT_EQ(outcome.calls, expected);
  EXPECT_THAT(outcome.output, HasSubstr("opened"));
}

}  // namespace
