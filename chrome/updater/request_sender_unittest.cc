// The request sender against the loopback update server. The fetcher sends every host to
// 127.0.0.1, so the URLs can name the product's domain and other servers.
#include "chrome/updater/request_sender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chrome/updater/scoped_log_capture_for_testing.h"
#include "tests/tools/update_server/loopback_update_server.h"
#include "tests/tools/update_server/test_keys.h"
#include "velmora/product_settings.h"

namespace update_client {
namespace {

using update_server_testing::LoopbackUpdateServer;
using update_server_testing::Reply;

// The JSON body that this fixture's sends post; one test also hashes it and another looks for it
// in the log.
constexpr char kBody[] = R"({"request":{"protocol":"3.1"}})";

// What the callback handed over. The error starts at 1 and completed at false, so a send whose
// callback did not run cannot pass for a success, which is 0.
struct Result {
  int error = 1;
  std::string response;
  int retry_after_sec = 0;
  bool completed = false;
};

class RequestSenderTest : public testing::Test {
 protected:
  RequestSenderTest()
      : factory_(CreateCurlNetworkFetcherFactory({.connect_to_loopback_for_testing = true})) {}

  // Port 0 means that a loopback server is not listening. A fatal failure in SetUp keeps gtest
  // from running the test body, so no URL is built with a dead port.
  void SetUp() override {
    ASSERT_NE(a_.port(), 0);
    ASSERT_NE(b_.port(), 0);
  }

  // A URL of the product's update domain and one of another server, at a loopback port.
  static GURL OwnUrl(const LoopbackUpdateServer& server, const std::string& rest = "/update") {
    // The "update." label makes the host a subdomain, so it is matched by its ending and not as
    // the bare domain. `rest` lets a test add a query or fragment.
    return GURL("http://update." + std::string(velmora::settings::kUpdateServerDomain) + ":" +
                std::to_string(server.port()) + rest);
  }
  static GURL PlatformUrl(const LoopbackUpdateServer& server) {
    return GURL("http://update.platform.test:" + std::to_string(server.port()) +
                "/service/update2/json");
  }

  // Runs one send on a fresh sender, so nothing kept in a sender carries over between calls; what
  // does carry over is the process-wide flag and the servers' request logs. The lambda writes to a
  // local by reference, which relies on the callback running before RequestSender::Send returns.
  Result Send(const std::vector<GURL>& urls,
              bool use_signing = true,
              CupKeys keys = {update_server_testing::kOwnServerTestPublicKey,
                              update_server_testing::kDefaultTestPublicKey},
              std::map<std::string, std::string> headers = {}) {
    Result result;
    RequestSender sender(factory_.get(), keys);
    sender.Send(urls, headers, kBody, use_signing,
                [&result](int error, const std::string& response, int retry_after_sec) {
                  result = {error, response, retry_after_sec, true};
                });
    EXPECT_TRUE(result.completed);
    return result;
  }

  std::unique_ptr<NetworkFetcherFactory> factory_;
  LoopbackUpdateServer a_;
  LoopbackUpdateServer b_;
};

// The first URL is another server's, yet it is asked with version 1, because the key is chosen
// from the whole list before the first attempt. The second server sees nothing, since the first
// answer was already trusted.
TEST_F(RequestSenderTest, AListWithTheOwnDomainSecondIsSignedWithKeyVersion1Throughout) {
  const Result result = Send({PlatformUrl(a_), OwnUrl(b_)});
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.response, Reply().body);
  ASSERT_EQ(a_.requests().size(), 1u);
  EXPECT_EQ(a_.requests()[0].key_version, kOwnServerCupKeyVersion);
  EXPECT_TRUE(b_.requests().empty());
  EXPECT_TRUE(OwnUpdateServerFlag());
}

// The first send sets the process-wide flag. The second list names no own-domain URL and must get
// version 14 even so, which shows that the flag has no say in the choice of key.
TEST_F(RequestSenderTest, AfterTheOwnDomainOtherServersStillGetThePlatformKey) {
  ASSERT_EQ(Send({OwnUrl(a_)}).error, 0);
  const Result result = Send({PlatformUrl(b_)});
  EXPECT_EQ(result.error, 0);
  ASSERT_EQ(b_.requests().size(), 1u);
  EXPECT_EQ(b_.requests()[0].key_version, kDefaultCupKeyVersion);
  EXPECT_TRUE(OwnUpdateServerFlag());
}

// The three hosts fail the match in different ways: no dot before the domain, a letter after it,
// and the domain in the middle of a longer name. A plain substring or suffix test would wrongly
// accept at least one of them and sign with version 1.
TEST_F(RequestSenderTest, AHostThatOnlyContainsTheDomainLabelIsAnotherServer) {
  const std::string domain = velmora::settings::kUpdateServerDomain;
  for (const std::string& host : {"update.my" + domain, domain + "x", "x" + domain + ".net"}) {
    const GURL url("http://" + host + ":" + std::to_string(a_.port()) + "/update");
    EXPECT_FALSE(IsInOwnUpdateServerDomain(url)) << host;
    EXPECT_EQ(Send({url}).error, 0);
    EXPECT_EQ(a_.requests().back().key_version, kDefaultCupKeyVersion) << host;
  }
  // Letter case does not matter, and neither does the root dot at the end of a fully qualified
  // host. The second URL also covers the bare domain without a label in front.
  EXPECT_TRUE(IsInOwnUpdateServerDomain(GURL("https://UPDATE." + domain + "/")));
  EXPECT_TRUE(IsInOwnUpdateServerDomain(GURL("https://" + domain + "./")));
}

// A wrong proof and a missing one must be treated alike: the answer is dropped and the next URL is
// asked.
TEST_F(RequestSenderTest, AnUntrustedAnswerMovesToTheNextUrl) {
  for (Reply::Proof proof : {Reply::Proof::kWrong, Reply::Proof::kMissing}) {
    Reply bad;
    bad.body = R"({"response":"forged"})";
    bad.proof = proof;
    a_.SetReply(bad);
    b_.SetReply(Reply());
    // The server's log grows across both rounds, so the check is relative: from 0 to 1 for the
    // wrong proof, then from 1 to 2 for the missing one.
    const size_t before = b_.requests().size();
    const Result result = Send({OwnUrl(a_), OwnUrl(b_)});
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.response, Reply().body);
    EXPECT_EQ(b_.requests().size(), before + 1);

    // With no further URL the trust error itself reaches the caller, and the forged body must not
    // come along with it.
    const Result alone = Send({OwnUrl(a_)});
    EXPECT_EQ(alone.error, kErrorResponseNotTrusted);
    EXPECT_EQ(alone.response, "");
  }
}

