#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Platform/Data/Files.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

// An API server and a content server in one, over HTTPS on a free loopback port. It answers a
// correctly signed version check and serves the published packages below "/cdn/". Its certificate
// and the application's keys are made on the spot.
class SampleServer {
 public:
  // Sees every request first, on the server's threads, and returns true if it has answered.
  using Interceptor = std::function<bool(const httplib::Request&, httplib::Response&)>;

  // Writes the certificate and the launcher's settings into `stateFolder`.
  SampleServer(Path contentFolder, Path stateFolder, Interceptor intercept = {});
  ~SampleServer();

  // Ends with "/".
  const std::string& Url() const { return url; }
  Path CertificateFile() const { return stateFolder / "certificate.pem"; }
  Path SettingsFile() const { return stateFolder / "settings.json"; }

 private:
  void Answer(const httplib::Request& request, httplib::Response& response) const;
  std::string VersionReply(const std::string& body) const;
  void WriteSettings() const;

  const Path contentFolder;
  const Path stateFolder;
  const Interceptor intercept;
  const std::string appKey;
  const std::string hmacKey;
  std::unique_ptr<httplib::SSLServer> server;
  std::string url;
  std::jthread listener;
};
