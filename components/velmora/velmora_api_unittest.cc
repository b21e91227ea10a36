/*
 * Drives the velmora.get and velmora.set extension functions from the dispatcher down to the
 * SQLite file. A test starts a profile in a temporary folder, sends calls through Call, Set or
 * Get, and compares the answer with the events gathered in events_. Where the stored rows matter,
 * it stops the profile first and reads the file with plain SQLite instead of the service. The
 * factory and the profiles' services are torn down after each test, so nothing is carried over in
 * process-wide state.
 */
#include "components/velmora/velmora_api.h"

#include <sqlite3.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/velmora/velmora_api_registration.h"
#include "components/velmora/velmora_storage_service.h"
#include "components/velmora/velmora_storage_service_factory.h"
#include "platform/base/at_exit.h"
#include "platform/base/logging.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/extensions/event_router.h"
#include "platform/extensions/extension_function_dispatcher.h"
#include "platform/extensions/extension_function_registry.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"

namespace {

namespace fs = std::filesystem;
using extensions::mojom::ContextType;
using nlohmann::json;

constexpr char kNewTabPage[] = "chrome://newtab/";

// The rows of velmora_keys as "name|value" in id order, read on a connection of its own once
// the profile has closed the file.
std::vector<std::string> StoredRows(const fs::path& db) {
  // The handles start as null because SQLite treats finalizing or closing a null handle as a
  // no-op, so a failed open or prepare still reaches the cleanup below and gives an empty list.
  std::vector<std::string> rows;
  sqlite3* handle = nullptr;
  sqlite3_stmt* stmt = nullptr;
  // Read-only mode does not create a missing file, so a store that was never made fails here
  // instead of looking like an empty one.
  EXPECT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_prepare_v2(handle, "SELECT name, value FROM velmora_keys ORDER BY id", -1,
                               &stmt, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(handle);
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
    // Keeps SQL NULL apart from empty text: a row holding "empty value" and "" reads as "empty
    // value|", while a NULL value would give "empty value|<null>". The length comes from
    // sqlite3_column_bytes, asked for after the text so that it counts the bytes of that text.
    auto text = [&](int column) {
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return bytes ? std::string(bytes, sqlite3_column_bytes(stmt, column)) : "<null>";
    };
    rows.push_back(text(0) + "|" + text(1));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  return rows;
}

// Prepares a database before a profile opens it; the file is created when missing, but its folder
// must exist. The ASSERT leaves only this helper, so the calling test goes on after a failed open.
void ExecuteSql(const fs::path& db, const char* sql) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  char* error = nullptr;
  // One call runs all the statements in `sql`. `error` is set only on failure, which is also the
  // only time it is streamed; freeing it while null does nothing.
  EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(handle);
}

// The defaults describe a call that was never answered: zero calls and FAILED, so a lost callback
// cannot pass for a success.
struct Answer {
  int calls = 0;
  ExtensionFunction::ResponseType type = ExtensionFunction::FAILED;
  json results;
  std::string error;
};

// A profile folder in a temporary folder, the API registered, and a New Tab page that listens
// to velmora.onChanged. Profiles are started the way the browser starts them.
class VelmoraApiTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterVelmoraExtensionApi();
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    dir_ = temp_dir_.GetPath();
    // Creates the factory before any profile starts. It attaches itself to the dependency manager
    // when constructed, and TearDown deletes it, so each test needs a new one.
    VelmoraStorageServiceFactory::GetInstance();
  }

  void TearDown() override {
    // Services go first, while their contexts still exist, then the contexts. The factory comes
    // last, deleted by the at-exit callback that GetInstance registered.
    for (auto& profile : profiles_)
      BrowserContextDependencyManager::GetInstance()->DestroyBrowserContextServices(profile.get());
    profiles_.clear();
    base::AtExitManager::ProcessCallbacksNow();
  }

  // The returned pointer stays valid until TearDown, since profiles_ owns the context. Services
  // are built before the listener is added, and the listeners of all started profiles append to
  // the same events_.
  content::BrowserContext* StartProfile(const std::string& name, bool off_the_record = false) {
    fs::create_directories(dir_ / name);
    profiles_.push_back(std::make_unique<content::BrowserContext>(dir_ / name, off_the_record));
    content::BrowserContext* profile = profiles_.back().get();
    BrowserContextDependencyManager::GetInstance()->CreateBrowserContextServices(profile);
    extensions::EventRouter::Get(profile)->AddEventListener(
        kVelmoraOnChangedEventName, "", GURL(kNewTabPage), [this](const extensions::Event& event) {
          EXPECT_EQ(event.histogram_value, kVelmoraOnChangedHistogramValue);
          // No restriction to one context is set on the event itself;
          // ProfilesKeepTheirOwnValuesAndEvents checks that another profile still does not receive
          // it.
          EXPECT_EQ(event.restrict_to_browser_context, nullptr);
          events_.push_back(event.event_args);
        });
    return profile;
  }

  // Ends the services, which closes the database, but keeps the context in profiles_, so tests may
  // still call GetPath on it. TearDown asks for the same services to be destroyed again.
  void StopProfile(content::BrowserContext* profile) {
    BrowserContextDependencyManager::GetInstance()->DestroyBrowserContextServices(profile);
  }

  // A call of `name` from a script context of `profile`, by default the New Tab page's.
  static extensions::ExtensionFunctionCall MakeCall(content::BrowserContext* profile,
                                                    const char* name,
                                                    json args,
                                                    ContextType context = ContextType::kWebUi,
                                                    const char* url = kNewTabPage) {
    extensions::ExtensionFunctionCall call;
    call.name = name;
    call.arguments = std::move(args);
    call.browser_context = profile;
    call.context_type = context;
    call.source_url = GURL(url);
    return call;
  }

  // Makes the call as the context's script would and gives its answer.
  Answer Call(content::BrowserContext* profile,
              const char* name,
              json args,
              ContextType context = ContextType::kWebUi,
              const char* url = kNewTabPage) {
    // The callback holds a reference to this local, so the answer has to arrive before the
    // function returns; the count checked below covers both a late answer and a repeated one.
    Answer answer;
    extensions::DispatchExtensionFunction(MakeCall(profile, name, std::move(args), context, url),
                                          [&answer](ExtensionFunction::ResponseType type,
                                                    const json& results, const std::string& error) {
                                            ++answer.calls;
                                            answer.type = type;
                                            answer.results = results;
                                            answer.error = error;
                                          });
    EXPECT_EQ(answer.calls, 1) << name << " must answer exactly once, at once";
    return answer;
  }

  // `data` becomes the single element of the argument list: {"key": "k", "value": "v"} is sent as
  // [{"key": "k", "value": "v"}].
  Answer Set(content::BrowserContext* profile, json data) {
    return Call(profile, kVelmoraSetFunctionName, json::array({std::move(data)}));
  }
  // Sends the key and an empty options object, as in ["k", {}];
  // ArgumentsThatDoNotParseAreBadMessages shows that leaving the object out is refused.
  Answer Get(content::BrowserContext* profile, const std::string& key) {
    return Call(profile, kVelmoraGetFunctionName, json::array({key, json::object()}));
  }

  // The result list of a successful read: Found("k", "v") is [{"k": "v"}]. Indexing with the whole
  // key keeps "a.b.c" a single property.
  static json Found(const std::string& key, const std::string& value) {
    json data = json::object();
    data[key] = value;
    return json::array({data});
  }

  base::ScopedTempDir temp_dir_;
  // Must be alive before SetUp, because creating the factory registers its deletion as an at-exit
  // callback.
  base::AtExitManager at_exit_;
  fs::path dir_;
  std::vector<std::unique_ptr<content::BrowserContext>> profiles_;
  // The argument lists of received events in order of arrival, from the listeners StartProfile
  // adds.
  std::vector<json> events_;
};

