// The playback core's life (construction, Open, Close, destruction) and its
// play-state operations.
#include "playback/dvd_mpc_core.h"

#include "app/log.h"
#include "playback/core_position.h"
#include "playback/current_core.h"
#include "playback/virtual_clock.h"

namespace tarn {

using tarnplayer::DVD_CMD_FLAG_Block;
using tarnplayer::DVD_CMD_FLAG_Flush;
using tarnplayer::DVD_CMD_FLAG_None;
using tarnplayer::E_FAIL;
using tarnplayer::HRESULT;
using tarnplayer::Succeeded;

namespace {
constexpr const char* kDefaultDiscFolder = "/dev/sr0";
}  // namespace

CDvdMpcCore::CDvdMpcCore(IDvdMpcCallback* callback, IHostWindow* host, ICoreOwner* owner) {
  Construct(callback, host, owner);
  // A failed load leaves m_engine incomplete, so Open returns false and the reason stays readable
  // through EngineError.
  if (m_library.Load(EngineFolder())) {
    m_engine = m_library.Entries();
  } else {
    m_engineError = m_library.Error();
    Log(kLogError, "Load %s failed: %s\n", kEngineLibraryName, m_engineError.c_str());
  }
}

CDvdMpcCore::CDvdMpcCore(IDvdMpcCallback* callback, IHostWindow* host, ICoreOwner* owner,
                         const EngineEntryPoints& engine) {
  Construct(callback, host, owner);
  // Only a complete set is taken; otherwise Open fails just as after a failed load.
  if (engine.Complete()) m_engine = engine;
  else m_engineError = "incomplete engine entry points";
}

void CDvdMpcCore::Construct(IDvdMpcCallback* callback, IHostWindow* host, ICoreOwner* owner) {
  // With a null callback the core's own empty notifications are used, so m_callback is never null
  // afterwards.
  m_callback = callback ? callback : this;
  m_host = host;
  m_owner = owner;
  // A new core starts with no saved crop.
  ClearCorePosition();
  // Set after clearing, which zeroes exists, and before publishing, so readers see a live core
  // with no position and no saved crop.
  CurrentCorePosition().exists = 1;
  PublishPosition();
}

CDvdMpcCore::~CDvdMpcCore() {
  // No capture callback may run into a graph that is going away.
  StopMedia();
  if (m_attached && m_pVW) {
    int32_t style = 0;
    if (Succeeded(m_pVW->get_WindowStyle(&style))) m_pVW->put_WindowStyle(style & static_cast<int32_t>(0xBFFFFFFFu));
    m_pVW->put_Owner(nullptr);
  }
  m_attached = 0;
  // The overlay is hidden while the mixer is still there, then freed.
  ReleaseCropOverlay();
  Close();
  // The entry points are dropped before the library is unloaded, so none of them points into
  // unloaded code.
  m_engine = EngineEntryPoints();
  m_library.Unload();
  // Cleared last, so other threads see exists = 0 only once the core is torn down; the
  // current-core pointer is reset only while it still names this core.
  ClearCorePosition();
  if (CurrentCore() == this) SetCurrentCore(nullptr);
}

bool CDvdMpcCore::Open() {
  if (m_discFolder.empty()) m_discFolder = kDefaultDiscFolder;
  if (!m_engine.Complete()) return false;
  if (m_graphOpen) Close();
  const int opened = m_engine.openMedia(m_discFolder.c_str(), &m_pMC, &m_pIME, &m_pVW, &m_pDvdControl,
                                        &m_pDvdInfo, &m_pHeld, &m_pMF, &m_pBV, &m_pBA, &m_pMixerBitmap);
  if (!opened) return false;
  // Set before the interface check so that Close still calls TarnCloseMedia and releases whatever
  // interfaces did come back.
  m_graphOpen = true;
  if (!m_pMC || !m_pIME || !m_pVW || !m_pDvdControl || !m_pDvdInfo || !m_pMF || !m_pBV || !m_pBA) {
    // An engine that claims success without its interfaces cannot be driven.
    Log(kLogError, "TarnOpenMedia returned without its interfaces\n");
    return false;
  }
  // The core holds this one reference until Close; the clock becomes both the graph's sync source
  // and the current clock.
  m_clock = new CVirtualClock();
  m_clock->AddRef();
  m_pMF->SetSyncSource(m_clock);
  SetCurrentClock(m_clock);
  SetState(kStopped);
  return true;
}

void CDvdMpcCore::Close() {
  ReleaseInterface(m_pDvdControl);
  ReleaseInterface(m_pDvdInfo);
  ReleaseInterface(m_pMC);
  {
    // Stop uses the event interface under m_lock, so it is detached and released under the same
    // lock here.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_pIME) m_pIME->SetNotifyWindow(nullptr, nullptr, 0, 0);
    ReleaseInterface(m_pIME);
  }
  if (m_pVW) m_pVW->put_Owner(nullptr);
  ReleaseInterface(m_pVW);
  ReleaseInterface(m_pHeld);
  ReleaseInterface(m_pMF);
  ReleaseInterface(m_pBV);
  ReleaseInterface(m_pBA);
  ReleaseInterface(m_pMixerBitmap);
  if (m_clock) {
    if (CurrentClock() == m_clock) SetCurrentClock(nullptr);
  }
  // A second Close does nothing more: every release nulls its pointer and m_graphOpen guards
  // TarnCloseMedia.
  if (m_graphOpen && m_engine.closeMedia) m_engine.closeMedia();
  m_graphOpen = false;
  // The graph is gone, so the clock's last user is gone too.
  if (m_clock) m_clock->Release();
  m_clock = nullptr;
  // Without a graph nothing may reach the released interfaces.
  SetState(kClosed);
}

int CDvdMpcCore::PlayMedia(TarnVideoCallback video, TarnAudioCallback audio, unsigned char* videoScratch,
                           unsigned char* audioScratch) {
  // Without an open graph or the entry point, no capture starts and 0 is returned as the handle.
  if (!m_engine.playMedia || !m_graphOpen) return 0;
  m_playHandle = m_engine.playMedia(video, audio, videoScratch, audioScratch);
  return m_playHandle;
}

void CDvdMpcCore::StopMedia() {
  if (m_graphOpen && m_engine.stopMedia) m_engine.stopMedia();
  // The handle is dropped even when nothing was stopped, so PlayHandle() reads 0 after any
  // StopMedia.
  m_playHandle = 0;
}

bool CDvdMpcCore::SetNavigatorOptions() {
  if (!m_pDvdControl) return false;
  // The options are set in order, and the first failure skips the rest; DVD_ResetOnStop stays 0
  // except inside Stop.
  if (!Succeeded(m_pDvdControl->SetOption(tarnplayer::DVD_ResetOnStop, 0))) return false;
  if (!Succeeded(m_pDvdControl->SetOption(tarnplayer::DVD_NotifyParentalLevelChange, 1))) return false;
  return Succeeded(m_pDvdControl->SetOption(tarnplayer::DVD_HMSF_TimeCodeEvents, 1));
}

bool CDvdMpcCore::ResumeStep() {
  // Readies the graph for a navigation command and returns false only when closed. A stopped graph
  // is run and unpaused, a paused one is unpaused, and a still is released. A failing StillOff
  // still returns true and leaves m_still set.
  switch (m_state) {
    case kClosed:
      return false;
    case kStopped:
      m_pMC->Run();
      m_pDvdControl->Pause(0);
      return true;
    case kPaused:
      m_pDvdControl->Pause(0);
      return true;
    default:
      if (m_still && Succeeded(m_pDvdControl->StillOff())) m_still = 0;
      return true;
  }
}

HRESULT CDvdMpcCore::Play() {
  // The host window is shown once, on the first Play, whatever the state.
  if (m_showOnFirstPlay) {
    if (m_host) {
      m_host->Show();
      m_host->Update();
    }
    m_showOnFirstPlay = 0;
  }
  switch (m_state) {
    case kClosed:
      return E_FAIL;
    case kStopped: {
      // Only Run's result decides the new state and the return value; the unpause and forward-play
      // results are ignored.
      const HRESULT hr = m_pMC->Run();
      m_pDvdControl->Pause(0);
      m_pDvdControl->PlayForwards(1.0, DVD_CMD_FLAG_None, nullptr);
      if (Succeeded(hr)) SetState(kPlaying);
      return hr;
    }
    case kPaused: {
      m_pDvdControl->PlayForwards(1.0, DVD_CMD_FLAG_None, nullptr);
      const HRESULT hr = m_pDvdControl->Pause(0);
      if (Succeeded(hr)) SetState(kPlaying);
      return hr;
    }
    default:
      if (m_still) {
        const HRESULT hr = m_pDvdControl->StillOff();
        if (Succeeded(hr)) m_still = 0;
        return hr;
      }
      return tarnplayer::S_OK;
  }
}

bool CDvdMpcCore::Pause() {
  if (m_state != kPlaying) return false;
  if (!Succeeded(m_pDvdControl->Pause(1))) return false;
  SetState(kPaused);
  return true;
}

bool CDvdMpcCore::Stop() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_pIME) {
    int32_t code = 0;
    intptr_t p1 = 0, p2 = 0;
    while (Succeeded(m_pIME->GetEvent(&code, &p1, &p2, 0))) m_pIME->FreeEventParams(code, p1, p2);
    m_pIME->SetNotifyWindow(nullptr, nullptr, 0, 0);
    ReleaseInterface(m_pIME);
    Log(kLogInfo, "Stop m_pIME:%d\n", 0);
  }
  // The event interface is released even when closed; only after that does Stop return false.
  if (m_state == kClosed) return false;
  if (m_state == kPaused) m_pDvdControl->Pause(0);
  // DVD_ResetOnStop is 1 only for this stop and goes back to 0 afterwards, the value
  // SetNavigatorOptions sets.
  m_pDvdControl->SetOption(tarnplayer::DVD_ResetOnStop, 1);
  m_pMC->Stop();
  m_pDvdControl->SetOption(tarnplayer::DVD_ResetOnStop, 0);
  SetState(kStopped);
  return true;
}

