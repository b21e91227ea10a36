/*
 * Exercises the path of an extension function call: the registry row, the new function object, the
 * dispatch and the answer handed to a callback. One test function, registered once for the suite,
 * picks its way of answering from its first argument. Call builds a request and CallWith
 * dispatches it, recording what the callback receives in a shared Answer. A static object count
 * and a static pending reference let tests check lifetimes and answer after the dispatch has
 * returned.
 */
#include "platform/extensions/extension_function.h"

#include <gtest/gtest.h>

#include "platform/extensions/extension_function_dispatcher.h"
#include "platform/extensions/extension_function_registry.h"
#include "platform/extensions/feature_provider.h"
#include "platform/extensions/simple_feature.h"
#include "platform/keyed_service/browser_context.h"

namespace extensions {
namespace {

constexpr auto kEchoHistogram = static_cast<functions::HistogramValue>(4001);

// Answers in the way its first argument names: "now", "later", "send", "error", "bad" or
// "validate" (through the validation macro, which the number 1 satisfies).
class TestEchoFunction : public ExtensionFunction {
 public:
  // Raised by the constructor and lowered by the destructor, so a reference that is never released
  // shows up as a count above zero in TearDown.
  static int live_count;
  TestEchoFunction() { ++live_count; }

  void AnswerLater() { Respond(WithArguments("late")); }

 private:
  ~TestEchoFunction() override { --live_count; }

  ResponseAction Run() override {
    // The size is tested first because args()[0] must not be read on an empty list. Both [] and
    // [7] fail here and reach the callback as BAD_MESSAGE.
    EXTENSION_FUNCTION_VALIDATE(args().size() >= 1 && args()[0].is_string());
    const std::string mode = args()[0].get<std::string>();
    if (mode == "now")
      return RespondNow(WithArguments(name(), static_cast<int>(histogram_value())));
    if (mode == "later") {
      // This extra reference lets a test reach the object after Run has returned and call
      // AnswerLater on it.
      pending = this;
      return RespondLater();
    }
    if (mode == "send") {
      // The nested braces make a list holding one object, [{"k":"v"}]. It has to be set before
      // SendResponse, and RespondLater afterwards adds no second answer.
      SetResultList(nlohmann::json::array({{{"k", "v"}}}));
      SendResponse(true);
      return RespondLater();
    }
    if (mode == "error")
      return RespondNow(Error("it failed"));
    if (mode == "bad") {
      SetBadMessage();
      return ValidationFailure(this);
    }
    // A mode not handled above also ends here, so it too needs a second argument equal to 1.
    // ["validate",1] gives an empty success, ["validate",2] a bad message.
    EXTENSION_FUNCTION_VALIDATE(args().size() == 2 && args()[1] == 1);
    return RespondNow(NoArguments());
  }

 public:
  static scoped_refptr<TestEchoFunction> pending;
};
int TestEchoFunction::live_count = 0;
scoped_refptr<TestEchoFunction> TestEchoFunction::pending;

scoped_refptr<ExtensionFunction> CreateTestEchoFunction() {
  return base::MakeRefCounted<TestEchoFunction>();
}

// Starts as FAILED with zero calls, so a callback that never ran cannot pass for a success.
struct Answer {
  int calls = 0;
  ExtensionFunction::ResponseType type = ExtensionFunction::FAILED;
  nlohmann::json results;
  std::string error;
};

// "test.echo" is registered and offered to every web page.
class ExtensionFunctionTest : public testing::Test {
 protected:
  // Runs once for the suite because both tables are process-wide and refuse a second entry of the
  // same name.
  static void SetUpTestSuite() {
    ASSERT_TRUE(ExtensionFunctionRegistry::GetInstance().RegisterFunction(
        {&CreateTestEchoFunction, "test.echo", kEchoHistogram}));
    auto feature = std::make_unique<SimpleFeature>();
    feature->set_name("test");
    // Web pages are the one context listed, which is what lets a content script serve as the
    // denied caller.
    feature->set_contexts({mojom::ContextType::kWebPage});
    FeatureProvider::GetAPIFeatures()->AddFeature("test", std::move(feature));
  }

  void TearDown() override {
    // The test's own reference has to go first, or the object of a "later" call would still be
    // counted below.
    TestEchoFunction::pending.reset();
    EXPECT_EQ(TestEchoFunction::live_count, 0) << "a function object outlived its call";
  }

  Answer Call(nlohmann::json args,
              const char* name = "test.echo",
              mojom::ContextType context = mojom::ContextType::kWebPage) {
    ExtensionFunctionCall call;
    call.name = name;
    call.arguments = std::move(args);
    call.browser_context = &profile_;
    call.context_type = context;
    call.source_url = GURL("https://page.example/");
    return CallWith(call);
  }

  Answer CallWith(const ExtensionFunctionCall& call) {
    // Shared with the callback, which may run after this method has returned. The returned value
    // is a copy taken now; a late answer is visible through `last_answer_`.
    auto answer = std::make_shared<Answer>();
    DispatchExtensionFunction(
        call, [answer](ExtensionFunction::ResponseType type, const nlohmann::json& results,
                       const std::string& error) {
          // Counted rather than flagged, so that a second answer would be noticed.
          ++answer->calls;
          answer->type = type;
          answer->results = results;
          answer->error = error;
        });
    last_answer_ = answer;
    return *answer;
  }

