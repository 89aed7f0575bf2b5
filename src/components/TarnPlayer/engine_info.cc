// The answers of IDvdInfo2.
#include <dvdnav/dvdnav.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dvd_disc.h"
#include "engine.h"

namespace tarnplayer {
namespace {

// Fills a three-byte language field: the 16-bit code holds two letters, first in the high byte and
// second in the low byte, and only a pair of lowercase ASCII letters is copied. Anything else, a
// zero code included, leaves an empty string. The third byte is always zero, so the result is
// terminated either way.
void CopyLanguage(uint16_t code, char out[3]) {
  out[0] = out[1] = out[2] = 0;
  char first = char(code >> 8), second = char(code & 0xFF);
  if (first >= 'a' && first <= 'z' && second >= 'a' && second <= 'z') {
    out[0] = first;
    out[1] = second;
  }
}

// Maps the navigator's audio coding number onto the DVD_AudioFormat values. Codes 1 and 5, and
// anything above 7, come out as Other. ActiveAudioLocked switches on the same numbers, but it has
// no packet kind for 7 (SDDS), so such a stream can be described here yet is never played.
int32_t AudioFormatCode(int format) {
  switch (format) {
    case 0: return DVD_AudioFormat_AC3;
    case 2: return DVD_AudioFormat_MPEG1;
    case 3: return DVD_AudioFormat_MPEG2;
    case 4: return DVD_AudioFormat_LPCM;
    case 6: return DVD_AudioFormat_DTS;
    case 7: return DVD_AudioFormat_SDDS;
    default: return DVD_AudioFormat_Other;
  }
}

}  // namespace

// DomainLocked checks the stop flag and navStarted_ before asking the navigator, so a stopped disc
// reports Stop and a not-yet-started one reports FirstPlay.
HRESULT Engine::GetCurrentDomain(int32_t* domain) {
  if (!domain) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  *domain = DomainLocked();
  return S_OK;
}

HRESULT Engine::GetCurrentLocation(DVD_PLAYBACK_LOCATION2* location) {
  if (!location) return E_POINTER;
  // Reads the place snapshot kept under locationMutex_ instead of asking the navigator, so
  // navMutex_ is not taken here.
  std::lock_guard<std::mutex> lock(locationMutex_);
  if (location_.domain != DVD_DOMAIN_Title || location_.title <= 0) return VFW_E_DVD_INVALIDDOMAIN;
  location->TitleNum = uint32_t(location_.title);
  location->ChapterNum = uint32_t(location_.chapter);
  // locationTime90k_ is already real 90 kHz time; it is turned into hours, minutes, seconds and
  // frames at the snapshot's frame rate.
  location->TimeCode = TimecodeAtReal90k(locationTime90k_, location_.fps);
  location->TimeCodeFlags = TimecodeRateFlags(location_.fps);
  return S_OK;
}

// flags is optional; only time must be given.
HRESULT Engine::GetTotalTitleTime(DVD_HMSF_TIMECODE* time, uint32_t* flags) {
  if (!time) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  if (DomainLocked() != DVD_DOMAIN_Title) return VFW_E_DVD_INVALIDDOMAIN;
  int32_t title = 0, part = 0;
  dvdnav_current_title_info(nav_, &title, &part);
  uint64_t* times = nullptr;
  uint64_t duration = 0;
  // Only the total duration, in the navigator's 90 kHz clock, is used. The per-chapter array
  // libdvdnav allocates is freed at once, and free accepts the null pointer left when nothing was
  // allocated.
  uint32_t chapters = dvdnav_describe_title_chapters(nav_, title, &times, &duration);
  free(times);
  if (chapters == 0) return E_FAIL;
  // The navigator's clock counts the title's pictures; its last one ends
  // at the title's real length.
  int fps = context_.fps;
  *time = TimecodeAtReal90k(NavigatorToReal90k(int64_t(duration), fps), fps);
  if (flags) *flags = TimecodeRateFlags(fps);
  return S_OK;
}

HRESULT Engine::GetNumberOfChapters(uint32_t title, uint32_t* chapters) {
  if (!chapters) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  int32_t parts = 0;
  // The title number goes straight to the navigator, and any title it rejects comes back as
  // E_INVALIDARG.
  if (dvdnav_get_number_of_parts(nav_, int32_t(title), &parts) != DVDNAV_STATUS_OK) return E_INVALIDARG;
  *chapters = uint32_t(parts);
  return S_OK;
}

// Unlike the other getters, a null titles pointer is not an error: the count is still read, then
// dropped.
HRESULT Engine::GetTitleCount(uint32_t* titles) {
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  int32_t count = 0;
  if (dvdnav_get_number_of_titles(nav_, &count) != DVDNAV_STATUS_OK) return E_FAIL;
  if (titles) *titles = uint32_t(count);
  return S_OK;
}

HRESULT Engine::GetCurrentAudio(uint32_t* available, uint32_t* current) {
  if (!available || !current) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  *available = uint32_t(AudioStreamCountLocked());
  *current = uint32_t(LogicalAudioLocked(ActiveAudioPhysicalLocked()));
  return S_OK;
}

HRESULT Engine::GetCurrentSubpicture(uint32_t* available, uint32_t* current, int32_t* disabled) {
  if (!available || !current || !disabled) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  bool hidden = false;
  // current is the logical stream number the user picks, mapped back from the physical stream in
  // the packs; with no active stream (-1) it reports 0.
  int physical = ActiveSpuPhysicalLocked(&hidden);
  *available = uint32_t(SpuStreamCountLocked());
  *current = physical >= 0 ? uint32_t(LogicalSpuLocked(physical)) : 0;
  // subpictureState_ 0 means turned off, so the answer is disabled. A negative state follows the
  // disc, which is disabled only when the stream is flagged forced-only (hidden). Any positive
  // state reports shown, whatever the flag. Example: state -1 with hidden true gives disabled = 1.
  int32_t state = subpictureState_.load();
  *disabled = (state == 0 || (state < 0 && hidden)) ? 1 : 0;
  return S_OK;
}

HRESULT Engine::GetCurrentAngle(uint32_t* available, uint32_t* current) {
  if (!available || !current) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  int32_t angle = 1, angles = 1;
  // On failure the defaults of 1 are not used; the call reports a wrong domain instead.
  if (dvdnav_get_angle_info(nav_, &angle, &angles) != DVDNAV_STATUS_OK) return VFW_E_DVD_INVALIDDOMAIN;
  *available = uint32_t(angles);
  *current = uint32_t(angle);
  return S_OK;
}

HRESULT Engine::GetCurrentButton(uint32_t* available, uint32_t* current) {
  if (!available || !current) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  *available = 0;
  *current = 0;
  // Before the first block is read the navigator holds no PCI, so none is asked for.
  pci_t* pci = navStarted_ ? dvdnav_get_current_nav_pci(nav_) : nullptr;
  // Uses the same highlight test as AddHighlight and HandleNavPacket. Without highlight
  // information the answer is zero buttons and S_OK, not an error.
  if (!pci || !(pci->hli.hl_gi.hli_ss & 0x03)) return S_OK;
  *available = pci->hli.hl_gi.btn_ns & 0x3F;
  int32_t button = 0;
  // current stays 0 when there are no buttons or the highlight query fails.
  if (*available && dvdnav_get_current_highlight(nav_, &button) == DVDNAV_STATUS_OK) {
    *current = uint32_t(button);
  }
  return S_OK;
}

HRESULT Engine::GetCurrentUops(uint32_t* uops) {
  if (!uops) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  *uops = UopsLocked();
  return S_OK;
}

HRESULT Engine::GetAudioAttributes(uint32_t stream, DVD_AudioAttributes* attributes) {
  if (!attributes) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  // DVD_STREAM_CURRENT resolves to the logical number of the active stream.
  if (stream == DVD_STREAM_CURRENT) stream = uint32_t(LogicalAudioLocked(ActiveAudioPhysicalLocked()));
  // Logical audio streams are 0 to 7, the same range LogicalAudioLocked searches.
  if (stream > 7) return E_INVALIDARG;
  audio_attr_t attr{};
  if (dvdnav_get_audio_attr(nav_, uint8_t(stream), &attr) != DVDNAV_STATUS_OK) return E_FAIL;
  // Every field not set below stays zero.
  std::memset(attributes, 0, sizeof(*attributes));
  attributes->AudioFormat = AudioFormatCode(attr.audio_format);
  attributes->dwFrequency = attr.sample_frequency == 1 ? 96000 : 48000;
  // Quantization code 1 gives 20 bits and 2 gives 24; any other code gives 16.
  attributes->bQuantization = attr.quantization == 1 ? 20 : attr.quantization == 2 ? 24 : 16;
  // The disc stores the channel count minus one, so a stored 5 reports 6 channels.
  attributes->bNumberOfChannels = uint8_t(attr.channels + 1);
  CopyLanguage(attr.lang_code, attributes->language);
  return S_OK;
}

HRESULT Engine::GetSubpictureAttributes(uint32_t stream, DVD_SubpictureAttributes* attributes) {
  if (!attributes) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  if (stream == DVD_STREAM_CURRENT) {
    bool hidden = false;
    int physical = ActiveSpuPhysicalLocked(&hidden);
    stream = physical >= 0 ? uint32_t(LogicalSpuLocked(physical)) : 0;
  }
  // Logical subpicture streams are 0 to 31.
  if (stream > 31) return E_INVALIDARG;
  subp_attr_t attr{};
  if (dvdnav_get_spu_attr(nav_, uint8_t(stream), &attr) != DVDNAV_STATUS_OK) return E_FAIL;
  // Only the language is written; the structure is not cleared, so its other fields keep what the
  // caller passed in.
  CopyLanguage(attr.lang_code, attributes->language);
  return S_OK;
}

HRESULT Engine::GetCurrentVideoAttributes(DVD_VideoAttributes* attributes) {
  if (!attributes) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  uint32_t width = 0, height = 0;
  // Fails only when neither the disc's tables nor the navigator give a size.
  if (!StatedPictureLocked(&width, &height)) return E_FAIL;
  uint8_t aspect = dvdnav_get_video_aspect(nav_);
  std::memset(attributes, 0, sizeof(*attributes));
  // Aspect code 3 means 16:9; every other value is reported as 4:3.
  attributes->ulAspectX = aspect == 3 ? 16 : 4;
  attributes->ulAspectY = aspect == 3 ? 9 : 3;
  attributes->ulFrameRate = (height == 480 || height == 240) ? 60 : 50;  // NTSC or PAL
  attributes->ulSourceResolutionX = width;
  attributes->ulSourceResolutionY = height;
  {
    // Once pictures are decoded they say the size themselves.
    std::lock_guard<std::mutex> locationLock(locationMutex_);
    // locationMutex_ is taken while navMutex_ is held, so navMutex_ comes first in the lock order.
    attributes->fIsInterlaced = lastInterlaced_ ? 1 : 0;
    // Decoded sizes replace the stated ones only once a picture has set lastWidth_.
    if (lastWidth_ > 0) {
      attributes->ulSourceResolutionX = uint32_t(lastWidth_);
      attributes->ulSourceResolutionY = uint32_t(lastHeight_);
    }
  }
  return S_OK;
}

// Opens the tables lazily. tablesRead_ is set before Open, so a failed open is not retried and
// every later call gets null. All callers here hold navMutex_.
tarn::dvdreader::Disc* Engine::TablesLocked() {
  if (!tablesRead_) {
    tablesRead_ = true;
    tables_ = tarn::dvdreader::Disc::Open(path_);
  }
  return tables_.get();
}

std::string Engine::TitleProblemLocked(int32_t title, bool withVideo) {
  using Kind = tarn::dvdreader::Disc::ProblemKind;
  tarn::dvdreader::Disc* tables = TablesLocked();
  if (!tables) return {};
  const Kind kind = tables->TitleProblemKind(title);
  // Table problems are always reported; a title without video counts only when withVideo is set.
  // Otherwise the string is empty.
  if (kind == Kind::kTables || (withVideo && kind == Kind::kNoVideo)) return tables->TitleProblem(title);
  return {};
}

bool Engine::TablePictureLocked(uint32_t* width, uint32_t* height) {
  tarn::dvdreader::Disc* tables = TablesLocked();
  if (!tables) return false;
  const int32_t domain = DomainLocked();
  // The stop domain has no picture to describe.
  if (domain == DVD_DOMAIN_Stop) return false;
  tarn::dvdreader::PictureSize picture;
  if (domain == DVD_DOMAIN_Title) {
    // The navigator knows the title at once after a jump, the title set
    // only once its change event was read.
    int32_t title = 0, part = 0;
    if (dvdnav_current_title_info(nav_, &title, &part) != DVDNAV_STATUS_OK) return false;
    const tarn::dvdreader::TitleDetails* details = tables->Title(title);
    // An unknown title leaves picture as constructed, and the size check below then decides.
    if (details) picture = details->picture;
  } else if (domain == DVD_DOMAIN_VideoTitleSetMenu) picture = tables->SetPicture(vtsN_, true);
  else picture = tables->SetPicture(0, true);
  // Any width or height of zero or less counts as no answer, so the caller falls back to the
  // navigator.
  if (picture.width <= 0 || picture.height <= 0) return false;
  *width = uint32_t(picture.width);
  *height = uint32_t(picture.height);
  return true;
}

// libdvdnav reads the resolution code from the wrong bits of the video
// attributes (352x288 comes out as 352x576, 704 as 352), so its answer is
// only the last resort, right for full-size 720-wide video alone.
bool Engine::StatedPictureLocked(uint32_t* width, uint32_t* height) {
  if (TablePictureLocked(width, height)) return true;
  return dvdnav_get_video_resolution(nav_, width, height) == DVDNAV_STATUS_OK;
}

HRESULT Engine::GetTitleProblem(uint32_t title, char* text, uint32_t size) {
  // A size of 0 leaves no room even for the terminator, so it is refused.
  if (!text || size == 0) return E_POINTER;
  std::lock_guard<std::mutex> lock(navMutex_);
  if (!nav_) return E_UNEXPECTED;
  const std::string problem = TitleProblemLocked(int32_t(title), true);
  // Truncates to fit with its terminator: with size 8, a 20-character problem gives 7 characters
  // and a NUL. A title with no problem gives an empty string and S_OK.
  const size_t length = std::min<size_t>(problem.size(), size - 1);
  std::memcpy(text, problem.data(), length);
  text[length] = '\0';
  return S_OK;
}

}  // namespace tarnplayer
