/*
 * Runs one encode on the host's thread. RunEncode checks the callbacks, fetches the stream
 * description, builds and logs an output plan, then hands over to EncodeLoop. Its Pull loop asks
 * the host for a picture and queues it for a picture worker thread, then pulls and encodes audio
 * up to that picture's end time. The worker converts queued pictures in order and writes each one
 * as often as the frame rate converter asks, once the next picture's time is known. Finish joins
 * the worker, writes the last picture and the remaining audio, and closes the file; every failure
 * path discards the output.
 */
#include "encode_run.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_converter.h"
#include "encoder_log.h"
#include "frame_rate_converter.h"
#include "media_writer.h"
#include "output_plan.h"
#include "picture_converter.h"

namespace ridirud {
namespace {

// Both request times start at this value, so a request that comes back still holding it means the
// host supplied nothing.
constexpr int64_t kNoTime = std::numeric_limits<int64_t>::min();
// Audio is asked for in pieces of at most 100 ms.
constexpr int kMaxAudioRequest = kHostSampleRate / 10;
// Pictures taken from the host and waiting for the picture worker. A few
// keep the worker busy while the host's thread fetches the next picture and
// its sound; each holds one source picture.
constexpr size_t kQueuedPictures = 4;

// Room for a picture that is only pulled to keep the host flowing (audio-only
// formats): the reported size, and never less than the largest DVD picture.
int DiscardPictureBytes(const MediaInfo& info) {
  // The clamp keeps w * h plus the chroma planes within int: 8192 x 8192 is at most about 100
  // million bytes.
  const int w = std::clamp(info.width, 0, 8192), h = std::clamp(info.height, 0, 8192);
  // Luma plus two chroma planes rounded up for odd sizes. 720 x 576 gives 414720 + 2 * 360 * 288 =
  // 622080, which is the floor. 1920 x 1080 gives 2073600 + 1036800 = 3110400.
  return std::max(720 * 576 * 3 / 2, w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2));
}

// av_frame_free takes the address of the pointer, so unique_ptr needs this adapter.
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Holds references to the plan, media info, callbacks and logger, so those must outlive the loop;
// RunEncode keeps them on its stack during Run.
class EncodeLoop {
 public:
  EncodeLoop(const EncoderSettings& settings, const OutputPlan& plan, const MediaInfo& info,
             const EncoderLogger& log)
      : cb_(settings.callbacks), plan_(plan), info_(info), log_(log), rate_(plan.video.frame_rate) {}
  // Joins the worker before the members it uses are destroyed; a std::thread that is still
  // joinable at destruction would terminate the program.
  ~EncodeLoop() { StopPictureWorker(nullptr); }

  int Run() {
    std::string error;
    if (plan_.video.enabled && !pictures_.Init(plan_.video, &error)) return Fail(kEncodeUnsupported, error);
    if (!writer_.Open(plan_, &error)) return Fail(kEncodeUnsupported, error);
    // The audio converter is set up after writer_.Open because it needs the encoder's sample
    // format and frame size, which only exist once the writer has opened its encoders.
    if (plan_.audio.enabled && !audio_.Init(plan_.audio.sample_rate, plan_.audio.channels, writer_.audio_format(),
                                            writer_.audio_frame_size(), plan_.audio.gain, &error))
      return Fail(kEncodeUnsupported, error);
    // Only audio-only plans need this buffer; with video, each picture lands in its own source
    // buffer.
    if (!plan_.video.enabled) discard_picture_.resize(DiscardPictureBytes(info_));
    // Sized for the largest request: 100 ms at 48 kHz is 4800 frames times the host's channel
    // count.
    audio_block_.resize(static_cast<size_t>(kMaxAudioRequest) * kHostChannels);
    // Started last, so the earlier failure returns have no thread to stop.
    if (plan_.video.enabled) worker_ = std::thread([this] { PictureWorker(); });

    const char* ended_by = Pull(&error);
    if (!ended_by) return Fail(kEncodeFailed, error);
    log_("RIDirud: %s; %lld pictures in, %lld audio frames in\n", ended_by, static_cast<long long>(pictures_in_),
         static_cast<long long>(audio_pulled_));
    if (!Finish(&error)) return Fail(kEncodeFailed, error);
    log_("RIDirud: wrote %s: %lld video frames, %.3f s\n", plan_.path.c_str(),
         static_cast<long long>(writer_.video_frames()), static_cast<double>(end_us_) / 1e6);
    return kEncodeOk;
  }

