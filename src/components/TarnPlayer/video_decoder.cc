#include "video_decoder.h"

#include <pthread.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "deinterlacer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace tarnplayer {

namespace {

// A second slice thread shortens the wall time of a picture but not its CPU
// time; with one thread the other core stays free for the engine's other
// threads (navigation, audio, presentation).
constexpr int kDecoderThreads = 1;
// What a picture carries from the decoder to the deinterlacer's output.
// The deinterlacer returns exactly one picture per picture it is given, in
// order, so a FIFO keeps the association.
struct PendingPicture {
  int64_t pts90k = -1;
  int64_t duration90k = 0;
  bool interlaced = false;
};

}  // namespace

struct VideoDecoder::Impl {
  const AVCodec* codec = nullptr;
  AVCodecContext* decoder = nullptr;
  AVCodecContext* parserContext = nullptr;
  AVCodecParserContext* parser = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;

  // Pictures of another format than 8-bit 4:2:0 are converted first.
  SwsContext* converter = nullptr;
  AVFrame* converted = nullptr;
  Deinterlacer deinterlacer;
  std::deque<PendingPicture> pending;
  // The last picture handed out, to stamp pictures whose PES had no time stamp
  // (a picture starting inside a PES another picture's stamp belongs to).
  int64_t lastPts = -1, lastDuration = 0;
  int sentWidth = 0, sentHeight = 0;  // picture size of the stream being decoded

  // The filter thread: deinterlaces one decoded picture into its packed
  // output while the caller's thread parses and decodes the next one, so
  // decoding and deinterlacing, the two halves of the longest serial path of
  // a conversion, run side by side. One picture is in flight at a time; the
  // caller collects its output before it hands over the next picture or
  // touches the deinterlacer (Collect), so its state is never shared.
  std::thread filterThread;
  std::mutex jobLock;
  std::condition_variable jobChanged;
  AVFrame* jobFrame = nullptr;
  bool jobPending = false;
  bool quitting = false;
  std::vector<DecodedPicture> jobOut;

  ~Impl() { Close(); }

  // Without a thread (the system refused one) every picture is filtered on
  // the caller's thread instead, as Filter and Collect allow for.
  void StartFilterThread() {
    try {
      filterThread = std::thread([this] { FilterLoop(); });
    } catch (const std::system_error&) {
    }
  }

  void StopFilterThread() {
    if (!filterThread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(jobLock);
      quitting = true;
    }
    jobChanged.notify_all();
    filterThread.join();
  }

  void FilterLoop() {
    pthread_setname_np(pthread_self(), "deint");
    std::unique_lock<std::mutex> lock(jobLock);
    while (true) {
      jobChanged.wait(lock, [this] { return jobPending || quitting; });
      if (!jobPending) return;
      lock.unlock();
      FilterNow(jobFrame, jobOut);
      av_frame_unref(jobFrame);
      lock.lock();
      jobPending = false;
      jobChanged.notify_all();
    }
  }

  // Waits for the picture in flight and appends what the filter gave.
  void Collect(std::vector<DecodedPicture>& out) {
    if (!filterThread.joinable()) return;
    std::unique_lock<std::mutex> lock(jobLock);
    jobChanged.wait(lock, [this] { return !jobPending; });
    for (DecodedPicture& picture : jobOut) out.push_back(std::move(picture));
    jobOut.clear();
  }

  // Hands a decoded picture to the filter thread (taking its reference),
  // after collecting the previous one; without the thread it is filtered here.
  void Filter(AVFrame* f, std::vector<DecodedPicture>& out) {
    if (!filterThread.joinable()) {
      FilterNow(f, out);
      return;
    }
    Collect(out);
    av_frame_move_ref(jobFrame, f);
    {
      std::lock_guard<std::mutex> lock(jobLock);
      jobPending = true;
    }
    jobChanged.notify_all();
  }

