#pragma once

#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

// Plays a clip from the application's resources on a thread of its own, with its sound where there
// is a device. A clip that is missing or damaged is logged, and shows nothing further.
class VideoPlayback {
 public:
  // Rows of 32-bit RGB.
  struct Picture {
    int width;
    int height;
    int stride;
    std::vector<unsigned char> pixels;
  };

  VideoPlayback(std::string clip, bool loops);

  // The picture that is due now; null before the first. It is never changed again.
  std::shared_ptr<Picture> Latest() const;

 private:
  void Play(const std::string& clip, bool loops, const std::stop_token& stop);

  mutable std::mutex mutex;
  std::shared_ptr<Picture> latest;
  std::jthread thread;
};
