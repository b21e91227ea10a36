/*
 * Minimal HTTP server on a loopback port, which answers update requests with a configurable reply
 * and a signature over the exchange. One background thread takes connections one after another,
 * parses each request, stores it and signs the answer with the test key that the request's key
 * version selects. The test thread sets replies and reads stored requests under the same mutex. A
 * pipe wakes the thread out of its wait when the server is destroyed.
 */
#include "tests/tools/update_server/loopback_update_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <sstream>

#include "tests/tools/update_server/test_keys.h"

namespace update_server_testing {
namespace {

// Returns the 32 raw digest bytes, not hex text, because the proof is computed over raw digests.
std::string Sha256(const std::string& data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof(digest));
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::string Lower(std::string text) {
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The value of `name` in a query "a=1&b=2"; empty when absent.
std::string QueryValue(const std::string& query, const std::string& name) {
  std::istringstream parts(query);
  for (std::string part; std::getline(parts, part, '&');) {
    // Comparing with the "=" included keeps a longer parameter name that starts with `name` from
    // matching.
    if (part.compare(0, name.size() + 1, name + "=") == 0)
      return part.substr(name.size() + 1);
  }
  return "";
}

bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string HexSha256(const std::string& data) {
  return Hex(Sha256(data));
}

// Returns "<signature>:<request hash>", both in hex, or an empty string when the key cannot be
// parsed.
std::string MakeServerProof(const std::string& private_key_pem,
                            const std::string& request_body,
                            const std::string& response,
                            const std::string& cup2key) {
  BIO* bio = BIO_new_mem_buf(private_key_pem.data(), static_cast<int>(private_key_pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (key == nullptr)
    return "";
  const std::string request_hash = Sha256(request_body);
  // Two 32-byte digests followed by the cup2key text as received; the signing call hashes this
  // whole string again with SHA-256.
  const std::string data = request_hash + Sha256(response) + cup2key;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  size_t length = 0;
  std::string signature;
  // The first EVP_DigestSign call, without a buffer, gives only the maximum size. The second sets
  // the real length, which can be shorter for ECDSA, so the string is resized again.
  if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) == 1) {
    signature.resize(length);
    if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1)
      signature.resize(length);
    else
      signature.clear();
  }
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(key);
  return Hex(signature) + ":" + Hex(request_hash);
}

LoopbackUpdateServer::LoopbackUpdateServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    // Leaves without setting the port or starting the thread; the destructor copes with this
    // partly built state.
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

// The wake pipe is looked at only between connections, so the join waits for a request in progress
// to finish. Descriptors are closed after the join because the thread uses them until then.
LoopbackUpdateServer::~LoopbackUpdateServer() {
  if (thread_.joinable()) {
    const char byte = 0;
    (void)!::write(wake_[1], &byte, 1);
    thread_.join();
  }
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0)
      ::close(fd);
  }
}

void LoopbackUpdateServer::SetReply(const Reply& reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  reply_ = reply;
}

std::vector<Request> LoopbackUpdateServer::requests() const {
  // The copy is made under the lock, so the caller can walk it while the thread adds more
  // requests.
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackUpdateServer::Serve() {
  for (;;) {
    pollfd entries[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0)
      continue;
    // Checked before the listener, so shutdown wins over a connection that is still waiting.
    if (entries[1].revents != 0)
      return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
      continue;
    Answer(connection);
    ::close(connection);
  }
}

// A peer that closes before its headers and body are complete gets no reply and leaves no stored
// request.
void LoopbackUpdateServer::Answer(int connection) {
  std::string data;
  char buffer[4096];
  size_t header_end = std::string::npos;
  // Headers may arrive in several pieces, and the last piece may already hold the start of the
  // body.
  while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
    if (n <= 0)
      return;
    data.append(buffer, static_cast<size_t>(n));
  }
  Request request;
  std::istringstream head(data.substr(0, header_end));
  std::string method, target, version;
  head >> method >> target >> version;
  const size_t question = target.find('?');
  request.path = target.substr(0, question);
  request.query = question == std::string::npos ? "" : target.substr(question + 1);
  std::string line;
  // Extraction stopped after the version, so this drops the rest of the request line before the
  // headers are read.
  std::getline(head, line);
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    size_t value = colon + 1;
    while (value < line.size() && line[value] == ' ')
      ++value;
    // Names are stored in lower case so the lookups below work for any spelling; a repeated header
    // keeps its last value.
    request.headers[Lower(line.substr(0, colon))] = line.substr(value);
  }
  const size_t content_length =
      std::stoul(request.headers.count("content-length") ? request.headers["content-length"] : "0");
  // A client that sends Expect may hold back its body until it gets this interim answer.
  if (request.headers.count("expect") && !SendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n"))
    return;
  request.body = data.substr(header_end + 4);
  while (request.body.size() < content_length) {
    const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
    if (n <= 0)
      return;
    request.body.append(buffer, static_cast<size_t>(n));
  }

  const std::string cup2key = QueryValue(request.query, "cup2key");
  if (!cup2key.empty())
    request.key_version = std::atoi(cup2key.substr(0, cup2key.find(':')).c_str());
  Reply reply;
  {
    // Storing the request before replying means a client that has its answer will find the request
    // in requests(). Signing and sending work on the copied reply, outside the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    reply = reply_;
  }

  // Any other key version has no key here, so its answer carries no proof.
  const char* key = request.key_version == 1    ? kOwnServerTestPrivateKey
                    : request.key_version == 14 ? kDefaultTestPrivateKey
                                                : nullptr;
  std::string proof;
  if (key != nullptr && reply.proof != Reply::Proof::kMissing) {
    // The added space gives a well-formed signature over a different body, so verification fails
    // on content, not on format.
    const std::string signed_body =
        reply.proof == Reply::Proof::kWrong ? reply.body + " " : reply.body;
    proof = MakeServerProof(key, request.body, signed_body, cup2key);
  }
  std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\n";
  response += "Content-Type: application/json\r\nConnection: close\r\n";
  response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  if (!proof.empty()) {
    if (reply.proof == Reply::Proof::kValidInETag)
      response += "ETag: \"" + proof + "\"\r\n";
    else
      response += "X-Cup-Server-Proof: " + proof + "\r\n";
  }
  // A negative value leaves the header out, while 0 is sent.
  if (reply.retry_after >= 0)
    response += "X-Retry-After: " + std::to_string(reply.retry_after) + "\r\n";
  response += "\r\n" + reply.body;
  SendAll(connection, response);
}

}  // namespace update_server_testing
