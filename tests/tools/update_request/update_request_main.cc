// update_request URL...: sends one signed update request with the body "<request/>" to the URLs in
// turn, through the product's request sender and with this build's keys, and prints
// "result: <code>", then the response body when the code is 0. Checks an update server against the
// build. Exit status 0 only for result 0.
#include <cstdio>
#include <string>
#include <vector>

#include "chrome/updater/request_sender.h"
#include "platform/updater/network_fetcher.h"

int main(int argc, char** argv) {
  std::vector<GURL> urls;
  for (int i = 1; i < argc; ++i)
    urls.emplace_back(argv[i]);
  const std::unique_ptr<update_client::NetworkFetcherFactory> factory =
      update_client::CreateCurlNetworkFetcherFactory();
  update_client::RequestSender sender(factory.get());
  int result = 1;
  sender.Send(urls, {}, "<request/>", true, [&result](int error, const std::string& response, int) {
    result = error;
    std::printf("result: %d\n", error);
    if (error == 0)
      std::printf("%s\n", response.c_str());
  });
  return result == 0 ? 0 : 1;
}