TEST_F(RequestSenderTest, AProofInTheETagIsTakenWhenTheProofHeaderIsAbsent) {
  Reply reply;
  reply.proof = Reply::Proof::kValidInETag;
  a_.SetReply(reply);
  EXPECT_EQ(Send({PlatformUrl(a_)}).error, 0);
}

// Three answers from the first server against the same two-URL list. The request count of the
// second server tells whether the list went on: 0, then 1, then 2.
TEST_F(RequestSenderTest, RetryAfterStopsTheListOnlyForATrustedAnswer) {
  Reply busy;
  busy.status = 503;
  busy.retry_after = 1;
  a_.SetReply(busy);
  // The 503 carries a valid proof, so its retry-after of 1 s counts. It just reaches the limit of
  // 1 s that ends the list, and the caller gets the HTTP error together with the delay.
  Result result = Send({OwnUrl(a_), OwnUrl(b_)});
  EXPECT_EQ(result.error, kNetErrorHttpResponseCodeFailure);
  EXPECT_EQ(result.retry_after_sec, 1);
  EXPECT_TRUE(b_.requests().empty());

  // A value of 0 is below the limit, so the same 503 is an ordinary failure and the second server
  // is asked.
  busy.retry_after = 0;
  a_.SetReply(busy);
  result = Send({OwnUrl(a_), OwnUrl(b_)});
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(b_.requests().size(), 1u);

  // A day's delay with a wrong proof must not hold the client back: the list goes on, and when
  // there is no other URL the caller gets -1 and not 86400.
  Reply forged;
  forged.proof = Reply::Proof::kWrong;
  forged.retry_after = 86400;
  a_.SetReply(forged);
  result = Send({OwnUrl(a_), OwnUrl(b_)});
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(b_.requests().size(), 2u);
  result = Send({OwnUrl(a_)});
  EXPECT_EQ(result.error, kErrorResponseNotTrusted);
  EXPECT_EQ(result.retry_after_sec, -1);
}

// An empty list is refused whether or not signing is on. A bad key is refused before the network
// is touched, so the server's log is still empty at the end.
TEST_F(RequestSenderTest, ErrorsBeforeAnyRequest) {
  EXPECT_EQ(Send({}).error, kErrorUrlListEmpty);
  EXPECT_EQ(Send({}, false).error, kErrorUrlListEmpty);
  const char* bad_keys[] = {
      "",
      "not base64!",
      "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE",  // cut short
      // a P-384 key
      "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAE7iPpONd4g9Nt2hXfCuLIMLD6xcLCcGTJbv3etrnPGZWV+JN+sqW5PiG9dMjh"
      "DqME8tFvUDOGsZ9h0lE28knVFqJ3YCGl1pbJ0bye4GK3KklLyZDDnqGaNRKj4GrKenIz",
  };
  // Each bad key is put in the slot that the URL selects, with a valid key in the other slot. The
  // sender must report the error and not fall back to the valid one.
  for (const char* key : bad_keys) {
    EXPECT_EQ(Send({OwnUrl(a_)}, true, {key, update_server_testing::kDefaultTestPublicKey}).error,
              kErrorMissingPublicKey)
        << key;
    EXPECT_EQ(
        Send({PlatformUrl(a_)}, true, {update_server_testing::kOwnServerTestPublicKey, key}).error,
        kErrorMissingPublicKey)
        << key;
  }
  EXPECT_TRUE(a_.requests().empty());
}

