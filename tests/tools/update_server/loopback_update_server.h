// A small HTTP update server for tests, on 127.0.0.1 at a port the system picks. It answers every
// POST with the reply it was given and proves it with the client-update protocol, signing with the
// test private key that matches the key version of the request's cup2key (1 or 14).
#ifndef TESTS_TOOLS_UPDATE_SERVER_LOOPBACK_UPDATE_SERVER_H_
#define TESTS_TOOLS_UPDATE_SERVER_LOOPBACK_UPDATE_SERVER_H_

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace update_server_testing {

struct Reply {
  enum class Proof {
    kValid,        // in X-Cup-Server-Proof
    kValidInETag,  // in a quoted ETag, no X-Cup-Server-Proof
    kWrong,        // a valid signature over another response
    kMissing,
  };
  int status = 200;
  std::string body = R"({"response":{"protocol":"3.1"}})";
  Proof proof = Proof::kValid;
  int retry_after = -1;  // X-Retry-After when not negative
};

struct Request {
  std::string path;
  std::string query;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  int key_version = -1;  // from cup2key; -1 when the request was not signed
};

class LoopbackUpdateServer {
 public:
  // Listens at once; port() is 0 when it could not.
  LoopbackUpdateServer();
  ~LoopbackUpdateServer();
  LoopbackUpdateServer(const LoopbackUpdateServer&) = delete;
  LoopbackUpdateServer& operator=(const LoopbackUpdateServer&) = delete;

  int port() const { return port_; }
  void SetReply(const Reply& reply);
  std::vector<Request> requests() const;

 private:
  void Serve();
  void Answer(int connection);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  Reply reply_;
  std::vector<Request> requests_;
  std::thread thread_;
};

// Lower-case hex SHA-256 of `data`, as cup2hreq and the proof carry it.
std::string HexSha256(const std::string& data);

// The proof of `response` to the signed request (`request_body`, `cup2key`) with `private_key_pem`.
std::string MakeServerProof(const std::string& private_key_pem,
                            const std::string& request_body,
                            const std::string& response,
                            const std::string& cup2key);

}  // namespace update_server_testing

#endif  // TESTS_TOOLS_UPDATE_SERVER_LOOPBACK_UPDATE_SERVER_H_
