#include "platform/JavaBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Debug.h"

using platform::JavaArgs;
using platform::JavaBridge;
using platform::JavaCall;
using platform::JavaCallKind;
using platform::JavaClass;
using platform::JavaException;
using platform::JavaObject;
using platform::JavaProxy;
using platform::JavaValue;

namespace {

// The handlers registered by the tests capture local variables by reference, so clearing the table
// in TearDown keeps them from outliving what they point to. The log handler captures the fixture
// itself and is removed for the same reason.
class JavaBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        JavaBridge::Clear();
        token = engine::Debug::AddHandler([this](std::string_view m, engine::LogType t) {
            // Other log types are ignored, so the warning counts in the tests are exact.
            if (t == engine::LogType::Warning) warnings.emplace_back(m);
        });
    }
    void TearDown() override {
        engine::Debug::RemoveHandler(token);
        JavaBridge::Clear();
    }
    std::vector<std::string> warnings;
    int token = 0;
};

// Keeps the text of each onResult call and answers true. Other methods go to the base class, which
// warns and answers with an empty value.
class RecordingListener : public JavaProxy {
  public:
    RecordingListener() : JavaProxy("com.kestrova.sdk.Listener") {}
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        if (method != "onResult") return JavaProxy::Invoke(method, args);
        // Throws if the argument is missing or is not a string, so a wrongly typed call cannot
        // pass unnoticed.
        results.push_back(std::get<std::string>(args.at(0)));
        return true;
    }
    std::vector<std::string> results;
};

}  // namespace

TEST_F(JavaBridgeTest, StaticCallsReachTheirHandlerWithTypedArguments) {
    std::vector<JavaCall> calls;
    JavaBridge::Register("org.kestrova.buzzbridge.BuzzBridge", "vibrate", [&](const JavaCall& call) {
        calls.push_back(call);
        return JavaValue{};
    });
    JavaBridge::Register("com.kestrova.sdk.KestApplication", "init", [&](const JavaCall& call) {
        calls.push_back(call);
        return JavaValue{true};
    });
    const JavaClass buzz("org.kestrova.buzzbridge.BuzzBridge");
    // The explicit int64_t matters: the variant keeps int and int64_t apart, and the check below
    // reads the 64-bit alternative.
    buzz.CallStatic("vibrate", int64_t{40});
    const JavaClass sdk("com.kestrova.sdk.KestApplication");
    const JavaObject activity = JavaObject::Make("android.app.Activity");
    // One argument for each kind the variant must tell apart. The plain literal has to arrive as a
    // string and not as a bool, nullptr as the empty alternative, and 2.5f and 0.25 as float and
    // double.
    EXPECT_TRUE(
        sdk.CallStatic<bool>("init", activity, "", false, true, nullptr, std::string("sha"), 7, 2.5f, 0.25));

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, JavaCallKind::Static);
    EXPECT_EQ(calls[0].member, "vibrate");
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(std::get<int64_t>(calls[0].args[0]), 40);
    const JavaArgs& a = calls[1].args;
    ASSERT_EQ(a.size(), 9u);
    // A new handle around the received pointer equals the original, so the object itself was
    // passed on.
    EXPECT_TRUE(JavaObject(std::get<std::shared_ptr<JavaObject>>(a[0])) == activity);
    EXPECT_EQ(std::get<std::string>(a[1]), "");
    EXPECT_EQ(std::get<bool>(a[2]), false);
    EXPECT_EQ(std::get<bool>(a[3]), true);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(a[4]));
    EXPECT_EQ(std::get<std::string>(a[5]), "sha");
    EXPECT_EQ(std::get<int>(a[6]), 7);
    EXPECT_EQ(std::get<float>(a[7]), 2.5f);
    EXPECT_EQ(std::get<double>(a[8]), 0.25);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(JavaBridgeTest, UnregisteredMembersWarnOnceAndAnswerTheNeutralValue) {
    const JavaClass missing("com.kestrova.optgate.Manager");
    EXPECT_FALSE(missing.CallStatic<bool>("IsGDPRUser", JavaObject()));
    EXPECT_FALSE(missing.CallStatic<bool>("IsGDPRUser", JavaObject()));
    EXPECT_EQ(missing.CallStatic<int>("count"), 0);
    EXPECT_EQ(missing.CallStatic<int64_t>("getReferrerInstallTime"), 0);
    EXPECT_EQ(missing.CallStatic<double>("ratio"), 0.0);
    EXPECT_EQ(missing.CallStatic<std::string>("getUser"), "");
    EXPECT_TRUE(missing.GetStatic<JavaObject>("currentActivity").IsNull());
    missing.CallStatic("cancel");
    // Eight calls but seven warnings, because the repeated IsGDPRUser warns once. The order is
    // that of first use, which puts currentActivity at index 5.
    ASSERT_EQ(warnings.size(), 7u);
    EXPECT_NE(warnings[0].find("com.kestrova.optgate.Manager.IsGDPRUser"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[5].find("currentActivity"), std::string::npos) << warnings[5];

    // Calls through a null handle (an activity that does not exist here) fail softly too.
    const JavaObject activity = missing.GetStatic<JavaObject>("currentActivity");
    EXPECT_TRUE(activity.Call<JavaObject>("getApplication").IsNull());
    EXPECT_EQ(activity.Get<int>("SDK_INT"), 0);
    activity.Call("finish");
}

// Follows the chain an app uses to read its launch extras: static field to activity, activity to
// intent, intent to a named value. Each step returns a handle to the object made here, so the data
// set on the intent is found at the far end.
TEST_F(JavaBridgeTest, ObjectsCarryTheirClassAndStateThroughInstanceCalls) {
    const std::string player = "com.engine.player.PlayerActivity";
    const JavaObject activity = JavaObject::Make("android.app.Activity");
    const JavaObject intent = JavaObject::Make("android.content.Intent");
    intent.SetData("fromNotification", true);
    intent.SetData("key", std::string("daily"));
    // A static field is registered like a method; reading it runs the handler.
    JavaBridge::Register(player, "currentActivity",
                         [&](const JavaCall&) { return platform::ToJava(activity); });
    JavaBridge::Register("android.app.Activity", "getIntent", [&](const JavaCall& call) {
        EXPECT_TRUE(JavaObject(call.self) == activity);
        EXPECT_EQ(call.kind, JavaCallKind::Instance);
        return platform::ToJava(intent);
    });
    // Serves both getters. A value stored on the object wins, otherwise the second argument is the
    // default, otherwise the answer is empty. So fromNotification gives the stored true over the
    // default false, and notificationTime, with neither, reaches the caller as an empty string.
    auto extra = [](const JavaCall& call) {
        const JavaValue found = JavaObject(call.self).GetData(std::get<std::string>(call.args.at(0)));
        return std::holds_alternative<std::monostate>(found) && call.args.size() > 1 ? call.args[1] : found;
    };
    JavaBridge::Register("android.content.Intent", "getBooleanExtra", extra);
    JavaBridge::Register("android.content.Intent", "getStringExtra", extra);

    const JavaObject current = JavaClass(player).GetStatic<JavaObject>("currentActivity");
    ASSERT_FALSE(current.IsNull());
    EXPECT_EQ(current.className(), "android.app.Activity");
    const JavaObject got = current.Call<JavaObject>("getIntent");
    EXPECT_TRUE(got.Call<bool>("getBooleanExtra", "fromNotification", false));
    EXPECT_EQ(got.Call<std::string>("getStringExtra", "key"), "daily");
    EXPECT_EQ(got.Call<std::string>("getStringExtra", "notificationTime"), "");
    // An empty answer from a registered handler is not a fault, so the missing extra caused no
    // warning.
    EXPECT_TRUE(warnings.empty());

    // A class without a constructor handler still gives an object; one with it decides.
    EXPECT_EQ(JavaObject::New("android.os.Bundle").className(), "android.os.Bundle");
    // Constructors are registered under the name <init>. An empty answer from one makes New return
    // a null object.
    JavaBridge::Register("com.broken.Thing", "<init>", [](const JavaCall&) { return JavaValue{}; });
    EXPECT_TRUE(JavaObject::New("com.broken.Thing", 1).IsNull());
}

TEST_F(JavaBridgeTest, ListenersPassedInAreCalledBackByTheJavaSide) {
    std::shared_ptr<JavaProxy> kept;
    JavaBridge::Register("com.kestrova.sdk.KestApplication", "setListener", [&](const JavaCall& call) {
        // Holding the shared pointer lets the listener be called after setListener has returned,
        // as a Java library would do.
        kept = std::get<std::shared_ptr<JavaProxy>>(call.args.at(0));
        return JavaValue{};
    });
    auto listener = std::make_shared<RecordingListener>();
    JavaClass("com.kestrova.sdk.KestApplication").CallStatic("setListener", listener);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->javaInterface(), "com.kestrova.sdk.Listener");
    EXPECT_EQ(std::get<bool>(kept->Invoke("onResult", {std::string("ok")})), true);
    // The call went in through kept and shows up in listener, so both point to the same object.
    EXPECT_EQ(listener->results, std::vector<std::string>{"ok"});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(kept->Invoke("onOther", {})));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("onOther"), std::string::npos);
}

