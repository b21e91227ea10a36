// ExtensionFunction: the browser side of one call of an extension API function. The registry
// creates one object per call; the object answers exactly once.
#ifndef PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_H_
#define PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_H_

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/once_callback.h"
#include "platform/base/ref_counted.h"
#include "platform/extensions/context_type.h"
#include "platform/extensions/extension.h"
#include "platform/extensions/extension_function_histogram_value.h"
#include "platform/url/gurl.h"

namespace content {
class BrowserContext;
}

// Inside Run: when `test` fails, the call is a bad message.
#define EXTENSION_FUNCTION_VALIDATE(test) \
  do {                                    \
    if (!(test)) {                        \
      this->SetBadMessage();              \
      return ValidationFailure(this);     \
    }                                     \
  } while (0)

class ExtensionFunction : public base::RefCountedThreadSafe<ExtensionFunction> {
 public:
  enum ResponseType {
    SUCCEEDED,
    FAILED,
    // The arguments could not have come from the API's bindings: the sender misbehaves and the
    // platform terminates it.
    BAD_MESSAGE,
  };

  // Receives the answer once: the type, the result list (empty unless SUCCEEDED) and the error
  // text (empty unless FAILED).
  using ResponseCallback = base::OnceCallback<
      void(ResponseType type, const nlohmann::json& results, const std::string& error)>;

  // An answer: success with a list of result values, or failure with an error text.
  struct ResponseValue {
    bool success = true;
    nlohmann::json arguments = nlohmann::json::array();
    std::string error;
  };

  // What Run leaves to be done: answer now, answer later (the function answers itself), or end
  // the call as a bad message.
  class ResponseAction {
   public:
    enum class Kind { kRespondNow, kRespondLater, kBadMessage };
    Kind kind() const { return kind_; }

   private:
    friend class ExtensionFunction;
    ResponseAction(Kind kind, std::optional<ResponseValue> value)
        : kind_(kind), value_(std::move(value)) {}
    Kind kind_;
    std::optional<ResponseValue> value_;
  };

  ExtensionFunction();

  // Runs the function once and carries out the action it returns. The dispatcher calls it after
  // setting the call's arguments, context and response callback.
  void RunWithValidation();

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  extensions::functions::HistogramValue histogram_value() const { return histogram_value_; }
  void set_histogram_value(extensions::functions::HistogramValue value) {
    histogram_value_ = value;
  }

  // The call's argument list (a JSON array).
  const nlohmann::json& args() const { return args_; }
  void SetArgs(nlohmann::json args) { args_ = std::move(args); }

  content::BrowserContext* browser_context() const { return browser_context_; }
  void set_browser_context(content::BrowserContext* context) { browser_context_ = context; }
  // The calling extension; null for pages that belong to none (the New Tab page).
  const extensions::Extension* extension() const { return extension_.get(); }
  void set_extension(scoped_refptr<const extensions::Extension> extension) {
    extension_ = std::move(extension);
  }
  extensions::mojom::ContextType source_context_type() const { return source_context_type_; }
  void set_source_context_type(extensions::mojom::ContextType type) { source_context_type_ = type; }
  const GURL& source_url() const { return source_url_; }
  void set_source_url(GURL url) { source_url_ = std::move(url); }

  void set_response_callback(ResponseCallback callback) {
    response_callback_ = std::move(callback);
  }

  bool did_respond() const { return response_type_.has_value(); }
  std::optional<ResponseType> response_type() const { return response_type_; }
  bool bad_message() const { return bad_message_; }
  // The result list and error of the answer, or what was set for SendResponse.
  const nlohmann::json& results() const { return results_; }
  const std::string& error() const { return error_; }

 protected:
  friend class base::RefCountedThreadSafe<ExtensionFunction>;
  virtual ~ExtensionFunction();

  // The function's work; called once, on the UI thread.
  virtual ResponseAction Run() = 0;

  // Answers.
  ResponseValue NoArguments() { return ResponseValue(); }
  // `list` must be a JSON array.
  ResponseValue ArgumentList(nlohmann::json list);
  template <typename... Values>
  ResponseValue WithArguments(Values&&... values) {
    return ArgumentList(nlohmann::json::array({nlohmann::json(std::forward<Values>(values))...}));
  }
  ResponseValue Error(std::string error);

  // Actions for Run to return.
  ResponseAction RespondNow(ResponseValue value);
  // The function answers by itself, now or later (through Respond or SendResponse); also right
  // when it has already answered during Run.
  ResponseAction RespondLater();
  // Ends the call as a bad message; use after SetBadMessage.
  static ResponseAction ValidationFailure(ExtensionFunction* function);

  void SetBadMessage() { bad_message_ = true; }

  // Gives the answer. Answering a second time is a fatal error.
  void Respond(ResponseValue value);
  // Answers with the results set by SetResultList on success, with the error set by SetError
  // otherwise.
  void SendResponse(bool success);
  // `list` must be a JSON array.
  void SetResultList(nlohmann::json list);
  void SetError(std::string error) { error_ = std::move(error); }

 private:
  void Finish(ResponseType type);

  std::string name_;
  extensions::functions::HistogramValue histogram_value_ = extensions::functions::UNKNOWN;
  nlohmann::json args_ = nlohmann::json::array();
  content::BrowserContext* browser_context_ = nullptr;
  scoped_refptr<const extensions::Extension> extension_;
  extensions::mojom::ContextType source_context_type_ =
      extensions::mojom::ContextType::kUnspecified;
  GURL source_url_;
  ResponseCallback response_callback_;
  std::optional<ResponseType> response_type_;
  bool bad_message_ = false;
  nlohmann::json results_ = nlohmann::json::array();
  std::string error_;
};

#endif  // PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_H_
