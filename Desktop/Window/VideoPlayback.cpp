#include "Desktop/Window/VideoPlayback.h"

#include <SDL.h>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <deque>
#include <optional>

#include "Platform/Data/Owned.h"
#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Engine/HostLog.h"

namespace {

using std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using Picture = VideoPlayback::Picture;

// Decoding runs this many pictures ahead, so that the sound between them is queued in time.
constexpr size_t picturesAhead = 6;

int Check(int result) {
  if (result >= 0) return result;
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(result, text.data(), text.size());
  throw std::runtime_error(text.data());
}

// The decoder of one stream.
class Decoder {
 public:
  Decoder(AVFormatContext& file, int streamIndex) : stream(*file.streams[streamIndex]) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) Check(AVERROR_DECODER_NOT_FOUND);
    context.reset(avcodec_alloc_context3(codec));
    if (!context || !frame) throw std::bad_alloc();
    Check(avcodec_parameters_to_context(context.get(), stream.codecpar));
    Check(avcodec_open2(context.get(), codec, nullptr));
  }

  // Passes over packets of other streams. Null gives the last frames and readies a fresh start.
  template <class Receive>
  void Decode(const AVPacket* packet, Receive receive) {
    if (packet && packet->stream_index != stream.index) return;
    Check(avcodec_send_packet(context.get(), packet));
    while (avcodec_receive_frame(context.get(), frame.get()) == 0) receive(*frame);
    if (!packet) avcodec_flush_buffers(context.get());
  }

  const AVStream& stream;

 private:
  Owned<AVCodecContext, avcodec_free_context> context;
  const Owned<AVFrame, av_frame_free> frame{av_frame_alloc()};
};

class Speaker {
 public:
  Speaker() {
    SDL_AudioSpec format{};
    format.freq = sampleRate;
    format.format = AUDIO_S16SYS;
    format.channels = 2;
    format.samples = 1024;
    if (SDL_WasInit(SDL_INIT_AUDIO)) device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (device != 0) SDL_PauseAudioDevice(device, 0);
  }
  Speaker(const Speaker&) = delete;
  ~Speaker() {
    if (device != 0) SDL_CloseAudioDevice(device);
  }

  bool IsPresent() const { return device != 0; }

  void Queue(const AVFrame& sound) {
    const Owned<AVFrame, av_frame_free> converted(av_frame_alloc());
    if (!converted || !resampler) throw std::bad_alloc();
    converted->sample_rate = sampleRate;
    converted->format = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&converted->ch_layout, 2);
    Check(swr_convert_frame(resampler.get(), converted.get(), &sound));
    SDL_QueueAudio(device, converted->data[0], sizeof(int16_t) * 2 * converted->nb_samples);
  }

 private:
  static constexpr int sampleRate = 48000;

  SDL_AudioDeviceID device = 0;
  const Owned<SwrContext, swr_free> resampler{swr_alloc()};
};

// Gives a clip's pictures in order, and queues its sound on the way.
class ClipReader {
 public:
  struct TimedPicture {
    Seconds due;  // from the start of the first pass
    std::shared_ptr<Picture> picture;
  };

  explicit ClipReader(const Path& path)
      : file(Open(path)), video(*file, Check(Find(AVMEDIA_TYPE_VIDEO))) {
    if (const int index = Find(AVMEDIA_TYPE_AUDIO); index >= 0 && speaker.IsPresent()) {
      sound.emplace(*file, index);
    }
  }

  // None at the end of a clip that does not loop.
  std::optional<TimedPicture> Next(bool loops, const std::stop_token& stop) {
    while (ready.size() < picturesAhead && !ended && !stop.stop_requested()) {
      if (DecodePacket()) continue;
      if (passEnd == passStart) throw std::runtime_error("it holds no pictures");
      ended = !loops;
      passStart = passEnd;
      Check(av_seek_frame(file.get(), video.stream.index, 0, AVSEEK_FLAG_BACKWARD));
    }
    if (ready.empty()) return std::nullopt;
    TimedPicture next = std::move(ready.front());
    ready.pop_front();
    return next;
  }