  content::BrowserContext profile_{"/tmp/profile", false};
  std::shared_ptr<Answer> last_answer_;
};

TEST_F(ExtensionFunctionTest, RegistryRowsGiveNamedFunctions) {
  const auto* entry = ExtensionFunctionRegistry::GetInstance().GetEntry("test.echo");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->histogram_value_, kEchoHistogram);
  // Two refused rows: the first has a name already taken, the second has no factory.
  EXPECT_FALSE(ExtensionFunctionRegistry::GetInstance().RegisterFunction(
      {&CreateTestEchoFunction, "test.echo", kEchoHistogram}));
  EXPECT_FALSE(ExtensionFunctionRegistry::GetInstance().RegisterFunction(
      {nullptr, "test.other", kEchoHistogram}));
  auto function = ExtensionFunctionRegistry::GetInstance().NewFunction("test.echo");
  ASSERT_TRUE(function);
  // The caller's pointer is the sole owner; the registry keeps no reference to the objects it
  // makes.
  EXPECT_TRUE(function->HasOneRef());
  EXPECT_EQ(function->name(), "test.echo");
  EXPECT_EQ(function->histogram_value(), kEchoHistogram);
  EXPECT_FALSE(ExtensionFunctionRegistry::GetInstance().NewFunction("test.missing"));
}

TEST_F(ExtensionFunctionTest, AnswersReachTheCallbackOnce) {
  // The four BAD_MESSAGE rows get there differently: "bad" marks the message itself, 2 fails the
  // second validation, 7 is not a string, and the empty list has no first argument.
  const struct {
    nlohmann::json args;
    ExtensionFunction::ResponseType type;
    nlohmann::json results;
    std::string error;
  } kCases[] = {
      {{"now"}, ExtensionFunction::SUCCEEDED, {"test.echo", 4001}, ""},
      {{"send"}, ExtensionFunction::SUCCEEDED, {{{"k", "v"}}}, ""},
      {{"error"}, ExtensionFunction::FAILED, nlohmann::json::array(), "it failed"},
      {{"validate", 1}, ExtensionFunction::SUCCEEDED, nlohmann::json::array(), ""},
      {{"bad"}, ExtensionFunction::BAD_MESSAGE, nlohmann::json::array(), ""},
      {{"validate", 2}, ExtensionFunction::BAD_MESSAGE, nlohmann::json::array(), ""},
      {nlohmann::json::array({7}), ExtensionFunction::BAD_MESSAGE, nlohmann::json::array(), ""},
      {nlohmann::json::array(), ExtensionFunction::BAD_MESSAGE, nlohmann::json::array(), ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.dump());
    const Answer answer = Call(c.args);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.type, c.type);
    EXPECT_EQ(answer.results, c.results);
    EXPECT_EQ(answer.error, c.error);
  }
}

TEST_F(ExtensionFunctionTest, RespondLaterAnswersWhenTheFunctionDoes) {
  Call({"later"});
  ASSERT_TRUE(TestEchoFunction::pending);
  // Run chose RespondLater, so the dispatch returned without calling back.
  EXPECT_EQ(last_answer_->calls, 0);
  EXPECT_FALSE(TestEchoFunction::pending->did_respond());
  TestEchoFunction::pending->AnswerLater();
  EXPECT_EQ(last_answer_->calls, 1);
  EXPECT_EQ(last_answer_->type, ExtensionFunction::SUCCEEDED);
  EXPECT_EQ(last_answer_->results, nlohmann::json::array({"late"}));
  // Still readable after the answer because `pending` holds a reference until TearDown.
  EXPECT_EQ(TestEchoFunction::pending->response_type(), ExtensionFunction::SUCCEEDED);
}

TEST_F(ExtensionFunctionTest, CallsTheContextMayNotMakeAreDenied) {
  // The first pair has a registered function but a context its feature does not list; the second
  // has an allowed context but an unregistered name. "now" would succeed if it ran, so FAILED
  // shows that it did not.
  for (const auto& [name, context] : {std::pair{"test.echo", mojom::ContextType::kContentScript},
                                      std::pair{"test.missing", mojom::ContextType::kWebPage}}) {
    SCOPED_TRACE(name);
    const Answer answer = Call({"now"}, name, context);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.type, ExtensionFunction::FAILED);
    EXPECT_EQ(answer.error, kAccessDeniedError);
  }
}

TEST_F(ExtensionFunctionTest, MalformedCallsAreBadMessages) {
  ExtensionFunctionCall not_a_list;
  not_a_list.name = "test.echo";
  // nlohmann reads these braces as the object {"now": 1}, since the single inner pair starts with
  // a string.
  not_a_list.arguments = {{"now", 1}};
  not_a_list.browser_context = &profile_;
  not_a_list.context_type = mojom::ContextType::kWebPage;
  EXPECT_EQ(CallWith(not_a_list).type, ExtensionFunction::BAD_MESSAGE);

  // The copy gets a proper argument list, leaving the null browser context as the one thing wrong.
  ExtensionFunctionCall no_profile = not_a_list;
  no_profile.arguments = nlohmann::json::array({"now"});
  no_profile.browser_context = nullptr;
  EXPECT_EQ(CallWith(no_profile).type, ExtensionFunction::BAD_MESSAGE);
}

TEST_F(ExtensionFunctionTest, AnsweringTwiceIsFatal) {
  // The block runs in a child process, so its pending object never counts in this process's
  // TearDown. The first AnswerLater is legitimate; the second must end the child with this text on
  // its error output.
  EXPECT_DEATH(
      {
        Call({"later"});
        TestEchoFunction::pending->AnswerLater();
        TestEchoFunction::pending->AnswerLater();
      },
      "answered twice");
}

}  // namespace
}  // namespace extensions
