/*
 * Performs HTTP transfers with libcurl, blocking the calling thread. HttpClient keeps idle
 * connections under a mutex; Fetch takes or makes one, runs the call without holding the lock and
 * puts the connection back on success. A Connection follows redirects itself, one Exchange per
 * hop, so each address passes through SetAddress. Perform drives the transfer in short polls to
 * watch the stop token and the timeout, while Receive passes the body to the caller's sink.
 */
#include "Platform/Net/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <array>

#include "Platform/Data/Owned.h"
#include "Platform/Data/Text.h"
#include "Platform/Net/Uri.h"

namespace {

constexpr int maxRedirects = 10;
constexpr size_t maxRedirectBody = size_t{64} << 10;
constexpr long receiveBufferSize = 256L << 10;
// Bounds how late a timeout is noticed while the sockets are quiet.
constexpr int timeoutCheckMilliseconds = 50;

// Asks the parser that will make the connection, so that the two cannot disagree on the host.
bool IsLoopback(const Uri& uri) {
  const Owned<CURLU, curl_url_cleanup> parsed(curl_url());
  char* hostText = nullptr;
  if (curl_url_set(parsed.get(), CURLUPART_URL, uri.Text().c_str(), 0) != CURLUE_OK ||
      curl_url_get(parsed.get(), CURLUPART_HOST, &hostText, 0) != CURLUE_OK) {
    throw std::invalid_argument(Format("\"{}\" is not a valid address", uri.Text()));
  }
  const std::string host = ToLowerAscii(Owned<char, curl_free>(hostText).get());
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) == 1) return ntohl(address.s_addr) >> 24 == 127;
  // The parser returns an IPv6 host with its brackets.
  return host == "localhost" || host == "[::1]";
}

}  // namespace

// One transfer at a time, over sockets that stay open between transfers.
class HttpClient::Connection {
 public:
  Connection(const NetworkPolicy& policy, const Clock& clock) : policy(policy), clock(clock) {
    if (!multi || !easy) throw std::bad_alloc();
  }

