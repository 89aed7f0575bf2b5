// Deinterlacing of decoded 4:2:0 pictures: one progressive picture out per
// picture in, one picture behind the input.
#ifndef TARN_COMPONENTS_TARNPLAYER_DEINTERLACER_H
#define TARN_COMPONENTS_TARNPLAYER_DEINTERLACER_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVFrame;

namespace tarnplayer {

// What one Push did with its picture.
enum class DeinterlaceResult {
  kHeld,     // kept until the picture after it arrives
  kPicture,  // the picture before it was written
  kRefused,  // no memory for the reference: the picture is not taken
};

// Keeps the first field of an interlaced picture and rebuilds the lines of
// the second from the second fields of the picture itself and of the one
// before it, bounded by an edge-directed interpolation of the kept field
// (the "yadif" method, one picture per picture, field order from the picture,
// progressive pictures left as they are). Its pixels are those of
// libavfilter's yadif=mode=send_frame:parity=auto:deint=interlaced, which the
// tests check picture by picture. It costs a quarter to a third as much
// with AVX-512, under half with AVX2: it works on 64, 32 or 16 pixels at a
// time (AVX-512, AVX2, SSE2), most of the formula in bytes, and it writes
// straight into the packed picture the engine hands on instead of a frame
// that is copied out afterwards.
class Deinterlacer {
 public:
  Deinterlacer();
  ~Deinterlacer();
  Deinterlacer(const Deinterlacer&) = delete;
  Deinterlacer& operator=(const Deinterlacer&) = delete;

  // Takes a reference to `frame`, an 8-bit 4:2:0 picture (the caller
  // converts anything else). When this completes the picture before it,
  // that picture is written into `data` (Y, U, V planes tightly packed,
  // chroma (width+1)/2 x (height+1)/2) and its size into `width` and
  // `height`. Pictures smaller than 3x3 pass unchanged.
  DeinterlaceResult Push(const AVFrame* frame, std::vector<uint8_t>& data, int& width, int& height);
  // Completes the last picture pushed (with itself as the picture after it)
  // and forgets everything. False when nothing was waiting.
  bool Finish(std::vector<uint8_t>& data, int& width, int& height);
  // Forgets the pictures held without completing them.
  void Reset();
  // True when it holds a picture of another size than `frame`: the caller
  // finishes that stream before pushing `frame`.
  bool HoldsOtherSize(const AVFrame* frame) const;

 private:
  void Complete(std::vector<uint8_t>& data, int& width, int& height);

  AVFrame* prev_;
  AVFrame* cur_;
  AVFrame* next_;
  std::vector<uint8_t> row_;  // one rebuilt line on its way into the output
};

// One line of the second field: `dst` gets `width` pixels rebuilt from the
// lines around it. Each source points at the line being rebuilt in its
// picture; `up` and `down` are the byte offsets of the lines above and below
// in that picture (mirrored at the top and bottom). `fieldCheck` also bounds
// the prediction by the lines two above and two below; it is off next to the
// first and last lines. Runs at the width UseSimdLevel chose.
struct FieldLine {
  const uint8_t* at;
  ptrdiff_t up, down;
};
void RebuildFieldLine(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width,
                      bool fieldCheck);

// The vector width RebuildFieldLine works with: the widest this CPU has,
// unless a test asks for a narrower one (to check every width it can run).
enum class SimdLevel { kBaseline, kAvx2, kAvx512 };
SimdLevel BestSimdLevel();
void UseSimdLevel(SimdLevel level);  // clamped to BestSimdLevel()

}  // namespace tarnplayer

#endif  // TARN_COMPONENTS_TARNPLAYER_DEINTERLACER_H
