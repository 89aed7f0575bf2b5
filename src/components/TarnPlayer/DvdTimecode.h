#pragma once
// The navigator's time code: hours, minutes, seconds and frames, one byte
// each (as one 32-bit value the hours are the low byte). The engine's
// interface and the host's job records share this one definition.
#include <cstdint>

namespace tarnplayer {

struct DVD_HMSF_TIMECODE {
  uint8_t bHours = 0;
  uint8_t bMinutes = 0;
  uint8_t bSeconds = 0;
  uint8_t bFrames = 0;
};
static_assert(sizeof(DVD_HMSF_TIMECODE) == 4);

}  // namespace tarnplayer
