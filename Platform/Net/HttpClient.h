#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Data/Files.h"
#include "Platform/Engine/Clock.h"

// Certificates and host names are always checked; nothing turns that off.
struct NetworkPolicy {
  // The authorities to trust in place of the system's.
  Path caFile;
  // What is downloaded is run, so without this plain http goes to loopback only.
  bool allowCleartext = false;
};

struct HttpCall {
  std::string url;
  // With a body the call is a POST, without one a GET.
  std::optional<Bytes> body{};
  std::vector<std::pair<std::string, std::string>> headers{};
  // Zero for none.
  std::chrono::seconds timeout{};
  // Whether the time-out counts from the last byte received rather than from the start.
  bool timeoutCountsSilence = false;
};

// The server answered with a status of 400 or above.
struct HttpStatusError : std::runtime_error {
  explicit HttpStatusError(long status)
      : std::runtime_error("HTTP status " + std::to_string(status)) {}
};

// Blocking HTTP for pool threads, any number at once, on connections that are kept for reuse.
// Only http and https are spoken, and each redirect must meet the policy again. Every failure
// throws, a stop included.
class HttpClient {
 public:
  // Receives the reply's body piece by piece; throwing ends the transfer.
  using Sink = std::function<void(std::string_view)>;

  HttpClient(NetworkPolicy policy, const Clock& clock);
  ~HttpClient();

  void Fetch(HttpCall call, const Sink& sink, const std::stop_token& stop);
  Bytes FetchWhole(HttpCall call, int64_t sizeLimit, const std::stop_token& stop);

 private:
  class Connection;

  std::unique_ptr<Connection> TakeConnection();

  const NetworkPolicy policy;
  const Clock& clock;
  std::mutex mutex;
  std::vector<std::unique_ptr<Connection>> idle;
};