 private:
  // Stops the worker first so it no longer writes through writer_ while Discard closes it. A full
  // disk outranks the given code, so the host can name it.
  int Fail(int code, const std::string& error) {
    StopPictureWorker(nullptr);
    log_("RIDirud: encode failed: %s; the output is removed\n", error.c_str());
    const bool full = writer_.out_of_space();
    writer_.Discard();
    return full ? kEncodeNoSpace : code;
  }

  // Pulls until the host says to stop; returns why, or null on an error.
  const char* Pull(std::string* error) {
    while (true) {
      if (cb_.stop_test() == 1) return "stop test ended the encode";
      VideoRequest request{};
      request.time = request.time2 = kNoTime;
      AVBufferRef* source = nullptr;
      // The picture goes into the discard buffer unless video is enabled.
      unsigned char* destination = discard_picture_.data();
      if (plan_.video.enabled) {
        source = pictures_.NewSourceBuffer();
        if (!source) {
          *error = "out of memory for a picture";
          return nullptr;
        }
        destination = source->data;
      }
      int rc = cb_.supply_video_frame(&request, destination);
      if (rc < 0) {
        // On a stop or an empty answer the unused source buffer is released here; it can be null
        // for audio-only plans.
        av_buffer_unref(&source);
        return "the picture supply stopped";
      }
      if (request.time == kNoTime) {  // nothing to supply yet
        av_buffer_unref(&source);
        // Sleeping for 1 ms keeps this poll from spinning while the host has nothing ready.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      ++pictures_in_;
      // QueuePicture owns source from here on and releases it itself when it fails.
      if (plan_.video.enabled && !QueuePicture(source, request.time, error)) return nullptr;
      // A negative duration counts as 0. A picture at 1000000 µs lasting 40000 µs moves the end to
      // 1040000 µs.
      end_us_ = std::max(end_us_, request.time + std::max<int64_t>(0, request.duration));
      bool stopped = false;
      if (!PullAudioUntil(end_us_, &stopped, error)) return nullptr;
      if (stopped) return "the audio supply stopped";
    }
  }

  // The host's thread hands each picture to the picture worker, which
  // scales and encodes the pictures in order while this thread fetches the
  // next picture and the sound and encodes the sound. False (the picture is
  // released) once the worker has failed.
  bool QueuePicture(AVBufferRef* source, int64_t time_us, std::string* error) {
    std::unique_lock<std::mutex> lock(queue_lock_);
    // Blocks while four pictures wait, so the host's thread never runs more than four pictures
    // ahead of the worker.
    queue_changed_.wait(lock, [this] { return queue_.size() < kQueuedPictures || worker_failed_; });
    if (worker_failed_) {
      av_buffer_unref(&source);
      *error = worker_error_;
      return false;
    }
    queue_.push_back({source, time_us});
    queue_changed_.notify_all();
    return true;
  }

  // The front entry stays queued while it is encoded, so queue size counts it too.
  void PictureWorker() {
    pthread_setname_np(pthread_self(), "picture");
    while (true) {
      QueuedPicture next{};
      {
        std::unique_lock<std::mutex> lock(queue_lock_);
        queue_changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
        // Returns only when closing and nothing is left, so every queued picture is handled before
        // StopPictureWorker's join returns.
        if (queue_.empty()) return;
        next = queue_.front();
      }
      std::string error;
      const bool failed = worker_failed_;
      const bool ok = !failed && TakePicture(next.source, next.time_us, &error);
      // Once the worker has failed, later pictures are only released, not encoded.
      if (failed) av_buffer_unref(&next.source);
      std::lock_guard<std::mutex> lock(queue_lock_);
      queue_.pop_front();
      if (!ok && !failed) {
        worker_failed_ = true;
        worker_error_ = error;
      }
      // Wakes QueuePicture, which waits for room or for a failure.
      queue_changed_.notify_all();
    }
  }

  // Lets the worker finish the queued pictures and ends it. False with the
  // worker's error when a picture failed.
  bool StopPictureWorker(std::string* error) {
    // Not joinable when video is off or the worker was already stopped, so calling this again from
    // the destructor after Fail or Finish does nothing.
    if (worker_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(queue_lock_);
        closing_ = true;
        queue_changed_.notify_all();
      }
      worker_.join();
    }
    if (worker_failed_ && error) *error = worker_error_;
    return !worker_failed_;
  }

