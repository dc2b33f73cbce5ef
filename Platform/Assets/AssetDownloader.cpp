#include "Platform/Assets/AssetDownloader.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "Platform/Engine/HostLog.h"
#include "Platform/Tasks/Tasks.h"

namespace {

// Works on a copy, since a callback may replace itself.
template <class Function, class... Args>
void Notify(Function callback, const Args&... args) {
  if (callback) RunGuarded([&] { callback(args...); });
}

}  // namespace

struct AssetDownloader::Job {
  struct Failure {
    std::string address;
    std::string error;
  };

  std::shared_ptr<PackageSource> source;
  PackageSource::ManifestPtr manifest;
  std::vector<const ManifestEntry*> files;
  DownloadOptions options;

  std::stop_source abort;
  std::atomic<size_t> filesTaken = 0;
  std::atomic<int32_t> filesDone = 0;
  std::atomic<int64_t> bytesDone = 0;
  // Written by the one thread that aborts, and read when all have ended.
  std::optional<Failure> failure;

  void Transfer(const std::stop_token& stop) {
    const PackageSource::Progress count = [this](int64_t bytes) { bytesDone += bytes; };
    for (size_t next = 0; !stop.stop_requested() && (next = filesTaken++) < files.size();) {
      try {
        source->Download(*files[next], options, count, stop);
        ++filesDone;
      } catch (const std::exception& error) {
        if (abort.request_stop()) failure = {files[next]->address, error.what()};
      }
    }
  }
};

AssetDownloader::AssetDownloader(std::shared_ptr<PackageSource> source,
                                 PackageSource::ManifestPtr manifest, const std::string& tag,
                                 DownloadOptions options)
    : job(std::make_shared<Job>()) {
  job->source = std::move(source);
  job->manifest = std::move(manifest);
  job->options = options;

  std::unordered_set<std::string_view> hashes;  // several addresses may share one file
  for (const ManifestEntry& entry : job->manifest->Entries()) {
    if (entry.BelongsTo(tag) && !job->source->Has(entry) && hashes.insert(entry.hash).second) {
      job->files.push_back(&entry);
      totalBytes += entry.size;
    }
  }
}

int32_t AssetDownloader::TotalFileCount() const { return static_cast<int32_t>(job->files.size()); }

Operation<> AssetDownloader::Begin() {
  if (!running) running = Run();
  return *running;
}

Task<> AssetDownloader::Run() {
  std::vector<Task<>> threads;
  while (std::ssize(threads) <
         std::min(std::max(job->options.parallelFiles, 1), TotalFileCount())) {
    threads.push_back(RunStoppable([job = job](auto& stop) { job->Transfer(stop); }, job->abort));
  }
  do {
    co_await NextFrame();
    ReportProgress();
  } while (!std::all_of(threads.begin(), threads.end(), std::mem_fn(&Task<>::IsDone)));

  for (const Task<>& thread : threads) thread.Result();  // one that could not run is no success
  const std::optional<Job::Failure>& failure = job->failure;
  if (failure) Notify(onError, failure->address, failure->error);
  Notify(onEnd, !failure);
  if (failure) throw std::runtime_error(failure->address + ": " + failure->error);
}

void AssetDownloader::ReportProgress() {
  const std::pair<int32_t, int64_t> progress{job->filesDone, job->bytesDone};
  const size_t started = std::min(job->filesTaken.load(), job->files.size());
  for (; startsReported < started; ++startsReported) {
    Notify(onFileStart, job->files[startsReported]->address, job->files[startsReported]->size);
  }
  if (progress != std::exchange(progressReported, progress)) {
    Notify(onProgress, TotalFileCount(), progress.first, totalBytes, progress.second);
  }
}
