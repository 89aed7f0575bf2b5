#include "convert/frame_exchange.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#include "app/log.h"
#include "convert/job_range.h"
#include "jobs/rip_job.h"

namespace tarn {
namespace {

// Page-aligned memory that reads as zero without being touched: the system
// maps each page only when it is first written, so the first reset does not
// clear 122 MB by hand and ring space a job never reaches costs nothing.
unsigned char* AllocateZeroed(int64_t bytes) {
  void* memory = mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : static_cast<unsigned char*>(memory);
}

void Free(unsigned char*& buffer, int64_t bytes) {
  if (buffer) munmap(buffer, static_cast<size_t>(bytes));
  buffer = nullptr;
}

int64_t PageBytes() {
  static const int64_t page = sysconf(_SC_PAGESIZE);
  return page;
}

// Hands `bytes` bytes from `at` (both page-aligned) back to the system; they
// read as zero again and are mapped anew when next written.
void Discard(unsigned char* at, int64_t bytes) {
  if (bytes > 0) madvise(at, static_cast<size_t>(bytes), MADV_DONTNEED);
}

// Taken audio is handed back once this much of it has gathered, so that the
// ring's memory follows the buffered audio without a system call per take.
constexpr int64_t kAudioReleaseBatch = 1048576;

// Backlogs up to this many pictures (and audio units) never sleep the engine.
constexpr int64_t kUnthrottledBacklog = 3;

// E moves down by `step`, never below 0.
void Lower(int32_t& extraDelay, int32_t step) { extraDelay = std::max(0, extraDelay - step); }

}  // namespace

int ThrottleStep(int64_t t, int32_t& lastLevel, int32_t& extraDelay) {
  const int32_t L = lastLevel;
  int32_t& E = extraDelay;
  int sleep = 0;
  if (t <= 3) {
    lastLevel = 5;
    return 0;
  }
  if (t <= 5) {
    if (L == 0) {
      sleep = 5;
    } else {
      if (L == 5) Lower(E, 5);
      sleep = E + 5;
    }
    lastLevel = 5;
    return sleep;
  }
  // The bands from 6 on: the sleep when no level was reached yet, the level,
  // how a repeated or higher level moves E, and the base added to E.
  struct Band {
    int64_t upTo;
    int firstSleep;
    int32_t level;
    bool raiseWhenAtMost;  // raise when L <= level (else when L < level)
    int32_t raise;
    int32_t lower;
    int base;
  };
  static constexpr Band kBands[] = {
      {10, 15, 10, false, 5, 5, 10},   {15, 20, 15, false, 5, 5, 15},
      {20, 25, 20, false, 5, 5, 20},   {25, 35, 25, true, 10, 10, 25},
      {30, 45, 30, true, 20, 20, 30},  {35, 55, 35, true, 40, 30, 35},
      {40, 70, 40, true, 50, 30, 70},
  };
  for (const Band& band : kBands) {
    if (t > band.upTo) continue;
    if (L == 0) {
      sleep = band.firstSleep;
    } else {
      bool raise = band.raiseWhenAtMost ? L <= band.level : L < band.level;
      if (raise) {
        E += band.raise;
      } else {
        Lower(E, band.lower);
      }
      sleep = E + band.base;
    }
    lastLevel = band.level;
    return sleep;
  }
  // Above 40: E grows by 100 on every frame until the backlog falls.
  if (L == 0) {
    sleep = 100;
  } else {
    if (L <= 50) E += 100;
    sleep = E + 100;
  }
  lastLevel = 50;
  return sleep;
}

FrameExchange::FrameExchange() : sleeper_([this](int milliseconds) { SleepWhileBacklogged(milliseconds); }) {}

FrameExchange::~FrameExchange() { ReleaseBuffers(); }

void FrameExchange::ReleaseBuffers() {
  {
    std::lock_guard<std::mutex> lock(videoLock_);
    for (VideoSlot& slot : slots_) slot.pixels = nullptr;
    count_.store(0, std::memory_order_release);
  }
  {
    std::lock_guard<std::mutex> lock(audioLock_);
    bytesBuffered_.store(0, std::memory_order_release);
    unitsAvailable_.store(0, std::memory_order_release);
  }
  Free(videoScratch_, kScratchBytes);
  Free(audioScratch_, kScratchBytes);
  Free(picturePool_, kPicturePoolBytes);
  Free(audioRing_, kAudioRingBytes);
  std::fill(std::begin(slotWritten_), std::end(slotWritten_), 0);
}

void FrameExchange::Reset() {
  // All four buffers end up zero. A new buffer already is; the engine may
  // have written anywhere in a scratch buffer; of the pool only what
  // PutVideo wrote since the last reset needs clearing.
  for (unsigned char** scratch : {&videoScratch_, &audioScratch_}) {
    if (*scratch)
      std::memset(*scratch, 0, kScratchBytes);
    else
      *scratch = AllocateZeroed(kScratchBytes);
  }
  if (!picturePool_) picturePool_ = AllocateZeroed(kPicturePoolBytes);
  if (!audioRing_) audioRing_ = AllocateZeroed(kAudioRingBytes);
  for (int32_t i = 0; i < kVideoSlotCount; ++i) {
    if (picturePool_) std::memset(picturePool_ + i * kSlotBytes, 0, static_cast<size_t>(slotWritten_[i]));
    slotWritten_[i] = 0;
  }
  // The ring is handed back rather than cleared: it reads as zero again
  // without its pages being mapped by the clearing, and handing back pages
  // that were never written costs nothing.
  if (audioRing_) Discard(audioRing_, kAudioRingBytes);
  {
    std::lock_guard<std::mutex> lock(videoLock_);
    for (int32_t i = 0; i < kVideoSlotCount; ++i) {
      slots_[i] = VideoSlot{};
      slots_[i].pixels = picturePool_ + i * kSlotBytes;
    }
    count_.store(0, std::memory_order_release);
    readIndex_.store(0, std::memory_order_release);
    lastWrittenIndex_.store(kVideoSlotCount - 1, std::memory_order_release);
    jumps_.clear();
  }
  {
    std::lock_guard<std::mutex> lock(audioLock_);
    writeOffset_.store(0, std::memory_order_release);
    readOffset_.store(0, std::memory_order_release);
    bytesBuffered_.store(0, std::memory_order_release);
    unitsAvailable_.store(0, std::memory_order_release);
    unitSize_ = static_cast<int32_t>(kAudioUnitBytes);
    firstAudioBlock_ = true;
    audioInFlight_ = 0;
    audioReleasedTo_ = 0;
  }
  lastVideoPts = 0;
  lastVideoDuration = 0;
  videoCalPts = 0;
  calVAInterval = 0;
  beginPts = 0;
  lastAudioPts = 0;
  audioCalPts = 0;
  lastBlockDuration = 0;
  firstVideoPts = -1;
  firstAudioPts = -1;
  videoSeen = 0;
  audioSeen = 0;
  lastLevel = 0;
  extraDelay = 5;
}

bool FrameExchange::PutVideo(int32_t width, int32_t height, const unsigned char* pixels,
                             int64_t repairedPts, int32_t duration) {
  if (!picturePool_ || width <= 0 || height <= 0) return false;
  const int64_t size = static_cast<int64_t>(width) * height * 3 / 2;
  if (size > kSlotBytes) {
    Log(kLogError, "Video frame %dx%d does not fit a picture slot\n", width, height);
    return false;
  }
  if (VideoCount() >= kVideoSlotCount) return false;
  const int32_t slotIndex = (LastWrittenIndex() + 1) % kVideoSlotCount;
  VideoSlot& slot = slots_[slotIndex];
  std::memcpy(slot.pixels, pixels, static_cast<size_t>(size));
  slotWritten_[slotIndex] = std::max(slotWritten_[slotIndex], size);
  slot.size = static_cast<int32_t>(size);
  slot.height = height;
  slot.width = width;
  slot.pts = repairedPts + kStoredVideoPtsOffset;
  slot.duration = duration;
  {
    std::lock_guard<std::mutex> lock(videoLock_);
    count_.store(count_.load() + 1, std::memory_order_release);
    lastWrittenIndex_.store(slotIndex, std::memory_order_release);
  }
  SignalChange();
  return true;
}

bool FrameExchange::TakeVideo(unsigned char* destination, VideoSlot* taken) {
  if (VideoCount() <= 0) return false;
  const VideoSlot& slot = slots_[ReadIndex()];
  if (destination) std::memcpy(destination, slot.pixels, static_cast<size_t>(slot.size));
  if (taken) *taken = slot;
  return DropOldestVideo();
}

bool FrameExchange::DropOldestVideo() {
  {
    std::lock_guard<std::mutex> lock(videoLock_);
    const int32_t count = count_.load();
    if (count <= 0) return false;
    readIndex_.store((readIndex_.load() + 1) % kVideoSlotCount, std::memory_order_release);
    count_.store(count - 1, std::memory_order_release);
    freed_.fetch_add(1, std::memory_order_release);
  }
  SignalChange();
  return true;
}

int32_t FrameExchange::SlotsBetweenReadAndLastWritten() const {
  return ((LastWrittenIndex() - ReadIndex()) % kVideoSlotCount + kVideoSlotCount) % kVideoSlotCount;
}

void FrameExchange::PublishAudioCountsLocked() {
  unitsAvailable_.store(static_cast<int32_t>(bytesBuffered_.load() / unitSize_), std::memory_order_release);
}

bool FrameExchange::PutAudio(const unsigned char* bytes, int64_t byteCount, int64_t blockPts) {
  if (!audioRing_ || byteCount <= 0) return false;
  int64_t at;
  {
    std::lock_guard<std::mutex> lock(audioLock_);
    // Only the space the reader has already taken may be written.
    if (kAudioRingBytes - bytesBuffered_.load() < byteCount) return false;
    at = writeOffset_.load();
    audioInFlight_ = byteCount;
  }
  if (at >= kAudioRingBytes) at = 0;  // a block that ended at the ring's end
  int64_t end;
  if (at + byteCount <= kAudioRingBytes) {
    std::memcpy(audioRing_ + at, bytes, static_cast<size_t>(byteCount));
    end = at + byteCount;
  } else {
    const int64_t first = kAudioRingBytes - at;
    std::memcpy(audioRing_ + at, bytes, static_cast<size_t>(first));
    std::memcpy(audioRing_, bytes + first, static_cast<size_t>(byteCount - first));
    end = byteCount - first;
  }
  {
    std::lock_guard<std::mutex> lock(audioLock_);
    audioInFlight_ = 0;
    writeOffset_.store(end, std::memory_order_release);
    if (firstAudioBlock_) {
      firstAudioBlock_ = false;
      firstAudioPts = blockPts;
    }
    bytesBuffered_.store(bytesBuffered_.load() + byteCount, std::memory_order_release);
    PublishAudioCountsLocked();
  }
  SignalChange();
  return true;
}

bool FrameExchange::TakeAudio(unsigned char* destination, int64_t sampleFrames) {
  const int64_t b = sampleFrames * 4;
  if (!audioRing_ || b <= 0) return false;
  // Only bytes the writer has published are handed out.
  if (BytesBuffered() < b) return false;
  int64_t from = ReadOffset();
  if (from >= kAudioRingBytes) from -= kAudioRingBytes;
  int64_t next;
  if (from + b > kAudioRingBytes) {
    const int64_t first = kAudioRingBytes - from;
    std::memcpy(destination, audioRing_ + from, static_cast<size_t>(first));
    std::memcpy(destination + first, audioRing_, static_cast<size_t>(b - first));
    next = b - first;
  } else {
    std::memcpy(destination, audioRing_ + from, static_cast<size_t>(b));
    next = from + b;
  }
  std::unique_lock<std::mutex> lock(audioLock_);
  ReleaseTakenAudioLocked(b);
  readOffset_.store(next, std::memory_order_release);
  const int64_t left = bytesBuffered_.load() - b;
  bytesBuffered_.store(left, std::memory_order_release);
  PublishAudioCountsLocked();
  lock.unlock();
  SignalChange();
  // Cannot happen while only written bytes are handed out; kept as a guard.
  if (left < 0) Log(kLogInfo, "get audio frame detect arp> asp\n");
  return true;
}

int64_t FrameExchange::SkipAudio(int64_t bytes) {
  if (bytes <= 0) return 0;
  bytes = (bytes + 3) / 4 * 4;
  std::lock_guard<std::mutex> lock(audioLock_);
  const int64_t buffered = bytesBuffered_.load();
  if (bytes > buffered) bytes = buffered / 4 * 4;
  int64_t next = readOffset_.load() + bytes;
  if (next > kAudioRingBytes) next -= kAudioRingBytes;
  ReleaseTakenAudioLocked(bytes);
  readOffset_.store(next, std::memory_order_release);
  bytesBuffered_.store(buffered - bytes, std::memory_order_release);
  PublishAudioCountsLocked();
  return bytes;
}

void FrameExchange::ReleaseTakenAudioLocked(int64_t taken) {
  const int64_t ring = kAudioRingBytes;
  const int64_t page = PageBytes();
  const int64_t read = readOffset_.load() % ring;
  // Taken bytes that still occupy memory: those the reader moved past
  // before (`behind`) and the ones it is taking now.
  const int64_t behind = (read - audioReleasedTo_ + ring) % ring;
  const int64_t whole = (behind + taken) / page * page;
  if (whole < kAudioReleaseBatch) return;
  // The space behind the reader is the far end of the writer's free space:
  // leave it alone while the block being copied could reach into it (the
  // ring is then nearly full anyway).
  if (bytesBuffered_.load() + audioInFlight_ + behind > ring) return;
  const int64_t first = std::min(whole, ring - audioReleasedTo_);
  Discard(audioRing_ + audioReleasedTo_, first);
  Discard(audioRing_, whole - first);
  audioReleasedTo_ = (audioReleasedTo_ + whole) % ring;
}

int64_t FrameExchange::AudioRingResidentBytes() const {
  if (!audioRing_) return 0;
  const int64_t page = PageBytes();
  std::vector<unsigned char> resident(static_cast<size_t>(kAudioRingBytes / page));
  if (mincore(audioRing_, static_cast<size_t>(kAudioRingBytes), resident.data()) != 0) return -1;
  return page * std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
}

void FrameExchange::ClearUnitsAvailable() {
  std::lock_guard<std::mutex> lock(audioLock_);
  unitsAvailable_.store(0, std::memory_order_release);
}

int64_t FrameExchange::Backlog() const { return std::min<int64_t>(VideoCount(), BytesBuffered() / kAudioUnitBytes); }

int FrameExchange::Throttle() {
  if (beginPts.load() == 0) return 0;
  const int sleep = ThrottleStep(Backlog(), lastLevel, extraDelay);
  if (sleep > 0 && sleeper_) sleeper_(sleep);
  return sleep;
}

void FrameExchange::SetSleeper(Sleeper sleeper) {
  if (sleeper) {
    sleeper_ = std::move(sleeper);
  } else {
    sleeper_ = [this](int milliseconds) { SleepWhileBacklogged(milliseconds); };
  }
}

void FrameExchange::SleepWhileBacklogged(int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    const uint64_t seen = Changes();
    if (Backlog() <= kUnthrottledBacklog) return;
    // Rounded up, so the sleep never ends short of its time.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    WaitForChange(seen, static_cast<int>(left));
  }
}

