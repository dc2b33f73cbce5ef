/*
 * Runs an HTTPS server on loopback that makes its own certificate and keys. The constructor binds
 * a port, writes the certificate and settings for a client to read, and then starts the listener
 * thread. Requests reach `Answer` on the pool's threads, where the interceptor comes first, then
 * the version check, then the package files. `WriteSettings` hands out the same two keys with
 * which `VersionReply` checks signatures.
 */
#include "Tools/SampleServer.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "Platform/Data/Digest.h"
#include "Platform/Data/Json.h"
#include "Platform/Data/Owned.h"
#include "Platform/Data/Text.h"

namespace {

// Above the ten connections that one download keeps open.
constexpr size_t serverThreads = 32;
constexpr long secondsPerDay = 86400;

// Fills in a certificate for `key` and signs it with that same key. The caller keeps its own hold
// on the key and owns the result.
Owned<X509, X509_free> SelfSign(EVP_PKEY* key) {
  Owned<X509, X509_free> owned(X509_new());
  X509* certificate = owned.get();
  X509_set_version(certificate, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Valid from a day ago, so that a client whose clock runs a little behind accepts it, until 30
  // days from now.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -secondsPerDay);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 30 * secondsPerDay);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Sample server"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  // Clients that connect to an address look for it here and not in the common name. Extensions
  // need the version 3 set above.
  const Owned<X509_EXTENSION, X509_EXTENSION_free> address(
      X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1"));
  // The signature covers all other fields, so signing comes last. `X509_add_ext` stores a copy,
  // which leaves `address` to be freed here.
  if (!X509_add_ext(certificate, address.get(), -1) || !X509_set_pubkey(certificate, key) ||
      !X509_sign(certificate, key, EVP_sha256())) {
    throw std::runtime_error("cannot make a certificate");
  }
  return owned;
}

std::string ToPem(X509* certificate) {
  const Owned<BIO, BIO_free> memory(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(memory.get(), certificate);
  char* text = nullptr;
  const long length = BIO_get_mem_data(memory.get(), &text);
  // `text` points into the BIO's memory and has no closing null, so it is copied by length before
  // `memory` goes.
  return {text, text + length};
}

}  // namespace

SampleServer::SampleServer(Path contentFolder, Path stateFolder, Interceptor intercept)
    : contentFolder(std::move(contentFolder)),
      stateFolder(std::move(stateFolder)),
      intercept(std::move(intercept)),
      appKey(ToHex(RandomBytes(16))),
      hmacKey(ToHex(RandomBytes(16))) {
  const Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  const auto certificate = SelfSign(key.get());
  server = std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
  server->new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
  server->set_tcp_nodelay(true);
  // Otherwise the library would close a connection after a set number of requests.
  server->set_keep_alive_max_count(SIZE_MAX);
  // This replaces the default options, which would share the port with other servers.
  socket_t listening = INVALID_SOCKET;
  // The hook runs while `bind_to_any_port` makes the socket, and keeps the handle that `listen`
  // needs below.
  server->set_socket_options([&listening](socket_t socket) { listening = socket; });
  const auto answer = std::bind_front(&SampleServer::Answer, this);
  server->Get(".*", answer).Post(".*", answer);

  const int port = server->bind_to_any_port("127.0.0.1");
  // With the library's own queue of five, one of ten connections at once may wait for a second.
  if (port < 0 || listen(listening, SOMAXCONN) != 0)
    throw std::runtime_error("cannot listen on loopback");
  // The system picks the port, so the URL is known only now, and `WriteSettings` must wait for it.
  url = Format("https://127.0.0.1:{}/", port);
  // The parameter of the same name has been moved from, hence `this->`.
  create_directories(this->stateFolder);
  ReplaceFile(CertificateFile(), ToPem(certificate.get()));
  WriteSettings();

  listener = std::jthread([this] { server->listen_after_bind(); });
  while (!server->is_running()) std::this_thread::yield();  // an earlier stop would be lost
}

// Lets `listen_after_bind` return. `listener` is the last member, so it is joined first, while all
// that the requests use still exists; without the stop that join would not end.
SampleServer::~SampleServer() { server->stop(); }

void SampleServer::Answer(const httplib::Request& request, httplib::Response& response) const {
  if (intercept && intercept(request, response)) return;
  if (request.method == "POST" && request.path == "/system/update/check") {
    return response.set_content(VersionReply(request.body), "application/json");
  }

  // "/cdn/<package>/<file>", and nothing else.
  const std::vector<std::string_view> steps = Split(request.path, '/');
  // "/cdn/P/x" splits into "", "cdn", "P" and "x", so four steps. A package step of ".." is
  // refused by its dot; a file step of ".." names a folder and fails the test for a regular file.
  const bool inPackage = steps.size() == 4 && steps[1] == "cdn" && !steps[2].starts_with('.') &&
                         request.path == BlankControlCharacters(request.path);
  if (inPackage && is_regular_file(contentFolder / steps[2] / steps[3])) {
    response.set_content(ReadFile(contentFolder / steps[2] / steps[3]), "application/octet-stream");
  } else {
    response.status = 404;
  }
}

// The signed text joins the members other than "sign" and ends with the app key: a=1 and b=2 give
// "a=1&b=2&key=" and then `appKey`. Failures are told by the "code" in the JSON, not by the HTTP
// status.
std::string SampleServer::VersionReply(const std::string& body) const {
  std::string signedText;
  std::string signature;
  try {
    for (const auto& [name, value] : Json::Parse(body).Members()) {
      if (name == "sign") {
        signature = value.TextForm();
      } else {
        signedText += Format("{}={}&", name, value.TextForm());
      }
    }
  } catch (const std::runtime_error&) {
    return R"({"code":400})";
  }
  if (signature != HmacSha256Hex(hmacKey, signedText + "key=" + appKey)) return R"({"code":401})";
  // The doubled braces are the format's escape for single ones. `url` already ends with "/", so
  // "cdn/" follows directly.
  return Format(R"({{"code":200,"data":{{"resourceUrl":"{}cdn/","proxy":false}}}})", url);
}

void SampleServer::WriteSettings() const {
  JsonWriter tokens;
  for (const char* event :
       {"OpenGame", "LoginGame", "LoginSuccess", "Purchase", "FirstPurchase", "RegisterDayPurchase",
        "ConsumePurchase", "SubPurchase", "ChatMore30", "Register"}) {
    tokens.Text(event, ToHex(RandomBytes(3)));
  }
  JsonWriter settings;
  settings.Text("serverUrl", url).Text("appKey", appKey).Text("hmacKey", hmacKey);
  // `Raw` puts the finished tokens in as an object, where `Text` would make them a string.
  settings.Text("emailAddr", "support@example.com").Raw("eventTokens", tokens.Finish());
  // Absolute, so that it holds for a reader started in another working directory.
  settings.Text("caFile", absolute(CertificateFile()).string());

  // It holds the keys, so it is closed to others before they are written.
  PendingFile file(SettingsFile().string() + ".part");
  using std::filesystem::perms;
  permissions(file.Location(), perms::owner_read | perms::owner_write);
  file.Write(settings.Finish() + "\n");
  file.Commit(SettingsFile());
}
