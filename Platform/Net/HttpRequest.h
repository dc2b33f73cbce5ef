#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "Platform/Net/HttpClient.h"
#include "Platform/Net/Uri.h"
#include "Platform/Tasks/Task.h"

enum class HttpResult : int32_t {
  Pending,
  Completed,
  ConnectionError,  // no usable reply, time-outs included
  ProtocolError,    // a status of 400 or above
};

const char* NameOf(HttpResult result);

// One request whose reply is buffered, for the main thread. Destroying it releases it: a transfer
// under way is cut off, and its operation fails.
class HttpRequest {
 public:
  static constexpr int64_t maxReplySize = int64_t{8} << 20;

  static HttpRequest Get(const Uri& uri);
  static HttpRequest GetTexture(const Uri& uri);
  static HttpRequest GetBundle(const Uri& uri);
  static HttpRequest Post(const Uri& uri);

  HttpRequest(HttpRequest&&) = default;
  ~HttpRequest() { cancel.request_stop(); }

  // Replaces a header of the same name. Throws on a name or value that would break the request.
  void SetHeader(const std::string& name, const std::string& value);
  void SetBody(Bytes body) { call.body = std::move(body); }
  // Zero for none.
  void SetTimeout(int32_t seconds) { call.timeout = std::chrono::seconds(seconds); }

  // The operation's result is the reply's body. Sending again gives the same operation.
  Operation<Bytes> Send();
  HttpResult Result() const;

 private:
  explicit HttpRequest(HttpCall call) : call(std::move(call)) {}

  HttpCall call;
  std::stop_source cancel;
  std::optional<Operation<Bytes>> sending;
};