TEST_F(VelmoraApiTest, RegistryRowsCreateTheFunctions) {
  // Names and histogram values are written out as literals, so changing a registered one fails
  // here even if the code stays consistent with itself.
  auto& registry = ExtensionFunctionRegistry::GetInstance();
  ASSERT_NE(registry.GetEntry("velmora.get"), nullptr);
  ASSERT_NE(registry.GetEntry("velmora.set"), nullptr);
  EXPECT_EQ(static_cast<int>(registry.GetEntry("velmora.get")->histogram_value_), 1898);
  EXPECT_EQ(static_cast<int>(registry.GetEntry("velmora.set")->histogram_value_), 1899);
  EXPECT_EQ(static_cast<int>(kVelmoraOnChangedHistogramValue), 559);
  auto function = registry.NewFunction("velmora.get");
  ASSERT_TRUE(function);
  EXPECT_TRUE(function->HasOneRef());
  EXPECT_EQ(function->name(), "velmora.get");
}

TEST_F(VelmoraApiTest, SetThenGetAnswersAnObjectNamedAfterTheKey) {
  content::BrowserContext* profile = StartProfile("Default");
  const Answer set = Set(profile, {{"key", "k"}, {"value", "v"}});
  EXPECT_EQ(set.type, ExtensionFunction::SUCCEEDED);
  EXPECT_EQ(set.results, json::array());
  // The event carries the key alone, so a listener that wants the new value has to read it.
  EXPECT_EQ(events_, std::vector<json>{json::array({"k"})});

  const Answer get = Get(profile, "k");
  EXPECT_EQ(get.type, ExtensionFunction::SUCCEEDED);
  EXPECT_EQ(get.results, Found("k", "v"));
  EXPECT_EQ(get.results[0].size(), 1u);
  EXPECT_EQ(events_.size(), 1u) << "a read sends no event";
}