  void Fetch(HttpCall call, const Sink& sink, const std::stop_token& stop) {
    // Interrupts a poll from the stopping thread, so a stop need not wait for the poll to run out.
    const std::stop_callback wake(stop, [this] { curl_multi_wakeup(multi.get()); });
    timerStart = clock.Now();
    // The limit is included, so there can be the first exchange and 10 more. The throw below is
    // reached when the eleventh reply redirects again.
    for (int redirects = 0; redirects <= maxRedirects; ++redirects) {
      Exchange(call, sink, stop);
      // Curl is not told to follow redirects, so it only reports where one leads; the pointer
      // stays null when there is none.
      const char* target = nullptr;
      curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &target);
      if (!target) return;
      call.url = target;
      // 307 and 308 require the same method and body again. After other redirects the body is
      // dropped, which makes the next exchange a GET.
      if (Status() != 307 && Status() != 308) call.body.reset();
    }
    throw std::runtime_error("too many redirects");
  }

 private:
  using HeaderList = Owned<curl_slist, curl_slist_free_all>;

  // What the write callback needs during one exchange.
  struct Reply {
    Connection& connection;
    const HttpCall& call;
    const Sink& sink;
    size_t skipped = 0;
    // An exception must not pass through curl's C code, so Receive stores it here and Exchange
    // rethrows it.
    std::exception_ptr error{};
  };

  template <class Value>
  void Set(CURLoption option, Value value) {
    // The value goes through a C variadic call without conversion, so callers must pass the exact
    // type the option reads, such as 1L or curl_off_t.
    const CURLcode code = curl_easy_setopt(easy.get(), option, value);
    if (code != CURLE_OK) throw std::runtime_error(curl_easy_strerror(code));
  }

  long Status() const {
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

  void Exchange(const HttpCall& call, const Sink& sink, const std::stop_token& stop) {
    // Clears the options of the previous exchange, such as its body, but leaves open connections
    // alone.
    curl_easy_reset(easy.get());
    SetAddress(Uri::Parse(call.url));
    // Curl keeps only pointers to this list, to the body and to `reply`, so all three must outlive
    // Perform.
    const HeaderList headers = ListHeaders(call);
    Set(CURLOPT_HTTPHEADER, headers.get());
    if (call.body) {
      // With an explicit size the body may contain zero bytes; without one curl would measure it
      // as a C string.
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body->size()));
      Set(CURLOPT_POSTFIELDS, call.body->data());
    }
    Reply reply{*this, call, sink};
    Set(CURLOPT_WRITEFUNCTION, &Receive);
    Set(CURLOPT_WRITEDATA, &reply);
    Set(CURLOPT_BUFFERSIZE, receiveBufferSize);
    Set(CURLOPT_ERRORBUFFER, reason.data());
    // Keeps curl from using signals for timeouts, which would not suit transfers on several
    // threads.
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_QUICK_EXIT, 1L);  // a stop must not wait for a name lookup

    const CURLcode code = Perform(call, stop);
    // The order picks the most telling error. A throwing sink also makes curl report a write
    // failure, and a refused long error body does the same although the status is what matters.
    if (reply.error) std::rethrow_exception(reply.error);
    if (Status() >= 400) throw HttpStatusError(Status());
    if (code != CURLE_OK)
      throw std::runtime_error(reason[0] ? reason.data() : curl_easy_strerror(code));
  }

  void SetAddress(const Uri& uri) {
    if (uri.Scheme() != "https" && uri.Scheme() != "http") {
      throw std::invalid_argument(Format("the scheme \"{}\" is not spoken", uri.Scheme()));
    }
    if (IsLoopback(uri)) {
      Set(CURLOPT_PROXY, "");  // a proxy would carry it off the device
    } else if (uri.Scheme() == "http" && !policy.allowCleartext) {
      throw std::invalid_argument("plain http is allowed to loopback only");
    }
    Set(CURLOPT_URL, uri.Text().c_str());
    if (!policy.caFile.empty()) {
      Set(CURLOPT_CAINFO, policy.caFile.c_str());
      // Turns off the certificate directory curl may have by default, so that the given file alone
      // decides.
      Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
  }

  static HeaderList ListHeaders(const HttpCall& call) {
    // A name with nothing after the colon removes a header that curl would add. Without Expect,
    // curl does not hold a body back to wait for a 100 reply.
    HeaderList list(curl_slist_append(nullptr, "Expect:"));
    for (const auto& [name, value] : call.headers) {
      // Curl sends a header without a value only when it is written "Name;", since "Name:" would
      // remove it.
      const std::string line = value.empty() ? name + ";" : Format("{}: {}", name, value);
      // Appending to a non-empty list returns the same head, so `list` remains its owner.
      if (!list || !curl_slist_append(list.get(), line.c_str())) throw std::bad_alloc();
    }
    return list;
  }

  CURLcode Perform(const HttpCall& call, const std::stop_token& stop) {
    curl_multi_add_handle(multi.get(), easy.get());
    // Holds no object and serves only for its deleter, which runs on return and on a throw alike.
    // The handle is thus detached before the next exchange adds it again.
    const std::shared_ptr<void> detach(
        nullptr, [this](void*) { curl_multi_remove_handle(multi.get(), easy.get()); });
    while (!stop.stop_requested()) {
      int count = 0;
      const CURLMcode code = curl_multi_perform(multi.get(), &count);
      if (code != CURLM_OK) throw std::runtime_error(curl_multi_strerror(code));
      if (const CURLMsg* done = curl_multi_info_read(multi.get(), &count)) return done->data.result;
      // A timeout of zero or less means no limit.
      if (call.timeout.count() > 0 && clock.Now() - timerStart >= call.timeout) {
        throw std::runtime_error(Format("timed out after {} s", call.timeout.count()));
      }
      curl_multi_poll(multi.get(), nullptr, 0, timeoutCheckMilliseconds, nullptr);
    }
    throw std::runtime_error("the request was stopped");
  }

  // Any result but `size` ends the transfer.
  static size_t Receive(char* data, size_t /*unit*/, size_t size, void* context) {
    Reply& reply = *static_cast<Reply*>(context);
    Connection& self = reply.connection;
    if (self.Status() >= 300) {
      // Not the content. A short body is read all the same, to keep the connection.
      reply.skipped += size;
      // The sum covers one exchange: after 60,000 skipped bytes, a piece of 6,000 makes 66,000,
      // which exceeds 65,536 and ends the transfer.
      return reply.skipped <= maxRedirectBody ? size : CURL_WRITEFUNC_ERROR;
    }
    try {
      // Restarting the clock at each piece makes the timeout limit the silence between pieces;
      // otherwise it limits the whole fetch, redirects included.
      if (reply.call.timeoutCountsSilence) self.timerStart = self.clock.Now();
      reply.sink({data, size});
      return size;
    } catch (...) {
      reply.error = std::current_exception();
      return CURL_WRITEFUNC_ERROR;
    }
  }

  const NetworkPolicy& policy;
  const Clock& clock;
  std::array<char, CURL_ERROR_SIZE> reason{};  // says more than the error code; must outlive `easy`
  // Declared before `easy` and so destroyed after it.
  const Owned<CURLM, curl_multi_cleanup> multi{curl_multi_init()};
  const Owned<CURL, curl_easy_cleanup> easy{curl_easy_init()};
  Duration timerStart{};
};

HttpClient::HttpClient(NetworkPolicy policy, const Clock& clock)
    : policy(std::move(policy)), clock(clock) {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    throw std::runtime_error("the HTTP library failed to start");
  }
}

HttpClient::~HttpClient() {
  // The idle connections must release their curl handles before the global cleanup; left to the
  // member's own destruction, they would do so after it.
  idle.clear();
  curl_global_cleanup();
}

// A connection on which a transfer failed is not kept.
void HttpClient::Fetch(HttpCall call, const Sink& sink, const std::stop_token& stop) {
  std::unique_ptr<Connection> connection = TakeConnection();
  connection->Fetch(std::move(call), sink, stop);
  const std::lock_guard lock(mutex);
  idle.push_back(std::move(connection));
}

Bytes HttpClient::FetchWhole(HttpCall call, int64_t sizeLimit, const std::stop_token& stop) {
  Bytes body;
  const auto append = [&](std::string_view piece) {
    // Tested before appending, so the body never exceeds the limit: with a limit of 10 and 8 bytes
    // held, a piece of 3 makes 11 and throws.
    if (std::ssize(body) + std::ssize(piece) > sizeLimit) {
      throw std::runtime_error(Format("the reply is larger than {} bytes", sizeLimit));
    }
    body += piece;
  };
  Fetch(std::move(call), append, stop);
  return body;
}

std::unique_ptr<HttpClient::Connection> HttpClient::TakeConnection() {
  const std::lock_guard lock(mutex);
  if (idle.empty()) return std::make_unique<Connection>(policy, clock);
  // The connection returned last is reused first; its sockets have had the least time to be closed
  // by the server.
  std::unique_ptr<Connection> connection = std::move(idle.back());
  idle.pop_back();
  return connection;
}