  // repeat is how many output frames the previously held picture fills before time_us. For the
  // first picture held_ is empty and nothing is written; with a repeat of 2 the previous picture
  // is written twice before it is replaced.
  bool TakePicture(AVBufferRef* source, int64_t time_us, std::string* error) {
    FramePtr next(pictures_.Convert(source));
    if (!next) {
      *error = "converting a picture failed";
      return false;
    }
    int64_t repeat = rate_.FramesBefore(time_us);
    if (!WriteHeld(repeat, error)) return false;
    held_ = std::move(next);
    return true;
  }

  bool WriteHeld(int64_t repeat, std::string* error) {
    for (int64_t i = 0; i < repeat && held_; ++i)
      if (!writer_.WriteVideo(held_.get(), error)) return false;
    return true;
  }

  // Audio runs on the pictures' time line: after a picture ending at end_us
  // the stream holds end_us worth of 48 kHz samples.
  bool PullAudioUntil(int64_t end_us, bool* stopped, std::string* error) {
    // For example, 1040000 µs at 48000 Hz gives a target of 49920 frames.
    const int64_t target = end_us * kHostSampleRate / 1000000;
    while (audio_pulled_ < target) {
      const int count = static_cast<int>(std::min<int64_t>(target - audio_pulled_, kMaxAudioRequest));
      AudioRequest request{};
      request.count = count;
      // A block the host leaves unfilled (its range ended) stays silent.
      std::memset(audio_block_.data(), 0, static_cast<size_t>(count) * kHostBytesPerFrame);
      int rc = cb_.supply_audio(nullptr, reinterpret_cast<unsigned char*>(audio_block_.data()), &request);
      // A stop is not an error; the request's frames are not counted.
      if (rc < 0) {
        *stopped = true;
        return true;
      }
      // Counted even when audio is disabled, so the host's audio position keeps pace with the
      // pictures.
      audio_pulled_ += count;
      if (!plan_.audio.enabled) continue;
      if (!audio_.Push(audio_block_.data(), count)) {
        *error = "resampling failed";
        return false;
      }
      if (!WriteAudioFrames(false, error)) return false;
    }
    return true;
  }

  bool WriteAudioFrames(bool at_end, std::string* error) {
    while (FramePtr frame{audio_.Pop(at_end)}) {
      if (!writer_.WriteAudio(frame.get(), error)) return false;
    }
    return true;
  }

  // The order matters: joining the worker leaves the last picture in held_, which then fills
  // frames up to end_us_; then the audio is flushed; only then is the file closed.
  bool Finish(std::string* error) {
    if (!StopPictureWorker(error)) return false;
    if (plan_.video.enabled && !WriteHeld(rate_.FramesUntil(end_us_), error)) return false;
    held_.reset();
    if (plan_.audio.enabled) {
      if (!audio_.Flush()) {
        *error = "resampling failed";
        return false;
      }
      if (!WriteAudioFrames(true, error)) return false;
    }
    return writer_.Finish(error);
  }

