/*
 * Judges whether a finished output is usable by opening it with libavformat. JudgeOutput first
 * requires a non-empty regular file, then probes the streams. It takes the longest picture or
 * sound stream's length from StreamSeconds, or, when no length is stated, from SecondsByPackets
 * reading the file through. It then reports the first requirement not met as the reason.
 */
#include "convert/output_check.h"

#include <sys/stat.h>

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace tarn {
namespace {

double StreamSeconds(const AVFormatContext* ctx, const AVStream* stream) {
  // A stream's own duration is counted in its time base; the container's duration, used when the
  // stream states none, is in AV_TIME_BASE units (microseconds).
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) return static_cast<double>(ctx->duration) / AV_TIME_BASE;
  return 0.0;
}

// The end of the last packet of a picture or sound stream, for containers
// that state no length (SWF): the file is read through.
double SecondsByPackets(AVFormatContext* ctx) {
  double end = 0.0;
  AVPacket* packet = av_packet_alloc();
  if (!packet) return end;
  while (av_read_frame(ctx, packet) >= 0) {
    const AVStream* s = ctx->streams[packet->stream_index];
    const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const AVMediaType type = s->codecpar->codec_type;
    if (at != AV_NOPTS_VALUE && (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)) {
      const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
      // Example: with time base 1/1000 and start 0, a packet at 5000 lasting 40 ends at 5.04 s;
      // the latest such end over all packets wins.
      end = std::max(end, static_cast<double>(at - start + std::max<int64_t>(packet->duration, 0)) *
                              av_q2d(s->time_base));
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return end;
}

}  // namespace

bool IsSoundOnlyFormat(const std::string& format) {
  return format == "mp3" || format == "au" || format == "amr" || format == "m4a" || format == "wav";
}

OutputVerdict JudgeOutput(const std::string& path, bool wantVideo, bool wantAudio) {
  OutputVerdict v;
  struct stat st {};
  // A missing path, a folder or any other non-regular entry leaves bytes at 0 and is reported as
  // writing nothing.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) v.bytes = static_cast<int64_t>(st.st_size);
  if (v.bytes == 0) {
    v.reason = "the conversion wrote nothing";
    return v;
  }
  AVFormatContext* ctx = nullptr;
  int rc = avformat_open_input(&ctx, path.c_str(), nullptr, nullptr);
  // Stream info is probed only after a successful open; either failure gives a reason carrying
  // libavutil's error text.
  if (rc >= 0) rc = avformat_find_stream_info(ctx, nullptr);
  if (rc < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(rc, text, sizeof text);
    v.reason = std::string("the output cannot be read as a media file (") + text + ")";
    avformat_close_input(&ctx);
    return v;
  }
  bool video = false, audio = false;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVStream* s = ctx->streams[i];
    const bool isVideo = s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                         !(s->disposition & AV_DISPOSITION_ATTACHED_PIC);
    const bool isAudio = s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    video = video || isVideo;
    audio = audio || isAudio;
    if (isVideo || isAudio) v.seconds = std::max(v.seconds, StreamSeconds(ctx, s));
  }
  // The packet scan runs only when a picture or sound stream exists but none states a length.
  if (v.seconds <= 0.0 && (video || audio)) v.seconds = SecondsByPackets(ctx);
  avformat_close_input(&ctx);
  // Missing picture is reported before missing sound, and both before missing playing time.
  if (wantVideo && !video) v.reason = "the output has no picture";
  else if (wantAudio && !audio) v.reason = "the output has no sound";
  else if (v.seconds <= 0.0) v.reason = "the output holds no playing time";
  else v.usable = true;
  return v;
}

}  // namespace tarn