bool CDvdMpcCore::NextChapter() {
  if (!ResumeStep()) return false;
  // Each navigation first readies the graph through ResumeStep and sets kPlaying only when its
  // command succeeds.
  if (!Succeeded(m_pDvdControl->PlayNextChapter(DVD_CMD_FLAG_None, nullptr))) return false;
  SetState(kPlaying);
  return true;
}

bool CDvdMpcCore::PrevChapter() {
  if (!ResumeStep()) return false;
  if (!Succeeded(m_pDvdControl->PlayPrevChapter(DVD_CMD_FLAG_None, nullptr))) return false;
  SetState(kPlaying);
  return true;
}

bool CDvdMpcCore::PlayChapter(uint32_t chapter) {
  if (!ResumeStep()) return false;
  // DVD_CMD_FLAG_Block makes the call wait for the command; an inhibited operation is reported to
  // the callback before false is returned.
  const HRESULT hr = m_pDvdControl->PlayChapter(chapter, DVD_CMD_FLAG_Block, nullptr);
  if (!Succeeded(hr)) {
    if (hr == tarnplayer::VFW_E_DVD_OPERATION_INHIBITED) m_callback->OnOperationInhibited();
    return false;
  }
  SetState(kPlaying);
  return true;
}

bool CDvdMpcCore::PlayTitle(uint32_t title) {
  if (!ResumeStep()) return false;
  const HRESULT hr = m_pDvdControl->PlayChapterInTitle(title, 1, DVD_CMD_FLAG_Block, nullptr);
  if (!Succeeded(hr)) {
    if (hr == tarnplayer::VFW_E_DVD_OPERATION_INHIBITED) m_callback->OnOperationInhibited();
    return false;
  }
  SetState(kPlaying);
  return true;
}

