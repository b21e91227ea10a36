/*
 * Sends one request to a list of servers in turn until one gives an acceptable answer, optionally
 * signing it with CUP and checking the proof that comes back. Send stores the request and chooses
 * the key, PostSendInternal drives the attempts, and each answer goes through
 * SendInternalComplete, which either completes the request or lets HandleSendError move to the
 * next URL. A sender holds the state of one request, which another Send overwrites, so requests on
 * one sender must follow each other.
 */
#include "chrome/updater/request_sender.h"

#include <velmora/product_settings.h>

#include <atomic>
#include <optional>
#include <utility>

#include "platform/base/logging.h"

namespace update_client {
namespace {

// Written from any sequence that sends; an atomic, so concurrent senders do not race on it.
std::atomic<bool> g_own_update_server_flag{false};

// `url` with the CUP parameters added to its query; the fragment is dropped, as it is never sent.
GURL WithCupParameters(const GURL& url,
                       const client_update_protocol::Ecdsa::RequestParameters& cup) {
  std::string spec = url.spec();
  // The extra 1 is for the '#': "/p?a=1#x" loses two characters and becomes "/p?a=1".
  if (url.has_ref())
    spec.resize(spec.size() - url.ref().size() - 1);
  // Picks the separator: "/p" gets '?', "/p?" needs nothing more, and "/p?a=1" gets '&'.
  if (!url.has_query())
    spec += '?';
  else if (!url.query().empty())
    spec += '&';
  spec += "cup2key=" + cup.key + "&cup2hreq=" + cup.hash;
  return GURL(spec);
}

}  // namespace

CupKeys BuiltInCupKeys() {
  return {velmora::settings::kOwnServerCupKey, velmora::settings::kDefaultCupKey};
}

bool IsInOwnUpdateServerDomain(const GURL& url) {
  return url.DomainIs(velmora::settings::kUpdateServerDomain);
}

// Process-wide, and nothing here sets it back to false, so it tells whether some Send has ever
// listed an own-server URL. Relaxed order is enough because no other data depends on it.
bool OwnUpdateServerFlag() {
  return g_own_update_server_flag.load(std::memory_order_relaxed);
}

RequestSender::RequestSender(const NetworkFetcherFactory* factory, CupKeys keys)
    : factory_(factory), keys_(std::move(keys)) {}

RequestSender::~RequestSender() = default;

void RequestSender::Send(const std::vector<GURL>& urls,
                         const std::map<std::string, std::string>& request_extra_headers,
                         const std::string& request_body,
                         bool use_signing,
                         RequestSenderCallback callback) {
  bool own_server = false;
  // One matching URL decides for the whole list: the key and its version are chosen once and serve
  // each attempt.
  for (const GURL& url : urls) {
    if (IsInOwnUpdateServerDomain(url))
      own_server = true;
  }
  if (own_server)
    g_own_update_server_flag.store(true, std::memory_order_relaxed);

  urls_ = urls;
  current_url_ = 0;
  request_extra_headers_ = request_extra_headers;
  request_body_ = request_body;
  use_signing_ = use_signing;
  // Stored before the checks below, because Complete takes the callback from this member even when
  // nothing is sent.
  callback_ = std::move(callback);
  key_version_ = own_server ? kOwnServerCupKeyVersion : kDefaultCupKeyVersion;
  public_key_.clear();

  if (urls_.empty()) {
    Complete(kErrorUrlListEmpty, "", -1);
    return;
  }
  // The key is decoded only for signed requests, so a bad key does not stop an unsigned one.
  if (use_signing_) {
    std::optional<std::string> key = client_update_protocol::DecodePublicKey(
        own_server ? keys_.own_server_key : keys_.default_key);
    if (!key) {
      Complete(kErrorMissingPublicKey, "", -1);
      return;
    }
    public_key_ = std::move(*key);
  }
  PostSendInternal();
}

// A fetcher may answer before PostRequest returns, which would nest one send inside another. Such
// a call only sets a flag, and the outer loop sends again: three URLs that fail at once take three
// rounds at the same stack depth.
void RequestSender::PostSendInternal() {
  if (in_send_loop_) {
    send_again_ = true;
    return;
  }
  in_send_loop_ = true;
  do {
    send_again_ = false;
    SendInternal();
  } while (send_again_);
  in_send_loop_ = false;
  if (pending_completion_) {
    // Moved into locals first, since the arguments must outlive the member and perhaps the sender.
    // The loop flag is already false, so Complete now runs the callback.
    auto [error, response, retry_after_sec] = std::move(*pending_completion_);
    pending_completion_.reset();
    // Last: the callback may destroy this sender.
    Complete(error, response, retry_after_sec);
  }
}

void RequestSender::SendInternal() {
  GURL url = urls_[current_url_];
  if (use_signing_) {
    // A new signer for each attempt, so an answer is validated against the request that was sent
    // to that very server.
    signer_ = client_update_protocol::Ecdsa::Create(key_version_, public_key_);
    url = WithCupParameters(url, signer_->SignRequest(request_body_));
  }
  VLOG(2) << "Sending Omaha request: " << request_body_;
  network_fetcher_ = factory_->Create();
  network_fetcher_->PostRequest(url, request_body_, "application/json", request_extra_headers_,
                                [this](NetworkResponse response) {
                                  SendInternalComplete(response.net_error, response.body,
                                                       response.etag, response.cup_server_proof,
                                                       response.retry_after_sec);
                                });
}

void RequestSender::SendInternalComplete(int error,
                                         const std::string& response_body,
                                         const std::string& response_etag,
                                         const std::string& response_cup_server_proof,
                                         int retry_after_sec) {
  VLOG(2) << "Omaha response received: " << response_body;
  if (error)
    VLOG(2) << "Omaha send error: " << error;

  if (!error) {
    if (!use_signing_) {
      Complete(0, response_body, retry_after_sec);
      return;
    }
    // The ETag carries the proof only when the dedicated value is empty.
    const std::string& proof =
        response_cup_server_proof.empty() ? response_etag : response_cup_server_proof;
    if (signer_->ValidateResponse(response_body, proof)) {
      Complete(0, response_body, retry_after_sec);
      return;
    }
    error = kErrorResponseNotTrusted;
    // An answer whose proof failed is not the server's word, so it cannot delay the next server.
    retry_after_sec = -1;
  }
  HandleSendError(error, retry_after_sec);
}

void RequestSender::HandleSendError(int error, int retry_after_sec) {
  // A server that asks for a delay ends the whole request: 120 is reported at once, while 0 or -1
  // lets the next URL be tried.
  if (retry_after_sec >= 1) {
    Complete(error, "", retry_after_sec);
    return;
  }
  // With two URLs the second failure makes the index 2, so the last server's error is reported.
  if (++current_url_ < urls_.size()) {
    PostSendInternal();
    return;
  }
  Complete(error, "", retry_after_sec);
}

void RequestSender::Complete(int error, const std::string& response, int retry_after_sec) {
  // Inside the send loop the outcome is only stored, because running the callback could destroy
  // the sender while the loop still uses its members.
  if (in_send_loop_) {
    pending_completion_.emplace(error, response, retry_after_sec);
    return;
  }
  signer_.reset();
  // Moved to a local so that it survives the sender's destruction; no member is touched after Run.
  RequestSenderCallback callback = std::move(callback_);
  std::move(callback).Run(error, response, retry_after_sec);
}

}  // namespace update_client
