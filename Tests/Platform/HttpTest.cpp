/*
 * Sends requests to the fixture's server and to loopback addresses and checks which are refused,
 * what a redirect carries along and how a request ends. Network settings are taken up when the
 * engine starts, so a test that changes them starts it again.
 */
#include "Platform/Net/HttpRequest.h"
#include "Tests/Support/Fixture.h"

namespace {

class HttpTest : public Fixture {
 protected:
  std::string ErrorOf(const std::string& url) {
    HttpRequest request = HttpRequest::Get(Uri::Parse(url));
    // The request has to live until the answer is in, since releasing it stops the transfer.
    return Await(request.Send()).Error();
  }
};

TEST_F(HttpTest, RefusesOtherSchemesAndCleartextBeyondLoopbackAlsoOnRedirects) {
  StartEngine();
  // 0.0.0.0 is not a loopback address, yet what is sent to it stays on this machine.
  for (const auto& [url, error] :
       std::map<std::string, std::string>{{"file:///etc/passwd", "is not spoken"},
                                          {"ftp://127.0.0.1:9/", "is not spoken"},
                                          {"http://0.0.0.0:9/", "loopback only"},
                                          {"http://127.0.0.1@0.0.0.0:9/", "loopback only"},
                                          {"http://127.0.0.1:9/", "connect"},
                                          {"http://localhost:9/", "connect"}}) {
    EXPECT_THAT(ErrorOf(url), HasSubstr(error)) << url;
    server.Redirect("/away", url);
    EXPECT_THAT(ErrorOf(server.Url() + "away"), HasSubstr(error)) << url;
  }
  network.allowCleartext = true;
  StartEngine();
  EXPECT_THAT(ErrorOf("http://0.0.0.0:9/"), HasSubstr("connect"));
}

TEST_F(HttpTest, ChecksTheHostName) {
  StartEngine();
  server.Reply("/", "hello");
  EXPECT_EQ(ErrorOf(server.Url()), "");
  // Takes the port and the final slash from the server's address and changes the host alone, so
  // the same certificate no longer matches.
  EXPECT_THAT(ErrorOf("https://localhost" + server.Url().substr(server.Url().rfind(':'))),
              HasSubstr("certificate"));
}

TEST_F(HttpTest, KeepsABodyOnlyAcrossRedirectsThatAskForIt) {
  StartEngine();
  server.Reply("/there", "arrived");
  // Status 307 repeats the request with its body, while 303 asks for a plain GET of the new
  // address.
  for (const int status : {307, 303}) {
    server.Redirect("/here", "/there", status);
    HttpRequest request = HttpRequest::Post(Uri::Parse(server.Url() + "here"));
    request.SetBody("body");
    EXPECT_EQ(Await(request.Send()).Result(), "arrived");
    EXPECT_EQ(server.Requests().back().body, status == 307 ? "body" : "");
  }
}

TEST_F(HttpTest, SendsOnceAndIsCutOffWhenReleased) {
  StartEngine();
  server.Break("/", Fault::Silent);
  std::optional request = HttpRequest::Get(Uri::Parse(server.Url()));
  // A line break in a value, or a colon in a name, could pass for a further header.
  EXPECT_THAT([&] { request->SetHeader("A", "b\r\nC: d"); }, Fails("forbidden"));
  EXPECT_THAT([&] { request->SetHeader("A: b", "c"); }, Fails("forbidden"));
  const Operation first = request->Send();
  const Operation second = request->Send();
  // The request must have reached the server before it is released; otherwise the stop of a
  // running transfer would go untested.
  server.AwaitRequests("/", 1);
  request.reset();
  EXPECT_EQ(Await(first).Error(), "the request was stopped");
  EXPECT_TRUE(second.IsDone());
  EXPECT_THAT(server.Requests(), SizeIs(1));
}

}  // namespace