// The signing parameters are joined with "&" after "os=mac", and the "#top" fragment is not sent.
TEST_F(RequestSenderTest, TheCupParametersJoinAnExistingQuery) {
  Send({OwnUrl(a_, "/update?os=mac#top")}, true,
       {update_server_testing::kOwnServerTestPublicKey,
        update_server_testing::kDefaultTestPublicKey},
       {{"X-Goog-Update-Interactivity", "fg"}});
  ASSERT_EQ(a_.requests().size(), 1u);
  const update_server_testing::Request request = a_.requests()[0];
  EXPECT_EQ(request.path, "/update");
  const std::string prefix = "os=mac&cup2key=1:";
  ASSERT_EQ(request.query.compare(0, prefix.size(), prefix), 0) << request.query;
  // The last parameter is the SHA-256 of the posted body in hex, which ties the query to this
  // body.
  const std::string suffix = "&cup2hreq=" + update_server_testing::HexSha256(kBody);
  EXPECT_EQ(request.query.substr(request.query.size() - suffix.size()), suffix) << request.query;
  EXPECT_EQ(request.body, kBody);
  // The recorded names are looked up in lower case although the extra header was passed in mixed
  // case. at() throws if a header is absent.
  EXPECT_EQ(request.headers.at("content-type"), "application/json");
  EXPECT_EQ(request.headers.at("x-goog-update-interactivity"), "fg");

  // Each attempt gets a nonce of its own.
  Send({OwnUrl(a_)});
  const std::string first_key = request.query.substr(7, request.query.find('&', 7) - 7);
  const std::string second = a_.requests()[1].query;
  EXPECT_EQ(second.compare(0, 10, "cup2key=1:"), 0) << second;
  EXPECT_NE(second.substr(8, second.find('&') - 8), first_key);
}

// The reply has no proof and is still accepted, because signing is off. The server records -1 as
// the key version of a request without one.
TEST_F(RequestSenderTest, UnsignedRequestsCarryNoCupParametersAndNeedNoProof) {
  Reply reply;
  reply.proof = Reply::Proof::kMissing;
  a_.SetReply(reply);
  const Result result = Send({OwnUrl(a_)}, false, {"", ""});
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.response, reply.body);
  ASSERT_EQ(a_.requests().size(), 1u);
  EXPECT_EQ(a_.requests()[0].query, "");
  EXPECT_EQ(a_.requests()[0].key_version, -1);
}

// A server is started and destroyed just to learn a port on which nothing listens any more. The
// fixture's two servers already hold their own ports, so neither can take it over.
TEST_F(RequestSenderTest, NetworkErrorsPassUnchangedAfterTheLastUrl) {
  int closed_port = 0;
  {
    LoopbackUpdateServer gone;
    closed_port = gone.port();
  }
  const GURL refused("http://update.platform.test:" + std::to_string(closed_port) + "/");
  updater::ScopedLogCaptureForTesting log(2);
  // A refused connection moves on to the next URL; when it is the last one, its own error code
  // comes back and is not replaced by a sender error.
  Result result = Send({refused, PlatformUrl(a_)});
  EXPECT_EQ(result.error, 0);
  result = Send({refused});
  EXPECT_EQ(result.error, kNetErrorConnectionRefused);
  // The capture spans both sends: the error line belongs to the refused send, the response line to
  // the first one, which reached the server.
  EXPECT_TRUE(log.Contains("Omaha send error: " + std::to_string(kNetErrorConnectionRefused)));
  EXPECT_TRUE(log.Contains(std::string("Sending Omaha request: ") + kBody));
  EXPECT_TRUE(log.Contains("Omaha response received: " + Reply().body));
}

// The sender may be dropped by its own callback, also after several attempts.
TEST_F(RequestSenderTest, TheCallbackMayDestroyTheSender) {
  // Both attempts on this server fail their proof, so the callback runs on the third attempt,
  // after the sender has been through its retry loop.
  a_.SetReply({.proof = Reply::Proof::kWrong});
  auto sender = std::make_unique<RequestSender>(
      factory_.get(), CupKeys{update_server_testing::kOwnServerTestPublicKey,
                              update_server_testing::kDefaultTestPublicKey});
  int error = 1;
  // The lambda deletes the sender while Send is still on the stack, so Send may not touch a member
  // once the callback has run. A null pointer afterwards shows that the deletion happened inside.
  sender->Send({OwnUrl(a_), OwnUrl(a_), OwnUrl(b_)}, {}, kBody, true,
               [&](int result, const std::string&, int) {
                 error = result;
                 sender.reset();
               });
  EXPECT_EQ(error, 0);
  EXPECT_EQ(sender, nullptr);
}

}  // namespace
}  // namespace update_client
