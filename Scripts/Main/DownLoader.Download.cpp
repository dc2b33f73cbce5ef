#include "Scripts/Main/DownLoader.h"
#include "Platform/Assets/AssetManager.h"
#include "Scripts/Main/Log/DebugCustom.h"

namespace {

constexpr std::chrono::seconds timeout{60};

}  // namespace

// Keeps the request: a retried manifest step asks for the same version again.
Routine DownLoader::GetResVersion() {
  LogPerformance("热更新阶段: GetResVersion 开始");
  // Sub-packages are published under the main package's version.
  const auto mainPackage = AssetManager::FindPackage("Main");
  if (!mainPackage) co_return HotFailMessage();

  _hotFixScene->ShowProgress(0, multiLanguage["get_res_version"]);
  const Operation request =
      mainPackage->RequestVersion({.appendTimeTicks = true, .timeout = timeout});
  updatePackageVersionOperation = request;
  co_await request;

  if (!request.Succeeded()) {
    DebugCustom::LogWarning(request.Error());
    _hotFixScene->ShowProgress(0, multiLanguage["get_res_version_fail"]);
    LogPerformance("热更新阶段: GetResVersion 失败");
    co_return HotFailMessage();
  }
  LogPerformance("热更新阶段: GetResVersion 完成");
  Proceed(HotStep::UpdateManifest, UpdateManifest());
}

Routine DownLoader::UpdateManifest() {
  LogPerformance("热更新阶段: UpdateManifest 开始");
  const std::string version = updatePackageVersionOperation.value().Result();
  const Operation request =
      package->UpdateManifest(version, {.saveVersion = true, .timeout = timeout});
  _hotFixScene->ShowProgress(0, multiLanguage["update_manifest"]);
  co_await request;

  if (!request.Succeeded()) {
    DebugCustom::LogWarning(request.Error());
    _hotFixScene->ShowProgress(0, request.Error());
    LogPerformance("热更新阶段: UpdateManifest 失败");
    co_return HotFailMessage();
  }
  LogPerformance("热更新阶段: UpdateManifest 完成");
  Proceed(HotStep::Download, Download());
}

Routine DownLoader::Download() {
  LogPerformance("热更新阶段: Download 开始");
  const auto ownPackage = AssetManager::FindPackage(packageName);
  if (!ownPackage) co_return HotFailMessage();
  const auto downloader =
      ownPackage->CreateDownloader(resTag, {.parallelFiles = 10, .retries = 3, .timeout = timeout});
  const int32_t fileCount = downloader->TotalFileCount();
  const int64_t totalBytes = downloader->TotalBytes();

  if (fileCount == 0) {
    DebugCustom::Log("没有资源更新");
    _hotFixScene->ShowProgress(1, multiLanguage["no_res_update"]);
    LogPerformance("热更新阶段: Download 完成（无需下载）");
    co_return Proceed(HotStep::LoadDll, HotDll());
  }

  LogPerformance(Format("热更新阶段: 检测到 {0} 个文件需要下载，总大小: {1:.2f}MB", fileCount,
                        static_cast<float>(totalBytes) / 1048576));
  FireBaseSend("UpdateManager_DownLoadFileList_Start");
  FireBaseSend("UpdateManager_CompareFileList_Start");
  DebugCustom::Log(Format("文件总数:{0}:::总大小:{1}", fileCount, totalBytes));
  downloader->onError = OnDownloadErrorFunction;
  downloader->onProgress = WhileAlive(&DownLoader::OnDownloadProgressUpdateFunction);
  downloader->onEnd = OnDownloadOverFunction;
  downloader->onFileStart = OnStartDownloadFileFunction;
  _hotFixScene->SetTotalDownloadSize(totalBytes);
  FireBaseSend("UpdateManager_CompareFileList_End");

  const auto start = [this, downloader] { Proceed(HotStep::Download, StartDownload(downloader)); };
  // The step lasts while the question stands.
  co_await AskOrQuit(multiLanguage.Fill("checked_hot_res", GetDownloadSize(totalBytes)), "confirm",
                     start, "Dowload_Sure_button", "Dowload_cancel_button");
}

Routine DownLoader::StartDownload(std::shared_ptr<AssetDownloader> downloader) {
  co_await NextFrame();
  FireBaseSend("UpdateManager_DownLoadFile_Start");
  const Operation download = downloader->Begin();
  co_await download;

  if (!download.Succeeded()) {
    FireBaseSend("UpdateManager_DownLoadFile_End");
    DebugCustom::LogWarning("更新失败！");
    _hotFixScene->ShowProgress(1, multiLanguage["update_fail"]);
    LogPerformance("热更新阶段: Download 失败");
    co_return HotFailMessage();
  }
  DebugCustom::Log("更新完成!");
  _hotFixScene->ShowProgress(1, multiLanguage["update_complete"]);
  FireBaseSend("UpdateManager_DownLoadFile_End");
  LogPerformance("热更新阶段: Download 完成（成功）");
  Proceed(HotStep::LoadDll, HotDll());
}

void DownLoader::OnStartDownloadFileFunction(const std::string& fileName, int64_t sizeBytes) {
  DebugCustom::Log(Format("开始下载：文件名：{0}, 文件大小：{1}", fileName, sizeBytes));
}

void DownLoader::OnDownloadProgressUpdateFunction(int32_t totalCount, int32_t doneCount,
                                                  int64_t totalBytes, int64_t doneBytes) {
  try {
    DebugCustom::Log(Format("文件总数：{0}, 已下载文件数：{1}, 下载总大小：{2}, 已下载大小：{3}",
                            totalCount, doneCount, totalBytes, doneBytes));
    const auto done = static_cast<float>(doneBytes);
    const float fraction = totalBytes == 0 ? 1 : done / static_cast<float>(totalBytes);
    _hotFixScene->ShowProgress(fraction, multiLanguage.Strict("downloading"), done);
  } catch (const std::exception&) {
    DebugCustom::LogError("OnDownloadProgressUpdateFunction Error:" + StackTrace());
  }
}

void DownLoader::OnDownloadErrorFunction(const std::string& fileName, const std::string& error) {
  DebugCustom::LogWarning(Format("下载出错：文件名：{0}, 错误信息：{1}", fileName, error));
}

void DownLoader::OnDownloadOverFunction(bool isSucceed) {
  DebugCustom::Log(Format("下载{}", isSucceed ? "成功" : "失败"));
}

std::string DownLoader::GetDownloadSize(int64_t size) {
  const ByteSize whole(size);
  return Format("{}{}", whole.amount, whole.unit);
}
