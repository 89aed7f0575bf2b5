// Sound output through SDL2 audio: 48 kHz stereo 16-bit, volume as gain,
// a short queue so a fast clock cannot make it grow.
#ifndef TARN_COMPONENTS_TARNPLAYER_AUDIO_OUTPUT_H
#define TARN_COMPONENTS_TARNPLAYER_AUDIO_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace tarnplayer {

// The gain of a volume in hundredths of a decibel as a Q15 factor
// (32768 = unchanged, 0 = silent at -10000 and below).
int32_t VolumeGainQ15(int32_t hundredthsDb);

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Makes the output ready to play 48 kHz stereo 16-bit. The sound system
  // and its device start with the first block that can be heard, so a muted
  // engine (a conversion) never starts them and never waits for a device to
  // drain or a driver to end when it closes. Uses SDL's dummy driver when no
  // sound device opens (through SDL's driver hint, from then on for the
  // whole process; the environment is left as it is). Always true.
  bool Open();
  void SetVolume(int32_t hundredthsDb);  // -10000 silent .. 0 full, applied as gain to the samples
  // Queues samples for playing. When more than 0.5 s is queued already (the clock runs faster
  // than real time) the block is dropped instead, so the queue never grows. Blocks that
  // cannot be heard are not played until the device is open.
  void Play(const int16_t* samples, size_t frames);
  void Clear();  // drops what is queued (seek, title or menu change)
  void Close();

  // Bytes waiting in the device queue (0 when closed).
  size_t QueuedBytes() const;
  // Whether the sound device is open (it opens with the first audible block).
  bool DeviceOpen() const;

 private:
  // Starts the sound system if needed and opens the device, on a thread of
  // SDL's own; false when no device opens, not even the dummy driver's.
  bool OpenDeviceLocked();
  bool StartAndOpenLocked();

  mutable std::mutex mutex_;
  bool wanted_ = false;      // between Open and Close
  bool unavailable_ = false;  // no device would open: not tried again until the next Open
  uint32_t device_ = 0;
  bool sdlStarted_ = false;
  int32_t volume_ = 0;
  int32_t gainQ15_ = 32768;  // volume as a Q15 factor
};

}  // namespace tarnplayer

#endif  // TARN_COMPONENTS_TARNPLAYER_AUDIO_OUTPUT_H