std::string CDvdMpcCore::TitleProblem(uint32_t title) const {
  if (!m_pDvdInfo) return {};
  char text[512] = "";
  if (!Succeeded(m_pDvdInfo->GetTitleProblem(title, text, sizeof text))) return {};
  return text;
}

bool CDvdMpcCore::PlayTime(tarnplayer::DVD_HMSF_TIMECODE time, bool wait) {
  Log(kLogInfo, "CDvdMpcCore::PlayTime() hh:mm:ss %u:%u:%u\n", time.bHours, time.bMinutes, time.bSeconds);
  // With wait the seek blocks; otherwise it is sent with the flush flag. A closed graph fails
  // before any seek.
  bool ok = ResumeStep() &&
            Succeeded(m_pDvdControl->PlayAtTime(&time, wait ? DVD_CMD_FLAG_Block : DVD_CMD_FLAG_Flush, nullptr));
  if (ok) SetState(kPlaying);
  Log(kLogInfo, ok ? "CDvdMpcCore::PlayTime() successful\n" : "CDvdMpcCore::PlayTime() fail\n");
  return ok;
}

bool CDvdMpcCore::ToggleMenu(int32_t menuId) {
  if (m_state == kClosed) return false;
  // In a menu, Resume leaves it whatever menuId names; otherwise a menu opens only from kPlaying
  // or kPaused.
  if (m_inMenu) {
    if (!Succeeded(m_pDvdControl->Resume(DVD_CMD_FLAG_Flush, nullptr))) return false;
    m_inMenu = 0;
    SetState(kPlaying);
    return true;
  }
  if (m_state != kPlaying && m_state != kPaused) return false;
  tarnplayer::IDvdCmd* cmd = nullptr;
  if (!Succeeded(m_pDvdControl->ShowMenu(menuId, DVD_CMD_FLAG_Flush, &cmd))) return false;
  bool ended = true;
  // The menu counts as shown only once its command has ended; when no command object comes back,
  // ShowMenu's success is enough.
  if (cmd) {
    ended = Succeeded(cmd->WaitForEnd());
    cmd->Release();
  }
  if (!ended) return false;
  m_inMenu = 1;
  SetState(kPlaying);
  return true;
}

