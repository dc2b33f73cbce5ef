#include "Scripts/Main/DownLoader.h"
#include "Platform/Net/HttpRequest.h"
#include "Scripts/Main/AppSettings.h"
#include "Scripts/Main/DictoryDeal.h"
#include "Scripts/Main/Log/DebugCustom.h"
#include "Scripts/Main/Log/LogReporter.h"

namespace {

constexpr int32_t startupTimeout = 10;  // seconds

// A reply without a readable code, such as a Wi-Fi sign-in page, is a failure like any other.
bool HasSuccessCode(const std::string& reply) {
  try {
    return Json::Parse(reply).At("code").TextForm() == "200";
  } catch (const std::runtime_error&) {
    return false;
  }
}

std::optional<DownLoader::UpdateData> ReadData(const std::string& reply) {
  try {
    return Json::Parse(reply).At("data").As<DownLoader::UpdateData>();
  } catch (const std::exception& error) {
    DebugCustom::LogError(error);
    return std::nullopt;
  }
}

}  // namespace

const std::string& DownLoader::serverUrl = AppSettings::Current().serverUrl;

void DownLoader::UpdateData::ReadJson(const Json& json) {
  json.Read("type", type);
  json.Read("target", target);
  json.Read("resource", resource);
  json.Read("resourceUrl", resourceUrl);
  json.Read("bizHost", bizHost);
  json.Read("proxy", proxy);
}

void DownLoader::VersionCheck() {
  StartRoutine(HttpPost(serverUrl + hotUrl, {}, WhileAlive(&DownLoader::OnGetHotConfigFinish),
                        {{"SYSAGENTS", GetUserAgent()}}, 35));
}

Routine DownLoader::HttpPost(std::string address, TextMap datas, PostCallback onPostCompleted,
                             TextMap headers, int32_t timeout) {
  const Uri uri = Uri::Parse(address);
  const std::string body =
      JsonWriter::FromPairs(DictortyDeal::Instance().AdapterParamsSignature(datas)->Pairs());
  if (hotStep >= HotStep::CheckVersion && hotStep <= HotStep::GetResVersion) {
    timeout = startupTimeout;
    DebugCustom::Log(Format("启动阶段网络请求，使用优化超时: {0}秒", timeout));
  }
  LogPerformance("开始网络请求: " + uri.AbsolutePath());

  HttpRequest request = HttpRequest::Post(uri);
  for (const auto& [name, value] : headers.Pairs()) request.SetHeader(name, value);
  request.SetHeader("Content-Type", "application/json");
  DebugCustom::Log("传输数据内容:" + body);
  request.SetBody(body);
  request.SetTimeout(timeout);
  const Operation sending = request.Send();
  co_await sending;

  if (request.Result() != HttpResult::Completed) {
    DebugCustom::Log(Format("链接错误:{}", NameOf(request.Result())));
    DebugCustom::Log("错误 url : " + uri.Text());
    DebugCustom::Log("错误原因 : " + sending.Error());
    if (onPostCompleted) onPostCompleted(false, "");
    co_return;
  }
  const std::string reply = Json::MendText(sending.Result());
  const bool isSuccess = HasSuccessCode(reply);
  if (!isSuccess) DebugCustom::Log("错误信息:" + reply);
  if (onPostCompleted) onPostCompleted(isSuccess, reply);
}

void DownLoader::OnGetHotConfigFinish(bool isSuceess, const std::string& str) {
  if (!isSuceess) {
    AskOrQuit(multiLanguage["update_fail"], "retry", [this] { VersionCheck(); });
    return;
  }

  const std::optional<UpdateData> data = ReadData(str);
  if (IsUpdating()) {
    StartRoutine(InitPackage());  // ends with the manager's error, having changed nothing
  } else {
    ChooseContent(data);
    Proceed(HotStep::InitPackage, InitPackage());
  }
  if (data && data->proxy) {
    DebugCustom::Log("打开日志");
    if (const auto reporter = LogReporter::Instance()) reporter->OpenLog();
  }
}

// An unreadable reply means the built-in content: until a readable one comes, and never in place of
// a sub-package that is in use already.
void DownLoader::ChooseContent(const std::optional<UpdateData>& data) {
  const auto own = ownSubPackages.find(packageName);
  if (data) {
    DefaultHostServer = FallbackHostServer = data->resourceUrl.value_or("");
    DebugCustom::Log("热更地址：" + DefaultHostServer);
    if (std::exchange(fellBackToOffline, false)) PlayMode = AssetPlayMode::Host;
  } else if (own == ownSubPackages.end() || !own->second->HasManifest()) {
    PlayMode = AssetPlayMode::Offline;
    fellBackToOffline = true;
  }
  HotFixScene::ControllerTextState(data.has_value());
}