TEST_F(JavaBridgeTest, AnswersOfTheWrongTypeGiveTheNeutralValueAndJavaExceptionsReachTheCaller) {
    // The dollar sign is how Java names a nested class at run time, here VERSION inside Build.
    const JavaClass build("android.os.Build$VERSION");
    JavaBridge::Register("android.os.Build$VERSION", "SDK_INT",
                         [](const JavaCall&) { return JavaValue{33}; });
    JavaBridge::Register("android.os.Build$VERSION", "RELEASE",
                         [](const JavaCall&) { return JavaValue{1.5}; });
    JavaBridge::Register("android.os.Build$VERSION", "fail", [](const JavaCall&) -> JavaValue {
        throw JavaException("java.lang.SecurityException");
    });
    EXPECT_EQ(build.GetStatic<int>("SDK_INT"), 33);
    // An int answer widens to int64_t without a warning. Asking for a string, or for an int where
    // the handler gives the double 1.5, yields the neutral value and one warning each, which makes
    // the two counted below.
    EXPECT_EQ(build.GetStatic<int64_t>("SDK_INT"), 33);
    EXPECT_EQ(build.GetStatic<std::string>("SDK_INT"), "");
    EXPECT_EQ(build.GetStatic<int>("RELEASE"), 0);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_THROW(build.CallStatic<bool>("fail"), JavaException);

    JavaBridge::Unregister("android.os.Build$VERSION", "SDK_INT");
    EXPECT_FALSE(JavaBridge::IsRegistered("android.os.Build$VERSION", "SDK_INT"));
    // Once the handler is gone the member acts as if it had never been registered: 0 instead of
    // 33.
    EXPECT_EQ(build.GetStatic<int>("SDK_INT"), 0);
}