  void Close() {
    StopFilterThread();
    ForgetHeld();
    if (parser) av_parser_close(parser);
    parser = nullptr;
    avcodec_free_context(&decoder);
    avcodec_free_context(&parserContext);
    av_packet_free(&packet);
    av_frame_free(&frame);
    av_frame_free(&jobFrame);
    av_frame_free(&converted);
    sws_freeContext(converter);
    converter = nullptr;
  }

  void ForgetHeld() {
    deinterlacer.Reset();
    pending.clear();
  }

  bool OpenDecoder() {
    decoder = avcodec_alloc_context3(codec);
    if (!decoder) return false;
    decoder->thread_count = kDecoderThreads;
    return avcodec_open2(decoder, codec, nullptr) == 0;
  }

  bool OpenParser() {
    parserContext = avcodec_alloc_context3(nullptr);
    parser = av_parser_init(AV_CODEC_ID_MPEG2VIDEO);
    return parserContext && parser;
  }

  int64_t FrameDuration(const AVFrame* f) const {
    AVRational rate = decoder->framerate;
    if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
    // repeat_pict counts extra half frames (a repeated field is one).
    return av_rescale(90000LL * rate.den, 2 + f->repeat_pict, 2LL * rate.num);
  }

  // Stamps the deinterlacer's output with the meta of the picture it came
  // from and hands it on.
  void Emit(DecodedPicture& picture, std::vector<DecodedPicture>& out) {
    PendingPicture meta;
    if (!pending.empty()) {
      meta = pending.front();
      pending.pop_front();
    }
    if (meta.pts90k < 0 && lastPts >= 0) meta.pts90k = lastPts + lastDuration;
    lastPts = meta.pts90k;
    lastDuration = meta.duration90k;
    picture.pts90k = meta.pts90k;
    picture.duration90k = meta.duration90k;
    picture.interlaced = meta.interlaced;
    out.push_back(std::move(picture));
  }

  // Ends the stream the deinterlacer holds so it gives back its last picture.
  void DrainHeld(std::vector<DecodedPicture>& out) {
    DecodedPicture picture;
    if (deinterlacer.Finish(picture.data, picture.width, picture.height)) Emit(picture, out);
    ForgetHeld();
  }

  // The picture as 8-bit 4:2:0, converted when the decoder gave another
  // format; null when it cannot be.
  const AVFrame* As420(const AVFrame* f) {
    if (f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P) return f;
    converter = sws_getCachedContext(converter, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                     f->width, f->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                     nullptr);
    if (!converter || (!converted && !(converted = av_frame_alloc()))) return nullptr;
    av_frame_unref(converted);
    converted->format = AV_PIX_FMT_YUV420P;
    converted->width = f->width;
    converted->height = f->height;
    if (av_frame_get_buffer(converted, 0) < 0 || av_frame_copy_props(converted, f) < 0) return nullptr;
    sws_scale(converter, f->data, f->linesize, 0, f->height, converted->data, converted->linesize);
    return converted;
  }

  void FilterNow(AVFrame* f, std::vector<DecodedPicture>& out) {
    if (f->format < 0 || f->width <= 0 || f->height <= 0) return;
    const AVFrame* input = As420(f);
    if (!input) return;
    if (deinterlacer.HoldsOtherSize(input)) DrainHeld(out);
    PendingPicture meta;
    meta.pts90k = f->pts == AV_NOPTS_VALUE ? -1 : f->pts;
    meta.duration90k = FrameDuration(f);
    meta.interlaced = f->interlaced_frame != 0;
    pending.push_back(meta);
    DecodedPicture picture;
    switch (deinterlacer.Push(input, picture.data, picture.width, picture.height)) {
      case DeinterlaceResult::kPicture:
        Emit(picture, out);
        break;
      case DeinterlaceResult::kRefused:
        pending.pop_back();
        break;
      case DeinterlaceResult::kHeld:
        break;
    }
  }