TEST_F(VelmoraApiTest, KeysAreExactAndNewestValueWins) {
  content::BrowserContext* profile = StartProfile("Default");
  // "color" is written twice, so the read must pick the row with the higher id, "blue". "Color"
  // differs only in case and must remain a separate key.
  const std::pair<const char*, const char*> kWrites[] = {
      {"color", "red"},    {"color", "blue"}, {"Color", "green"},
      {"a.b.c", "dotted"}, {"", "empty key"}, {"empty value", ""},
  };
  for (const auto& [key, value] : kWrites)
    ASSERT_EQ(Set(profile, {{"key", key}, {"value", value}}).type, ExtensionFunction::SUCCEEDED);

  const std::pair<const char*, const char*> kReads[] = {
      {"color", "blue"}, {"Color", "green"},  {"a.b.c", "dotted"},
      {"", "empty key"}, {"empty value", ""},
  };
  for (const auto& [key, value] : kReads) {
    SCOPED_TRACE(key);
    const Answer get = Get(profile, key);
    EXPECT_EQ(get.type, ExtensionFunction::SUCCEEDED);
    // A dotted key is one property named by the whole key, not a nested object.
    EXPECT_EQ(get.results, Found(key, value));
  }
  // Six writes give six events although there are only five distinct keys: overwriting a value is
  // announced as well.
  EXPECT_EQ(events_.size(), std::size(kWrites));

  // Every write is a row of its own, empty texts stored as text.
  StopProfile(profile);
  EXPECT_EQ(StoredRows(profile->GetPath() / kVelmoraStorageDbFileName),
            (std::vector<std::string>{"color|red", "color|blue", "Color|green", "a.b.c|dotted",
                                      "|empty key", "empty value|"}));
}

TEST_F(VelmoraApiTest, GetOfAMissingKeyAnswersOneEmptyObject) {
  content::BrowserContext* profile = StartProfile("Default");
  ASSERT_EQ(Set(profile, {{"key", "k"}, {"value", "v"}}).type, ExtensionFunction::SUCCEEDED);
  // Near misses of the stored "k": another case and a trailing space. Keys are neither folded nor
  // trimmed, and a missing key is a success with {} rather than an error. A key stored with an
  // empty value differs, as it answers {"empty value": ""}.
  for (const char* key : {"missing", "K", "k "}) {
    SCOPED_TRACE(key);
    const Answer get = Get(profile, key);
    EXPECT_EQ(get.type, ExtensionFunction::SUCCEEDED);
    EXPECT_EQ(get.results, json::array({json::object()}));
  }
}

TEST_F(VelmoraApiTest, SetIgnoresFurtherProperties) {
  content::BrowserContext* profile = StartProfile("Default");
  EXPECT_EQ(Set(profile, {{"key", "k"}, {"value", "v"}, {"extra", 5}, {"more", {1, 2}}}).type,
            ExtensionFunction::SUCCEEDED);
  EXPECT_EQ(Get(profile, "k").results, Found("k", "v"));
}

