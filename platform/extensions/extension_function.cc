/*
 * Carries one API call from Run to its single answer. RunWithValidation performs the action that
 * Run returns; normal answers, immediate or delayed, pass through Respond, while a bad message
 * goes straight to Finish. Finish records the response type, which also serves as the mark that
 * the call has been answered, and runs the callback.
 */
#include "platform/extensions/extension_function.h"

#include "platform/base/logging.h"

ExtensionFunction::ExtensionFunction() = default;

ExtensionFunction::~ExtensionFunction() = default;

void ExtensionFunction::RunWithValidation() {
  // The function may answer and be released by its callback during Run.
  scoped_refptr<ExtensionFunction> keep_alive(this);
  ResponseAction action = Run();
  switch (action.kind_) {
    case ResponseAction::Kind::kRespondNow:
      Respond(std::move(*action.value_));
      break;
    case ResponseAction::Kind::kRespondLater:
      break;
    case ResponseAction::Kind::kBadMessage:
      if (did_respond())
        LOG(FATAL) << "Extension function " << name_ << " answered twice";
      LOG(ERROR) << "Bad message in extension function " << name_ << " ("
                 << static_cast<int>(histogram_value_) << "); terminating the sender";
      // Run may have set results or an error before it gave up; the callback must see neither.
      results_ = nlohmann::json::array();
      error_.clear();
      Finish(BAD_MESSAGE);
      break;
  }
}

ExtensionFunction::ResponseValue ExtensionFunction::ArgumentList(nlohmann::json list) {
  if (!list.is_array())
    LOG(FATAL) << "An argument list must be a list";
  ResponseValue value;
  value.arguments = std::move(list);
  return value;
}

ExtensionFunction::ResponseValue ExtensionFunction::Error(std::string error) {
  ResponseValue value;
  value.success = false;
  value.error = std::move(error);
  return value;
}

ExtensionFunction::ResponseAction ExtensionFunction::RespondNow(ResponseValue value) {
  return ResponseAction(ResponseAction::Kind::kRespondNow, std::move(value));
}

ExtensionFunction::ResponseAction ExtensionFunction::RespondLater() {
  return ResponseAction(ResponseAction::Kind::kRespondLater, std::nullopt);
}

ExtensionFunction::ResponseAction ExtensionFunction::ValidationFailure(
    ExtensionFunction* function) {
  // Set here too, so bad_message() holds even if Run returns this action without calling
  // SetBadMessage first.
  function->SetBadMessage();
  return ResponseAction(ResponseAction::Kind::kBadMessage, std::nullopt);
}

void ExtensionFunction::Respond(ResponseValue value) {
  if (did_respond())
    LOG(FATAL) << "Extension function " << name_ << " answered twice";
  if (value.success) {
    results_ = std::move(value.arguments);
    error_.clear();
  } else {
    results_ = nlohmann::json::array();
    error_ = std::move(value.error);
  }
  // Only the arguments or the error text were moved from `value`; the flag is still intact.
  Finish(value.success ? SUCCEEDED : FAILED);
}

void ExtensionFunction::SendResponse(bool success) {
  // Passes a copy of the stored results or error, since Respond overwrites both members.
  Respond(success ? ArgumentList(results_) : Error(error_));
}

void ExtensionFunction::SetResultList(nlohmann::json list) {
  if (!list.is_array())
    LOG(FATAL) << "A result list must be a list";
  results_ = std::move(list);
}

void ExtensionFunction::Finish(ResponseType type) {
  // Recorded before the callback runs, so an attempt to answer again from inside it meets the
  // fatal check in Respond. With no callback set, the answer is merely stored.
  response_type_ = type;
  if (response_callback_)
    std::move(response_callback_).Run(type, results_, error_);
}