void CDvdMpcCore::SetVolume(int32_t volume) {
  // 0..100 maps linearly onto -10000..0 hundredths of a dB: 100 gives 0, 50 gives -5000 and 0
  // gives -10000. Without audio output the value is only logged.
  const int32_t hundredthsDb = volume * 100 - 10000;
  if (m_pBA) m_pBA->put_Volume(hundredthsDb);
  Log(kLogInfo, "set audio volume :%d\n", hundredthsDb);
}

int32_t CDvdMpcCore::GetVolume() const {
  // SetVolume's range never exceeds 0, so 1 cannot come from it and marks an unreadable volume.
  int32_t volume = 1;
  if (!m_pBA || !Succeeded(m_pBA->get_Volume(&volume))) return 1;
  return volume;
}

void CDvdMpcCore::BuildCropBitmap() { m_overlay.Build(m_sourceWidth, m_sourceHeight, GetSavedCrop()); }

bool CDvdMpcCore::ShowCropOverlay() { return m_overlay.Show(m_pMixerBitmap, m_aspectX, m_aspectY, m_owner); }

void CDvdMpcCore::ReleaseCropOverlay() { m_overlay.Release(m_pMixerBitmap); }

CropRect CDvdMpcCore::GetSavedCrop() const {
  const CorePosition& p = CurrentCorePosition();
  return {p.cropX.load(), p.cropY.load(), p.cropWidth.load(), p.cropHeight.load()};
}

void CDvdMpcCore::SetSavedCrop(const CropRect& crop) {
  CorePosition& p = CurrentCorePosition();
  // Stored in the published record, not in the overlay, so it outlives ReleaseCropOverlay and
  // reaches the conversion thread; ClearCorePosition resets it.
  p.cropX = crop.x;
  p.cropY = crop.y;
  p.cropWidth = crop.width;
  p.cropHeight = crop.height;
}

void CDvdMpcCore::SetState(int32_t state) {
  m_state = state;
  PublishPosition();
}

void CDvdMpcCore::PublishPosition() {
  CorePosition& p = CurrentCorePosition();
  p.title = m_ulCurTitle;
  p.domain = m_currentDomain;
  p.state = m_state;
  p.width = m_sourceWidth;
  p.height = m_sourceHeight;
  p.aspectX = m_aspectX;
  p.aspectY = m_aspectY;
  // Exists and the crop fields are left alone; the host's queue is published only while the window
  // is attached, and 0 otherwise.
  p.eventSinkQueue = (m_attached && m_host) ? m_host->QueueId() : 0;
}

bool CDvdMpcCore::InRecordMode() const {
  return m_clock && m_clock->GetMode() == CVirtualClock::kModeRecord;
}

}  // namespace tarn
