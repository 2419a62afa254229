/*
 * Tests InProcessHost, which finds a class, a static field of it and a named method on the object
 * in that field, then passes the method one string and returns its answer. A null field gives an
 * absent answer, while a missing part or a throwing method gives a HostBridgeException whose text
 * names what went wrong. The last tests cover the bridge shared by the whole process, which their
 * fixture clears after each test so that it does not reach the next one.
 */
#include "engine/platform/host_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/platform/in_process_host.h"

namespace engine {
namespace {

using testing::HasSubstr;

const HostEntryPoint kActivity{"cn.tavrone.reader.MainActivity", "m_instance", "receiveFromU3d"};

// An in-process host with the activity class, its field holding one recording object.
class InProcessHostTest : public testing::Test {
 protected:
  InProcessHostTest() {
    activity_->DefineMethod("receiveFromU3d", [this](const std::string& call) {
      received_.push_back(call);
      return "answer to " + call;
    });
    host_.SetStaticField(kActivity.className, kActivity.staticField, activity_);
  }

  InProcessHost host_;
  // The host holds this same object, not a copy, so a method redefined on it later, as
  // MethodMayCallTheHostAgain does, is the one the host calls.
  std::shared_ptr<HostObject> activity_ = std::make_shared<HostObject>();
  std::vector<std::string> received_;
};

TEST_F(InProcessHostTest, CallsTheFieldsObjectAndReturnsItsAnswer) {
  EXPECT_EQ(host_.Call(kActivity, "unity://method/GetToken"), "answer to unity://method/GetToken");
  EXPECT_THAT(received_, testing::ElementsAre("unity://method/GetToken"));
}

TEST_F(InProcessHostTest, NullFieldAnswersAbsentWithoutCalling) {
  // Class and field still exist and only the value is null, so this is an absent answer and not
  // the "static field not found" failure.
  host_.SetStaticField(kActivity.className, kActivity.staticField, nullptr);
  EXPECT_EQ(host_.Call(kActivity, "unity://method/GetToken"), std::nullopt);
  EXPECT_TRUE(received_.empty());
}

TEST_F(InProcessHostTest, FieldIsReadAfreshOnEveryCall) {
  auto replacement = std::make_shared<HostObject>();
  replacement->DefineMethod("receiveFromU3d", [](const std::string&) { return "replacement"; });
  // A host that held on to the object set by the fixture would give "answer to x" below.
  host_.SetStaticField(kActivity.className, kActivity.staticField, replacement);
  EXPECT_EQ(host_.Call(kActivity, "x"), "replacement");
}

TEST_F(InProcessHostTest, MethodMayCallTheHostAgain) {
  activity_->DefineMethod("receiveFromU3d", [this](const std::string& call) {
    // The call re-enters the host while the outer one is still running: "outer" asks for "inner",
    // which comes back unchanged, giving "outer+inner". A host that held a plain mutex while the
    // method runs would hang here.
    return call == "outer" ? "outer+" + host_.Call(kActivity, "inner").value() : call;
  });
  EXPECT_EQ(host_.Call(kActivity, "outer"), "outer+inner");
}

TEST_F(InProcessHostTest, FailuresSayWhatWasMissingOrFailed) {
  const struct {
    const char* name;
    // Changes a host that already has a working class, field and method; it stays empty where the
    // entry point alone causes the failure.
    std::function<void(InProcessHost&, HostObject&)> arrange;
    HostEntryPoint entry;
    const char* message;
  } cases[] = {
      {"missing class",
       [](InProcessHost&, HostObject&) {},
       {"cn.tavrone.reader.Other", "m_instance", "receiveFromU3d"},
       "host class not found: cn.tavrone.reader.Other"},
      {"class removed",
       [](InProcessHost& host, HostObject&) { host.RemoveClass(kActivity.className); }, kActivity,
       "host class not found: cn.tavrone.reader.MainActivity"},
      {"missing field",
       [](InProcessHost&, HostObject&) {},
       {kActivity.className, "s_other", "receiveFromU3d"},
       "static field not found: cn.tavrone.reader.MainActivity.s_other"},
      {"class without fields",
       [](InProcessHost& host, HostObject&) { host.DefineClass("cn.tavrone.reader.Empty"); },
       {"cn.tavrone.reader.Empty", "m_instance", "receiveFromU3d"},
       "static field not found: cn.tavrone.reader.Empty.m_instance"},
      {"missing method",
       [](InProcessHost&, HostObject&) {},
       {kActivity.className, kActivity.staticField, "other"},
       "method not found: cn.tavrone.reader.MainActivity.other"},
      {"method throws",
       [](InProcessHost&, HostObject& object) {
         // The return type is spelled out because the body only throws, and the lambda would
         // otherwise be deduced to return void.
         object.DefineMethod("receiveFromU3d", [](const std::string&) -> std::string {
           throw std::logic_error("no account");
         });
       },
       kActivity,
       "host method cn.tavrone.reader.MainActivity.receiveFromU3d failed: std::logic_error: "
       "no account"},
      {"method throws something else",
       [](InProcessHost&, HostObject& object) {
         // An int is not a std::exception and has no message, so the report falls back to "an
         // unknown failure".
         object.DefineMethod("receiveFromU3d", [](const std::string&) -> std::string { throw 7; });
       },
       kActivity,
       "host method cn.tavrone.reader.MainActivity.receiveFromU3d failed with an unknown "
       "failure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a fresh host, because some cases remove the class or replace the
    // method.
    InProcessHost host;
    auto object = std::make_shared<HostObject>();
    object->DefineMethod("receiveFromU3d", [](const std::string& call) { return call; });
    host.SetStaticField(kActivity.className, kActivity.staticField, object);
    c.arrange(host, *object);
    // The exception is caught by hand because its whole text is compared; a call that returns
    // reaches ADD_FAILURE instead.
    try {
      host.Call(c.entry, "call");
      ADD_FAILURE() << "no failure";
    } catch (const HostBridgeException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

class CurrentHostBridgeTest : public testing::Test {
 protected:
  void TearDown() override { SetHostBridge(nullptr); }
};

TEST_F(CurrentHostBridgeTest, WithoutABridgeCallsFailAsUnreachable) {
  SetHostBridge(nullptr);
  // Setting null does not make the current bridge null: callers get an object whose Call throws,
  // so a missing bridge fails like any other host error.
  ASSERT_NE(CurrentHostBridge(), nullptr);
  try {
    CurrentHostBridge()->Call(kActivity, "unity://method/GetToken");
    ADD_FAILURE() << "no failure";
  } catch (const HostBridgeException& e) {
    EXPECT_THAT(e.what(), HasSubstr("host unreachable"));
  }
}

TEST_F(CurrentHostBridgeTest, AnswersWithTheBridgeLastSet) {
  auto first = std::make_shared<InProcessHost>();
  auto second = std::make_shared<InProcessHost>();
  SetHostBridge(first);
  SetHostBridge(second);
  EXPECT_EQ(CurrentHostBridge(), second);
}

}  // namespace
}  // namespace engine