  void ReceiveDecoded(std::vector<DecodedPicture>& out) {
    while (avcodec_receive_frame(decoder, frame) >= 0) {
      Filter(frame, out);
      av_frame_unref(frame);
    }
  }

  void DrainDecoder(std::vector<DecodedPicture>& out) {
    avcodec_send_packet(decoder, nullptr);
    ReceiveDecoded(out);
    avcodec_flush_buffers(decoder);
  }

  void SendPicture(const uint8_t* data, int size, int64_t pts) {
    packet->data = const_cast<uint8_t*>(data);
    packet->size = size;
    packet->pts = pts;
    packet->dts = AV_NOPTS_VALUE;
    avcodec_send_packet(decoder, packet);
  }

  void Parse(const uint8_t* data, size_t size, int64_t pts, std::vector<DecodedPicture>& out,
             bool flush) {
    if (!parser) return;
    while (size > 0 || flush) {
      uint8_t* picture = nullptr;
      int pictureSize = 0;
      int used = av_parser_parse2(parser, parserContext, &picture, &pictureSize, data,
                                  static_cast<int>(size), pts, AV_NOPTS_VALUE, 0);
      if (used < 0) break;
      pts = AV_NOPTS_VALUE;
      data += used;
      size -= static_cast<size_t>(used);
      if (pictureSize > 0) {
        // A new picture size (a menu, then a title) makes the decoder start
        // over and drop the picture it holds back: let that one out first.
        const int width = parser->width, height = parser->height;
        if (width > 0 && height > 0) {
          if (sentWidth > 0 && (width != sentWidth || height != sentHeight)) DrainDecoder(out);
          sentWidth = width;
          sentHeight = height;
        }
        SendPicture(picture, pictureSize, parser->pts);
        ReceiveDecoded(out);
      }
      if (flush && pictureSize == 0) break;
    }
  }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open() {
  impl_ = std::make_unique<Impl>();
  impl_->codec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
  impl_->packet = av_packet_alloc();
  impl_->frame = av_frame_alloc();
  impl_->jobFrame = av_frame_alloc();
  if (!impl_->codec || !impl_->packet || !impl_->frame || !impl_->jobFrame ||
      !impl_->OpenDecoder() || !impl_->OpenParser()) {
    impl_.reset();
    return false;
  }
  impl_->StartFilterThread();
  return true;
}

void VideoDecoder::Decode(const uint8_t* data, size_t size, int64_t pts90k,
                          std::vector<DecodedPicture>& out) {
  if (!impl_ || !data || size == 0) return;
  impl_->Parse(data, size, pts90k < 0 ? AV_NOPTS_VALUE : pts90k, out, false);
}

void VideoDecoder::Drain(std::vector<DecodedPicture>& out) {
  if (!impl_) return;
  // The parser holds the last picture until it sees the next start code.
  impl_->Parse(nullptr, 0, AV_NOPTS_VALUE, out, true);
  impl_->DrainDecoder(out);
  impl_->Collect(out);
  impl_->DrainHeld(out);
  // The parser keeps no usable state after a flush: start a fresh one.
  av_parser_close(impl_->parser);
  impl_->parser = av_parser_init(AV_CODEC_ID_MPEG2VIDEO);
}

void VideoDecoder::Collect(std::vector<DecodedPicture>& out) {
  if (impl_) impl_->Collect(out);
}

void VideoDecoder::Flush() {
  if (!impl_) return;
  std::vector<DecodedPicture> dropped;
  impl_->Collect(dropped);
  avcodec_flush_buffers(impl_->decoder);
  impl_->ForgetHeld();
  impl_->lastPts = -1;
  impl_->sentWidth = impl_->sentHeight = 0;
  av_parser_close(impl_->parser);
  impl_->parser = av_parser_init(AV_CODEC_ID_MPEG2VIDEO);
}

}  // namespace tarnplayer