  const EncoderCallbacks& cb_;
  const OutputPlan& plan_;
  const MediaInfo& info_;
  const EncoderLogger& log_;
  PictureConverter pictures_;
  AudioConverter audio_;
  MediaWriter writer_;
  FrameRateConverter rate_;
  // The last converted picture. Only the worker touches it until it has been joined.
  FramePtr held_;
  std::vector<unsigned char> discard_picture_;
  std::vector<int16_t> audio_block_;
  int64_t pictures_in_ = 0;
  int64_t audio_pulled_ = 0;
  int64_t end_us_ = 0;

  struct QueuedPicture {
    AVBufferRef* source;
    int64_t time_us;
  };
  std::mutex queue_lock_;
  std::condition_variable queue_changed_;
  std::deque<QueuedPicture> queue_;  // the front one is being encoded
  bool closing_ = false;
  bool worker_failed_ = false;  // written under queue_lock_ by the worker
  std::string worker_error_;
  std::thread worker_;
};

}  // namespace

int RunEncode(const EncoderSettings& settings) {
  EncoderLogger log(settings.callbacks.log);
  const EncoderCallbacks& cb = settings.callbacks;
  // All four stream callbacks are required; without them nothing is opened and no file is created.
  if (!cb.fetch_media_info || !cb.supply_video_frame || !cb.supply_audio || !cb.stop_test) {
    log("RIDirud: the init block lacks a callback, nothing is encoded\n");
    return kEncodeNoSettings;
  }
  log("RIDirud: encode to %s, format %s, video %s %s kbit/s %s fps, audio %s %s kbit/s %s Hz %s ch\n",
      settings.output_file.c_str(), settings.format.c_str(), settings.video_codec.c_str(),
      settings.video_bitrate.c_str(), settings.frame_rate.c_str(), settings.audio_codec.c_str(),
      settings.audio_bitrate.c_str(), settings.sample_rate.c_str(), settings.channels.c_str());
  MediaInfo info{};
  if (cb.fetch_media_info(&info) < 0) {
    log("RIDirud: media info aborted, nothing is written\n");
    return kEncodeNoMediaInfo;
  }
  log("RIDirud: source %dx%d, %d/%d fps, pixel aspect %d/%d, %d Hz, %d channels\n", info.width, info.height,
      info.raten, info.rated, info.aspectn, info.aspectd, info.audio_samples_per_second, info.nchannels);
  OutputPlan plan;
  std::string error;
  if (!BuildOutputPlan(settings, info, &plan, &error)) {
    log("RIDirud: cannot encode: %s; nothing is written\n", error.c_str());
    return kEncodeUnsupported;
  }
  for (const std::string& note : plan.notes) log("RIDirud: %s\n", note.c_str());
  if (plan.video.enabled) {
    const VideoPlan& v = plan.video;
    log("RIDirud: muxer %s, %s: crop %d:%d:%d:%d, scaled %dx%d in frame %dx%d at %d,%d, %d/%d fps, %lld bit/s, "
        "%d threads\n",
        plan.muxer.c_str(), v.encoder.c_str(), v.crop.width, v.crop.height, v.crop.left, v.crop.top,
        v.scaled_width, v.scaled_height, v.frame_width, v.frame_height, v.pad_left, v.pad_top, v.frame_rate.num,
        v.frame_rate.den, static_cast<long long>(v.bit_rate), plan.threads);
  }
  // Logged even for plans without audio.
  log("RIDirud: muxer %s, %s: %d Hz, %d channels, %lld bit/s, gain %.2f\n", plan.muxer.c_str(),
      plan.audio.encoder.c_str(), plan.audio.sample_rate, plan.audio.channels,
      static_cast<long long>(plan.audio.bit_rate), plan.audio.gain);
  EncodeLoop loop(settings, plan, info, log);
  return loop.Run();
}

}  // namespace ridirud
