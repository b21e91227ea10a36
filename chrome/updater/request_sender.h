// Sends one update-protocol request to a list of servers in turn, signed with the client-update
// protocol when asked. A list that names the product's own update domain is signed with the
// product's key (key version 1), any other with the platform's key (key version 14); the key is
// chosen per call from that call's own list, and every attempt and proof check of the call uses it.
#ifndef CHROME_UPDATER_REQUEST_SENDER_H_
#define CHROME_UPDATER_REQUEST_SENDER_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/once_callback.h"
#include "platform/updater/cup_ecdsa.h"
#include "platform/updater/network_fetcher.h"
#include "platform/url/gurl.h"

namespace update_client {

// Errors of a send besides the network's own.
inline constexpr int kErrorResponseNotTrusted = -10000;  // the server's proof is invalid
inline constexpr int kErrorMissingPublicKey = -10001;    // the chosen key is no P-256 public key
inline constexpr int kErrorUrlListEmpty = -10002;

inline constexpr int kOwnServerCupKeyVersion = 1;
inline constexpr int kDefaultCupKeyVersion = 14;

// The CUP public keys, base64 of DER SubjectPublicKeyInfo.
struct CupKeys {
  std::string own_server_key;  // for the product's update domain
  std::string default_key;     // for every other server
};
// The keys this build was configured with.
CupKeys BuiltInCupKeys();

// Whether the URL's host is the product's update domain or ends with "." and it.
bool IsInOwnUpdateServerDomain(const GURL& url);

// Set once any send in this process listed a URL of the product's update domain; never cleared.
// It records that the process talked to the product's server; it does not choose keys.
bool OwnUpdateServerFlag();

class RequestSender {
 public:
  // (0 or an error, the response body on success, the server's retry-after in seconds or -1).
  using RequestSenderCallback =
      base::OnceCallback<void(int error, const std::string& response, int retry_after_sec)>;

  // `factory` must outlive the sender.
  explicit RequestSender(const NetworkFetcherFactory* factory, CupKeys keys = BuiltInCupKeys());
  ~RequestSender();
  RequestSender(const RequestSender&) = delete;
  RequestSender& operator=(const RequestSender&) = delete;

  // Posts `request_body` as JSON to each URL in turn until one answers with a trusted response, or
  // an answer carries a retry-after of 1 s or more. With `use_signing` every attempt is signed and
  // its response proven. `callback` runs exactly once; with the fetchers of this build that is
  // before Send returns. One send at a time per sender; the sender may be destroyed from inside
  // the callback.
  void Send(const std::vector<GURL>& urls,
            const std::map<std::string, std::string>& request_extra_headers,
            const std::string& request_body,
            bool use_signing,
            RequestSenderCallback callback);

 private:
  // Runs SendInternal as a posted task would: never inside the completion of an earlier attempt,
  // whose fetcher is still on the stack then.
  void PostSendInternal();
  // One attempt on the current URL.
  void SendInternal();
  void SendInternalComplete(int error,
                            const std::string& response_body,
                            const std::string& response_etag,
                            const std::string& response_cup_server_proof,
                            int retry_after_sec);
  void HandleSendError(int error, int retry_after_sec);
  void Complete(int error, const std::string& response, int retry_after_sec);

  const NetworkFetcherFactory* factory_;
  const CupKeys keys_;

  std::vector<GURL> urls_;
  size_t current_url_ = 0;
  std::map<std::string, std::string> request_extra_headers_;
  std::string request_body_;
  bool use_signing_ = false;
  RequestSenderCallback callback_;
  // Chosen once per send.
  int key_version_ = 0;
  std::string public_key_;
  std::unique_ptr<client_update_protocol::Ecdsa> signer_;
  std::unique_ptr<NetworkFetcher> network_fetcher_;
  bool in_send_loop_ = false;
  bool send_again_ = false;
  // A completion that arrived inside the send loop, run when the loop ends.
  std::optional<std::tuple<int, std::string, int>> pending_completion_;
};

}  // namespace update_client

#endif  // CHROME_UPDATER_REQUEST_SENDER_H_