TEST_F(VelmoraApiTest, ArgumentsThatDoNotParseAreBadMessages) {
  content::BrowserContext* profile = StartProfile("Default");
  // velmora.get takes exactly a string and an empty object; velmora.set takes exactly one object
  // whose "key" and "value" are both strings. Each row breaks one of these rules, and numbers or
  // null are not converted to text.
  const struct {
    const char* function;
    const char* args;
  } kCases[] = {
      {"velmora.get", R"([])"},
      {"velmora.get", R"(["k"])"},
      {"velmora.get", R"(["k", {}, {}])"},
      {"velmora.get", R"(["k", {"a": 1}])"},
      {"velmora.get", R"(["k", []])"},
      {"velmora.get", R"(["k", null])"},
      {"velmora.get", R"([7, {}])"},
      {"velmora.get", R"([null, {}])"},
      {"velmora.set", R"([])"},
      {"velmora.set", R"([{"key": "k", "value": "v"}, {}])"},
      {"velmora.set", R"(["k"])"},
      {"velmora.set", R"([["k", "v"]])"},
      {"velmora.set", R"([{"value": "v"}])"},
      {"velmora.set", R"([{"key": "k"}])"},
      {"velmora.set", R"([{"key": "k", "value": 1}])"},
      {"velmora.set", R"([{"key": 1, "value": "v"}])"},
      {"velmora.set", R"([{"key": "k", "value": null}])"},
      {"velmora.set", R"([{"key": "k", "value": {"nested": "v"}}])"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.function) + " " + c.args);
    const Answer answer = Call(profile, c.function, json::parse(c.args));
    EXPECT_EQ(answer.type, ExtensionFunction::BAD_MESSAGE);
    EXPECT_EQ(answer.results, json::array());
  }
  EXPECT_TRUE(events_.empty());
  StopProfile(profile);
  // The table itself must exist, since StoredRows reports a failed prepare; the service creates it
  // when the profile starts, before any write.
  EXPECT_TRUE(StoredRows(profile->GetPath() / kVelmoraStorageDbFileName).empty());
}

TEST_F(VelmoraApiTest, SetWritesThenSendsTheEventThenAnswers) {
  content::BrowserContext* profile = StartProfile("Default");
  std::vector<std::string> order;
  bool answered = false;
  // A second listener beside the fixture's. The store's Get runs its callback before returning, so
  // "stored v" lands ahead of "event"; if the row were not written yet, the callback would not run
  // and that entry would be absent.
  extensions::EventRouter::Get(profile)->AddEventListener(
      kVelmoraOnChangedEventName, "", GURL(kNewTabPage), [&](const extensions::Event& event) {
        EXPECT_FALSE(answered) << "the event goes out before the answer";
        // The row is already in the store when the event goes out.
        VelmoraStorageServiceFactory::GetForBrowserContext(profile)->Get(
            event.event_args[0].get<std::string>(),
            [&order](const StorageEntry& entry) { order.push_back("stored " + entry.value); });
        order.push_back("event");
      });
  // Dispatches directly instead of through Call, so that the callback can record its place in
  // `order`. The nested braces build a list with one object, and the source is a second New Tab
  // address that is also allowed to call.
  extensions::DispatchExtensionFunction(
      MakeCall(profile, kVelmoraSetFunctionName, json::array({{{"key", "k"}, {"value", "v"}}}),
               ContextType::kWebUi, "chrome://new-tab-page/"),
      [&](ExtensionFunction::ResponseType type, const json&, const std::string&) {
        answered = true;
        EXPECT_EQ(type, ExtensionFunction::SUCCEEDED);
        order.push_back("answer");
      });
  EXPECT_EQ(order, (std::vector<std::string>{"stored v", "event", "answer"}));
}

TEST_F(VelmoraApiTest, OffTheRecordProfileHasNoStorage) {
  content::BrowserContext* profile = StartProfile("Incognito", /*off_the_record=*/true);
  // The braced list is evaluated left to right, so the write is tried before the read, and both
  // must give the same error.
  for (const Answer& answer : {Set(profile, {{"key", "k"}, {"value", "v"}}), Get(profile, "k")}) {
    EXPECT_EQ(answer.type, ExtensionFunction::FAILED);
    EXPECT_EQ(answer.error, "Storage is not available in this profile.");
    EXPECT_EQ(answer.results, json::array());
  }
  EXPECT_TRUE(events_.empty());
  // Starting a service would already have created the file, so its absence shows that none was
  // built for this profile. The folder does exist, as StartProfile makes it.
  EXPECT_FALSE(fs::exists(profile->GetPath() / kVelmoraStorageDbFileName));
}

TEST_F(VelmoraApiTest, ProfilesKeepTheirOwnValuesAndEvents) {
  content::BrowserContext* first = StartProfile("First");
  content::BrowserContext* second = StartProfile("Second");
  ASSERT_EQ(Set(first, {{"key", "k"}, {"value", "one"}}).type, ExtensionFunction::SUCCEEDED);
  // Both profiles' listeners feed events_, so an event that leaked into the second one would make
  // this 2.
  EXPECT_EQ(events_.size(), 1u) << "only the writing profile hears of the change";
  EXPECT_EQ(Get(second, "k").results, json::array({json::object()}));
  EXPECT_EQ(Get(first, "k").results, Found("k", "one"));
}

