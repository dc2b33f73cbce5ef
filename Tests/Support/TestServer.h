#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Tools/SampleServer.h"

enum class Fault {
  Unavailable,  // status 503, with a body that looks like success
  HtmlPage,     // with status 200
  Empty,
  CutShort,  // half the content, declared as all of it
  HangUp,    // half of the declared content, then the connection closes
  Altered,
  Endless,
  RedirectLoop,
  Silent,  // half of the declared content, then nothing until `Release`
};

// The sample server, with a record of its requests and ways to make it misbehave. A rule applies to
// every request whose path holds its `pathPart`; of several, the newest counts.
class TestServer {
 public:
  struct Request {
    std::string method;
    std::string target;  // with the query
    std::string body;
    std::map<std::string, std::string> headers;
    int clientPort;
  };

  TestServer(const Path& contentFolder, const Path& stateFolder);
  ~TestServer();

  const std::string& Url() const { return server.Url(); }
  Path SettingsFile() const { return server.SettingsFile(); }
  Path CertificateFile() const { return server.CertificateFile(); }

  void Break(const std::string& pathPart, Fault fault);
  void Reply(const std::string& pathPart, const std::string& body);
  void Redirect(const std::string& pathPart, const std::string& location, int status = 302);
  // Sends one byte for each `Release`.
  void Drip(const std::string& pathPart);
  void Release();
  // Drops all rules. Replies that are being held back are cut off.
  void Mend();

  std::vector<Request> Requests(const std::string& pathPart = "") const;
  // Blocks until that many have come.
  void AwaitRequests(const std::string& pathPart, size_t count) const;
  void ForgetRequests();

 private:
  using Rule = std::function<void(const httplib::Request&, httplib::Response&)>;

  void AddRule(const std::string& pathPart, Rule rule);
  bool Intercept(const httplib::Request& request, httplib::Response& response);
  void Misbehave(Fault fault, const httplib::Request& request, httplib::Response& response);
  std::string ContentFor(const httplib::Request& request) const;
  // False when the rules were dropped instead.
  bool AwaitRelease(size_t count, size_t epoch);

  const Path contentFolder;
  mutable std::recursive_mutex mutex;
  mutable std::condition_variable_any changed;
  std::vector<std::pair<std::string, Rule>> rules;
  std::vector<Request> requests;
  size_t releases = 0;
  size_t mendings = 0;
  SampleServer server;
};