void FrameExchange::SignalChange() {
  changes_.fetch_add(1);
  // Only a waiter needs the lock and the wake-up; the counter tells the rest.
  if (changeWaiters_.load() == 0) return;
  std::lock_guard<std::mutex> lock(changeLock_);
  changed_.notify_all();
}

bool FrameExchange::WaitForChange(uint64_t seen, int milliseconds) {
  if (milliseconds <= 0) return Changes() != seen;
  changeWaiters_.fetch_add(1);
  std::unique_lock<std::mutex> lock(changeLock_);
  const bool moved = changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return Changes() != seen; });
  lock.unlock();
  changeWaiters_.fetch_sub(1);
  return moved;
}

int32_t FrameExchange::JumpCount() const {
  std::lock_guard<std::mutex> lock(videoLock_);
  return static_cast<int32_t>(jumps_.size());
}

int32_t FrameExchange::SaveJump(const AudioJump& jump) {
  std::lock_guard<std::mutex> lock(videoLock_);
  if (jumps_.size() < static_cast<size_t>(kMaxSavedAudioJumps)) jumps_.push_back(jump);
  return static_cast<int32_t>(jumps_.size());
}

bool FrameExchange::OldestJump(AudioJump& jump) const {
  std::lock_guard<std::mutex> lock(videoLock_);
  if (jumps_.empty()) return false;
  jump = jumps_.front();
  return true;
}

