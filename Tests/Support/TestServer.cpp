/*
 * Serves the content folder over HTTP, records the requests and lets tests replace replies through
 * rules. Each request passes Intercept, which logs it and applies the newest rule whose text
 * occurs in the path; without one, the wrapped server answers. Replies that stall wait in
 * AwaitRelease on the server's threads until a test calls Release or Mend. One mutex guards rules,
 * requests and counters, and one condition variable announces their changes.
 */
#include "Tests/Support/TestServer.h"

#include <httplib.h>

#include "Tests/Support/Process.h"

namespace {

constexpr const char* binary = "application/octet-stream";

}  // namespace

TestServer::TestServer(const Path& contentFolder, const Path& stateFolder)
    : contentFolder(contentFolder),
      server(contentFolder, stateFolder, std::bind_front(&TestServer::Intercept, this)) {}

// Wakes the replies that still wait for a release, which could otherwise hold up the server's end.
TestServer::~TestServer() { Mend(); }

void TestServer::Break(const std::string& pathPart, Fault fault) {
  AddRule(pathPart, std::bind_front(&TestServer::Misbehave, this, fault));
}

void TestServer::Reply(const std::string& pathPart, const std::string& body) {
  AddRule(pathPart, [body](auto&, auto& response) { response.set_content(body, binary); });
}

void TestServer::Redirect(const std::string& pathPart, const std::string& location, int status) {
  AddRule(pathPart, [=](auto&, auto& response) { response.set_redirect(location, status); });
}

void TestServer::Drip(const std::string& pathPart) {
  // The byte at offset n needs n + 1 releases, so each Release lets one more byte out. Releases
  // are counted over the server's whole life, so earlier ones count for a new request too.
  AddRule(pathPart, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string content = ContentFor(request);
    response.set_content_provider(
        content.size(), binary,
        [this, content, epoch = mendings](size_t offset, size_t, httplib::DataSink& sink) {
          return AwaitRelease(offset + 1, epoch) && sink.write(&content[offset], 1);
        });
  });
}

void TestServer::Release() {
  const std::lock_guard lock(mutex);
  ++releases;
  changed.notify_all();
}

void TestServer::Mend() {
  const std::lock_guard lock(mutex);
  rules.clear();
  // Replies begun before this see a changed number and break off.
  ++mendings;
  changed.notify_all();
}

std::vector<TestServer::Request> TestServer::Requests(const std::string& pathPart) const {
  const std::lock_guard lock(mutex);
  std::vector<Request> matching = requests;
  std::erase_if(matching,
                [&](auto& each) { return each.target.find(pathPart) == std::string::npos; });
  return matching;
}

void TestServer::AwaitRequests(const std::string& pathPart, size_t count) const {
  std::unique_lock lock(mutex);
  // The predicate calls Requests, which locks the mutex again, so the mutex must be a recursive
  // one. Waiting gives up one lock only, so the caller must not hold it already.
  if (!changed.wait_for(lock, patience, [&] { return Requests(pathPart).size() >= count; })) {
    throw std::runtime_error("too few requests for " + pathPart);
  }
}

void TestServer::ForgetRequests() {
  const std::lock_guard lock(mutex);
  requests.clear();
}

void TestServer::AddRule(const std::string& pathPart, Rule rule) {
  const std::lock_guard lock(mutex);
  // Inserted at the front, so a later rule for the same path overrides an earlier one.
  rules.emplace(rules.begin(), pathPart, std::move(rule));
}

bool TestServer::Intercept(const httplib::Request& request, httplib::Response& response) {
  const std::lock_guard lock(mutex);
  requests.push_back({request.method,
                      request.target,
                      request.body,
                      {request.headers.begin(), request.headers.end()},
                      request.remote_port});
  // Wakes AwaitRequests, even when no rule applies.
  changed.notify_all();
  for (const auto& [pathPart, rule] : rules) {
    // Rules look at the path alone, while Requests searches the whole target, including the query.
    if (request.path.find(pathPart) == std::string::npos) continue;
    rule(request, response);
    return true;
  }
  return false;
}

void TestServer::Misbehave(Fault fault, const httplib::Request& request,
                           httplib::Response& response) {
  std::string content = ContentFor(request);
  // Of 5 bytes, `half` holds the first 2.
  const std::string half = content.substr(0, content.size() / 2);
  switch (fault) {
    // The body is right, so only the status reveals the fault.
    case Fault::Unavailable: response.status = 503; return response.set_content(content, binary);
    case Fault::HtmlPage: return response.set_content("<html>Please sign in</html>\n", "text/html");
    case Fault::Empty: return response.set_content("", binary);
    // The announced length fits the half, so the transfer itself looks complete. HangUp announces
    // the full length and then breaks off.
    case Fault::CutShort: return response.set_content(half, binary);
    // Flips one bit in the middle and keeps the length, so that comparing sizes does not reveal
    // it.
    case Fault::Altered: content[half.size()] ^= 1; return response.set_content(content, binary);
    case Fault::RedirectLoop: return response.set_redirect(request.path);
    case Fault::Endless:
      return response.set_chunked_content_provider(
          binary, [block = std::string(1 << 16, '1')](size_t, httplib::DataSink& sink) {
            return sink.write(block.data(), block.size());
          });
    case Fault::HangUp:
    case Fault::Silent:
      return response.set_content_provider(
          content.size(), binary,
          [=, this, epoch = mendings](size_t, size_t, httplib::DataSink& sink) {
            sink.write(half.data(), half.size());
            // HangUp returns false here, which ends the connection. Silent keeps it open after the
            // first half and sends the rest after a release, or breaks off on Mend.
            return fault == Fault::Silent && AwaitRelease(1, epoch) &&
                   sink.write(&content[half.size()], content.size() - half.size());
          });
  }
}

std::string TestServer::ContentFor(const httplib::Request& request) const {
  if (!request.path.starts_with("/cdn/")) return R"({"code":200,"data":{}})";
  // Cuts off the 5 characters of "/cdn/": "/cdn/a/b" reads "a/b" in the content folder. Other
  // paths get a fixed JSON reply.
  return ReadFile(contentFolder / request.path.substr(5));
}

bool TestServer::AwaitRelease(size_t count, size_t epoch) {
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return releases >= count || mendings != epoch; });
  // False if the rules were mended meanwhile, even when enough releases have come.
  return mendings == epoch;
}