class VelmoraApiFailedWriteTest : public VelmoraApiTest {
 protected:
  // Expects a service that exists but cannot store. The read still succeeds with {}, because the
  // service's Get returns false both for a failed read and for a key without a row.
  void ExpectWritesFailAndReadsFindNothing(content::BrowserContext* profile) {
    const Answer set = Set(profile, {{"key", "k"}, {"value", "v"}});
    EXPECT_EQ(set.type, ExtensionFunction::FAILED);
    EXPECT_EQ(set.error, "The value could not be stored.");
    EXPECT_TRUE(events_.empty()) << "nobody may hear of a change that was not stored";
    const Answer get = Get(profile, "k");
    EXPECT_EQ(get.type, ExtensionFunction::SUCCEEDED);
    EXPECT_EQ(get.results, json::array({json::object()}));
  }
};

TEST_F(VelmoraApiFailedWriteTest, DatabaseThatCannotBeOpened) {
  // A folder where the database file should be: the open fails, the service still exists.
  fs::create_directories(dir_ / "Broken" / kVelmoraStorageDbFileName);
  std::vector<std::string> errors;
  // Installed before the profile starts, because the service logs the failed open from its
  // constructor.
  logging::SetLogMessageHandler(
      [&errors](logging::LogSeverity severity, int, const std::string& text) {
        if (severity >= logging::LOGGING_ERROR)
          errors.push_back(text);
        return true;
      });
  content::BrowserContext* profile = StartProfile("Broken");
  // A service whose database failed to open is still handed out, which is why the calls below give
  // the storing error and not the one for a profile without storage.
  ASSERT_NE(VelmoraStorageServiceFactory::GetForBrowserContext(profile), nullptr);
  ExpectWritesFailAndReadsFindNothing(profile);
  // The handler refers to the local `errors`, so it has to be removed before the test returns.
  logging::SetLogMessageHandler(nullptr);
  // One error in total: the write and the read that failed afterwards add none.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find((dir_ / "Broken" / kVelmoraStorageDbFileName).string()),
            std::string::npos)
      << errors[0];
}

TEST_F(VelmoraApiFailedWriteTest, WriteStatementThatFails) {
  // An existing file whose table refuses every insert.
  fs::create_directories(dir_ / "Refusing");
  const fs::path db = dir_ / "Refusing" / kVelmoraStorageDbFileName;
  // The table has the shape the service would create, so its CREATE TABLE IF NOT EXISTS leaves
  // this one and the trigger in place. The trigger aborts the insert, Run fails and Set returns
  // false, while reads still work on the empty table.
  ExecuteSql(db,
             "CREATE TABLE velmora_keys (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR, "
             "value VARCHAR);"
             "CREATE TRIGGER refuse BEFORE INSERT ON velmora_keys BEGIN "
             "SELECT RAISE(ABORT, 'refused'); END;");
  content::BrowserContext* profile = StartProfile("Refusing");
  ExpectWritesFailAndReadsFindNothing(profile);
  StopProfile(profile);
  EXPECT_TRUE(StoredRows(db).empty());
}

TEST_F(VelmoraApiTest, CallsFromContextsWithoutTheApiAreRefused) {
  content::BrowserContext* profile = StartProfile("Default");
  // Both the kind of context and the address count: the settings page is a WebUI context like the
  // New Tab page, yet it is refused.
  const struct {
    ContextType context;
    const char* url;
  } kCases[] = {
      {ContextType::kWebPage, "https://example.com/"},
      {ContextType::kWebUi, "chrome://settings/"},
      {ContextType::kContentScript, "https://example.com/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    // The arguments are valid, so the refusal can only come from the calling context.
    const Answer answer = Call(profile, kVelmoraSetFunctionName,
                               json::array({{{"key", "k"}, {"value", "v"}}}), c.context, c.url);
    EXPECT_EQ(answer.type, ExtensionFunction::FAILED);
    EXPECT_EQ(answer.error, extensions::kAccessDeniedError);
  }
  EXPECT_TRUE(events_.empty());
  // A read from the allowed page confirms that none of the refused calls stored its value.
  EXPECT_EQ(Get(profile, "k").results, json::array({json::object()}));
}

}  // namespace
