#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Assets/PackageSource.h"
#include "Platform/Tasks/Task.h"

// Fetches a set of files into the cache, several at a time. The first file that runs out of retries
// ends the download; the files that were finished stay. Main thread only, and so are the callbacks,
// which all come before the operation ends.
class AssetDownloader : public std::enable_shared_from_this<AssetDownloader> {
 public:
  // Covers the entries that the source lacks and that carry the tag or no tag at all.
  AssetDownloader(std::shared_ptr<PackageSource> source, PackageSource::ManifestPtr manifest,
                  const std::string& tag, DownloadOptions options);

  int32_t TotalFileCount() const;
  int64_t TotalBytes() const { return totalBytes; }

  // The download runs to its end even if nobody holds the downloader. It begins only once.
  Operation<> Begin();

  std::function<void(const std::string& address, int64_t size)> onFileStart;
  std::function<void(int32_t totalFiles, int32_t filesDone, int64_t totalBytes, int64_t bytesDone)>
      onProgress;
  std::function<void(const std::string& address, const std::string& error)> onError;
  std::function<void(bool succeeded)> onEnd;

 private:
  struct Job;

  Task<> Run();
  void ReportProgress();

  std::shared_ptr<Job> job;  // what the transfer threads share
  int64_t totalBytes = 0;
  std::optional<Operation<>> running;
  size_t startsReported = 0;
  std::pair<int32_t, int64_t> progressReported{};
};