bool FrameExchange::NewestJump(AudioJump& jump) const {
  std::lock_guard<std::mutex> lock(videoLock_);
  if (jumps_.empty()) return false;
  jump = jumps_.back();
  return true;
}

void FrameExchange::RemoveOldestJump() {
  std::lock_guard<std::mutex> lock(videoLock_);
  if (!jumps_.empty()) jumps_.erase(jumps_.begin());
}

int64_t FrameExchange::RemoveAllJumps() {
  std::lock_guard<std::mutex> lock(videoLock_);
  int64_t sum = 0;
  for (const AudioJump& j : jumps_) sum += j.gap;
  jumps_.clear();
  return sum;
}

FrameExchange& Exchange() {
  static FrameExchange* exchange = new FrameExchange;  // kept until the process ends
  return *exchange;
}

void ResetExchange() {
  Exchange().Reset();
  Progress().lastStatusPosition = 0;
  SetOpenJobRange();
  Conversion().stopRequest = 1;
}

void ReleaseExchangeBuffers() { Exchange().ReleaseBuffers(); }

unsigned char* VideoScratch() {
  FrameExchange& e = Exchange();
  if (!e.VideoScratch()) e.Reset();
  return e.VideoScratch();
}

unsigned char* AudioScratch() {
  FrameExchange& e = Exchange();
  if (!e.AudioScratch()) e.Reset();
  return e.AudioScratch();
}

}  // namespace tarn
