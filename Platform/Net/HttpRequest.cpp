#include "Platform/Net/HttpRequest.h"

#include <algorithm>

#include "Platform/Data/Text.h"
#include "Platform/Tasks/Tasks.h"

const char* NameOf(HttpResult result) {
  switch (result) {
    case HttpResult::Pending: return "Pending";
    case HttpResult::Completed: return "Completed";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
  }
  return "Unknown";
}

HttpRequest HttpRequest::Get(const Uri& uri) { return HttpRequest({.url = uri.Text()}); }

HttpRequest HttpRequest::GetTexture(const Uri& uri) {
  return HttpRequest({.url = uri.Text(), .headers = {{"Accept", "image/*"}}});
}

HttpRequest HttpRequest::GetBundle(const Uri& uri) {
  return HttpRequest({.url = uri.Text(), .headers = {{"Accept", "application/octet-stream"}}});
}

HttpRequest HttpRequest::Post(const Uri& uri) {
  return HttpRequest({.url = uri.Text(), .body = Bytes()});
}

void HttpRequest::SetHeader(const std::string& name, const std::string& value) {
  const auto fitsName = [](char c) { return c > ' ' && c < 0x7F && c != ':' && c != ';'; };
  if (name.empty() || !std::all_of(name.begin(), name.end(), fitsName) ||
      value != BlankControlCharacters(value)) {
    throw std::invalid_argument(Format("the header \"{}\" holds a forbidden character", name));
  }
  std::erase_if(call.headers, [&](const auto& header) {
    return ToLowerAscii(header.first) == ToLowerAscii(name);
  });
  call.headers.emplace_back(name, value);
}

Operation<Bytes> HttpRequest::Send() {
  if (!sending) {
    sending = RunStoppable(
        [call = call](const std::stop_token& stop) {
          return Engine::Current().http.FetchWhole(call, maxReplySize, stop);
        },
        cancel);
  }
  return *sending;
}

HttpResult HttpRequest::Result() const {
  if (!sending || !sending->IsDone()) return HttpResult::Pending;
  try {
    sending->Result();
    return HttpResult::Completed;
  } catch (const HttpStatusError&) {
    return HttpResult::ProtocolError;
  } catch (const std::exception&) {
    return HttpResult::ConnectionError;
  }
}