 private:
  using File = Owned<AVFormatContext, avformat_close_input>;

  static File Open(const Path& path) {
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* opened = nullptr;
    Check(avformat_open_input(&opened, ("file:" + path.string()).c_str(), nullptr, nullptr));
    File file(opened);
    Check(avformat_find_stream_info(opened, nullptr));
    return file;
  }

  int Find(AVMediaType type) const {
    return av_find_best_stream(file.get(), type, -1, -1, nullptr, 0);
  }

  // False at the end of the file.
  bool DecodePacket() {
    const Owned<AVPacket, av_packet_free> packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    const int result = av_read_frame(file.get(), packet.get());
    const bool more = result != AVERROR_EOF && Check(result) >= 0;
    const AVPacket* input = more ? packet.get() : nullptr;
    video.Decode(input, [this](const AVFrame& frame) { Keep(frame); });
    if (sound) sound->Decode(input, [this](const AVFrame& frame) { speaker.Queue(frame); });
    return more;
  }

  void Keep(const AVFrame& frame) {
    const double tick = av_q2d(video.stream.time_base);
    const int64_t first = video.stream.start_time == AV_NOPTS_VALUE ? 0 : video.stream.start_time;
    Seconds due = passEnd;
    if (frame.best_effort_timestamp != AV_NOPTS_VALUE) {
      due = passStart + Seconds(static_cast<double>(frame.best_effort_timestamp - first) * tick);
    }
    passEnd = std::max(
        passEnd, due + Seconds(std::max(static_cast<double>(frame.pkt_duration) * tick, 0.01)));
    ready.push_back({due, Convert(frame)});
  }

  std::shared_ptr<Picture> Convert(const AVFrame& frame) {
    scaler.reset(sws_getCachedContext(
        scaler.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
        frame.width, frame.height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) throw std::runtime_error("its pictures have an unknown format");
    // The converter writes whole vector registers, also at the end of a row.
    const int stride = FFALIGN(frame.width * 4, 64);
    auto picture = std::make_shared<Picture>(Picture{frame.width, frame.height, stride, {}});
    picture->pixels.resize(static_cast<size_t>(stride) * (frame.height + 1));
    const std::array<uint8_t*, 4> planes{picture->pixels.data()};
    const std::array<int, 4> strides{stride};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes.data(),
              strides.data());
    return picture;
  }

  const File file;
  Decoder video;
  Speaker speaker;
  std::optional<Decoder> sound;
  Owned<SwsContext, sws_freeContext> scaler;
  std::deque<TimedPicture> ready;
  Seconds passStart{};
  Seconds passEnd{};
  bool ended = false;
};

}  // namespace

VideoPlayback::VideoPlayback(std::string clip, bool loops)
    : thread([this, clip = std::move(clip), loops](const std::stop_token& stop) {
        try {
          Play(clip, loops, stop);
        } catch (const std::exception& error) {
          HostLog::Warning(Format("the clip \"{}\" cannot be played: {}", clip, error.what()));
        }
      }) {}

std::shared_ptr<Picture> VideoPlayback::Latest() const {
  const std::lock_guard lock(mutex);
  return latest;
}

void VideoPlayback::Play(const std::string& clip, bool loops, const std::stop_token& stop) {
  const std::optional<Path> path = Engine::Current().resources.Locate(clip);
  if (!path) throw std::runtime_error("there is no such resource");
  ClipReader reader(*path);
  const steady_clock::time_point start = steady_clock::now();
  while (auto next = reader.Next(loops, stop)) {
    if (!Pause(std::chrono::round<Duration>(next->due) - (steady_clock::now() - start), stop))
      return;
    const std::lock_guard lock(mutex);
    latest = std::move(next->picture);
  }
}
