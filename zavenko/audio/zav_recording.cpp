// Capture runs on three threads: the caller of StartRecord supervises (end of time, stop
// requests, a device that stops delivering, level reports), PortAudio's callback thread
// moves the samples into a ring buffer, and a writer thread drains that ring into the raw
// file so that a slow disk never stalls the callback. PortAudio's library state is process
// wide and not thread safe, so every call that is not on the running stream happens under
// `mutex_`, and the device list is rebuilt only while no stream is open.
#include "zavenko/audio/zav_recording.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/call_guarded.h"
#include "platform/portaudio_on_demand/portaudio_on_demand.h"
#include "platform/unique_file.h"
#include "zavenko/audio/pcm_ring_buffer.h"
#include "zavenko/audio/zav_micsetting.h"
#include "zavenko/db/sql.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

// StartRecord may add ": " and a device name, a path or PortAudio's own text to some of these, so
// a caller that compares errors has to compare the beginning.
const char ZavRecording::kErrorBusy[] = "正在录音，不能同时开始另一个录音";
const char ZavRecording::kErrorNoDevice[] = "没有找到录音设备";
const char ZavRecording::kErrorOpenDevice[] = "无法打开录音设备";
const char ZavRecording::kErrorDeviceLost[] = "录音设备已断开或没有声音数据";
const char ZavRecording::kErrorFile[] = "无法写入录音文件";
const char ZavRecording::kErrorBadLength[] = "录音时长无效";

namespace {

using Clock = std::chrono::steady_clock;

// The recorder constructed last. A destructor clears it only while it still points to the object
// being destroyed.
std::atomic<ZavRecording*> g_recorder{nullptr};

constexpr int kPreferredRate = 16000;
// Sizes the ring, and so the longest disk stall a recording survives: at 16000 Hz this asks for
// 64000 samples, which the ring rounds up to 65536.
constexpr double kRingSeconds = 4.0;
// A device that delivers nothing for this long is taken as gone: ALSA reports an unplugged
// card as an error, but some drivers and plug-ins simply stop.
constexpr auto kStallTimeout = std::chrono::milliseconds(2000);
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kLevelInterval = std::chrono::milliseconds(100);
constexpr auto kWriterInterval = std::chrono::milliseconds(10);
const char kTable[] = "zav_microphoneInfo";

// Maps -60..0 dB of full scale to 0..100. A peak of 3277 is about -20 dB, so (40 * 100) / 60
// rounds to 67. Zero is answered first because its logarithm is minus infinity, and the clamp
// takes care of 32768, which lies just above full scale.
int LevelFromPeak(int peak) {
  if (peak <= 0) return 0;
  const double db = 20.0 * std::log10(peak / 32767.0);
  return std::clamp(static_cast<int>(std::lround((db + 60.0) * 100.0 / 60.0)), 0, 100);
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void IgnoreJackText(const char*) {}

// PortAudio probes every ALSA device and JACK when it starts, and both libraries print what
// they meet (missing cards, no JACK server) to the terminal, dozens of lines on a machine
// without sound hardware. PortAudio has no switch for either, so their message hooks are
// set to do nothing first; what matters (no device) reaches the user through the recorder. libjack
// comes with PortAudio on Debian, but is looked up rather than linked, so that a PortAudio without
// JACK still starts; PortAudio opens on first use, so JACK is looked up among what it brought.
void SilenceAudioLibraries() {
  snd_lib_error_set_handler(IgnoreAlsaError);
  void* const port_audio = platform::PortAudioLibrary();
  if (!port_audio) return;
  using JackTextHook = void (*)(void (*)(const char*));
  for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
    if (auto set = reinterpret_cast<JackTextHook>(dlsym(port_audio, name))) set(IgnoreJackText);
  }
}

}  // namespace

// State shared by the three threads of one capture.
class ZavRecording::Capture {
 public:
  Capture(int channels, int64_t frames_wanted, size_t ring_samples)
      : ring(ring_samples), channels_(channels), wanted_(frames_wanted) {}

  static int Callback(const void* input, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                      void* user) {
    return engine::CallGuarded("audio capture", static_cast<int>(paAbort), [&] {
      return static_cast<Capture*>(user)->OnInput(static_cast<const int16_t*>(input), frames);
    });
  }

  PcmRingBuffer ring;
  // Written as a negation so that NaN, which fails every comparison, is refused together with zero
  // and negative lengths.
  std::atomic<int64_t> captured{0};
  // Loudest sample since the last level report. The callback raises it and the supervisor swaps it
  // back to zero.
  std::atomic<int> peak{0};
  std::atomic<bool> complete{false};
  // Set once the ring had no room for a sample. A gap cannot be mended afterwards, so the
  // supervisor ends the recording as failed when it sees this.
  std::atomic<bool> overflow{false};
  // A request only: the supervising loop polls it and ends the stream, while the callback does not
  // look at it.
  std::atomic<bool> stop{false};

 private:
  // Runs on PortAudio's thread, so it works in blocks of 256 on the stack and neither locks nor
  // allocates. It takes no more than is still wanted: with 16000 frames wanted and 15900 done, a
  // buffer of 256 gives 100, the rest is dropped and paComplete ends the stream.
  int OnInput(const int16_t* input, unsigned long frames) {
    const int64_t done = captured.load(std::memory_order_relaxed);
    const int64_t take = std::min<int64_t>(frames, wanted_ - done);
    int block_peak = 0;
    int16_t mono[256];
    for (int64_t at = 0; at < take;) {
      const int64_t n = std::min<int64_t>(take - at, 256);
      for (int64_t i = 0; i < n; ++i) {
        int v = 0;
        // A null input is recorded as silence. Its frames still count, so the recording keeps its
        // length.
        if (input != nullptr) {
          const int16_t* frame = input + (at + i) * channels_;
          // The sum is formed in int, where two 16-bit samples cannot overflow, and its half fits
          // 16 bits again: 30000 and 20000 give 25000.
          v = channels_ == 2 ? (frame[0] + frame[1]) / 2 : frame[0];
        }
        mono[i] = static_cast<int16_t>(v);
        block_peak = std::max(block_peak, std::abs(v));
      }
      if (ring.Write(mono, n) < static_cast<size_t>(n)) overflow.store(true);
      at += n;
    }
    // The supervisor may reset the peak between the load and the exchange. A failed exchange
    // reloads the current value into `old`, so the loop compares again and this block's peak is
    // not lost to the reset.
    int old = peak.load(std::memory_order_relaxed);
    while (block_peak > old && !peak.compare_exchange_weak(old, block_peak)) {
    }
    captured.store(done + take, std::memory_order_release);
    if (done + take >= wanted_) {
      complete.store(true, std::memory_order_release);
      return paComplete;
    }
    return paContinue;
  }

  const int channels_;
  const int64_t wanted_;
};

ZavRecording::ZavRecording(std::string program_folder)
    : program_folder_(std::move(program_folder)) {
  g_recorder.store(this);
}

// Waits for a running StartRecord before anything it uses is taken down. `mutex_` must not be held
// during the wait, because the recording needs it to close its stream; `capture_mutex_` is
// released by the wait itself, which lets the recording report its end.
ZavRecording::~ZavRecording() {
  {
    std::unique_lock<std::mutex> lock(capture_mutex_);
    if (capture_) capture_->stop.store(true);
    // Covers a recording that is still opening its device and has no capture to stop yet.
    stop_pending_ = true;
    capture_ended_.wait(lock, [this] { return !recording_.load(); });
  }
  ZavRecording* self = this;
  g_recorder.compare_exchange_strong(self, nullptr);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  db_.close();
  if (port_audio_) Pa_Terminate();
}

ZavRecording* ZavRecording::Get() { return g_recorder.load(); }

void ZavRecording::Initialize() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnsureSettings();
  // The audio back end starts on the first call that needs a device, not while the web
  // process starts and the first page waits for it.
}

// Opens the database on first use and creates the settings table when it is absent. Errors are
// logged and the handle is returned all the same, so callers test isOpen() before they use it. The
// mutex is recursive because callers already hold it.
sql::Database& ZavRecording::OpenDatabase() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (db_.isOpen()) return db_;
  try {
    db_.open(AnsiToUtf8(JoinPath(program_folder_, "setting.db")));
    sql::TableHandle table(db_.getHandle(), kTable, sql::zav_microphoneInfo_def);
    if (!table.exists()) table.create();
  } catch (const sql::Exception& e) {
    ZAV_LOG("setting.db: %s", e.message().c_str());
  }
  return db_;
}

void ZavRecording::CloseDatabase() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (db_.isOpen()) db_.close();
}

// A database that is already open stays open; the new folder counts at the next opening, after
// CloseDatabase.
void ZavRecording::SetProgramFolder(const std::string& program_folder) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  program_folder_ = program_folder;
}

// The caller holds `mutex_`. After a failed start `port_audio_` stays false, so the next call
// tries again, whereas the message hooks are set once per process.
void ZavRecording::EnsurePortAudio() {
  if (port_audio_) return;
  static const bool quiet = (SilenceAudioLibraries(), true);
  (void)quiet;
  PaError err = Pa_Initialize();
  if (err == paNoError) {
    port_audio_ = true;
  } else {
    ZAV_LOG("Pa_Initialize: %s", Pa_GetErrorText(err));
  }
}

// Restarts PortAudio to see devices plugged in since the last start, and keeps those of ALSA that
// have inputs. The rebuild invalidates every Device pointer and may renumber the devices. While a
// stream is open the old list stays in force.
void ZavRecording::RefreshDevices() {
  // PortAudio lists devices only when it starts, and it cannot restart under an open stream.
  if (stream_open_) return;
  if (port_audio_) {
    Pa_Terminate();
    port_audio_ = false;
  }
  EnsurePortAudio();
  devices_.clear();
  default_device_ = -1;
  if (!port_audio_) return;
  const PaHostApiIndex alsa = Pa_HostApiTypeIdToHostApiIndex(paALSA);
  if (alsa < 0) return;
  default_device_ = Pa_GetHostApiInfo(alsa)->defaultInputDevice;
  const int count = Pa_GetDeviceCount();
  for (int i = 0; i < count; ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (!info || info->hostApi != alsa || info->maxInputChannels <= 0) continue;
    // The name is copied because PortAudio's own string does not outlive Pa_Terminate.
    devices_.push_back({i, info->name ? info->name : "", info->maxInputChannels,
                        info->defaultSampleRate, info->defaultLowInputLatency,
                        info->defaultHighInputLatency, paALSA});
  }
}

void ZavRecording::EnsureSettings() {
  if (!settings_loaded_) LoadSettings();
}

void ZavRecording::LoadSettings() {
  // Set before the read, so a database that fails is not tried again on every call; the settings
  // then keep the values they have.
  settings_loaded_ = true;
  sql::Database& db = OpenDatabase();
  if (!db.isOpen()) return;
  try {
    sql::TableHandle table(db.getHandle(), kTable, sql::zav_microphoneInfo_def);
    if (!table.open("userId == 0") || table.recordCount() == 0) return;
    const sql::Record* r = table.getTopRecord();
    auto integer = [r](const char* name) {
      const sql::FieldValue* v = r->getValue(std::string(name));
      return v ? static_cast<int>(v->asInteger()) : 0;
    };
    auto flag = [r](const char* name) {
      const sql::FieldValue* v = r->getValue(std::string(name));
      return v && v->asBool();
    };
    const sql::FieldValue* name = r->getValue(std::string("deviceName"));
    settings_.deviceCount = integer("deviceCount");
    settings_.isDefaultDevice = flag("isDefaultDevice");
    settings_.deviceId = integer("deviceId");
    settings_.deviceName = name ? Utf8ToAnsi(name->asString()) : std::string();
    settings_.deviceType = integer("deviceType");
    const sql::FieldValue* volume = r->getValue(std::string("deviceVolume"));
    // A null column becomes -1, meaning that no level was chosen. A plain integer read would turn
    // it into 0 and mute the microphone at the next check.
    settings_.deviceVolume = volume && !volume->isNull() ? integer("deviceVolume") : -1;
    settings_.isUseMME = flag("isUseMME");
    settings_.isProcessAGC = flag("isProcessAGC");
    settings_.isProcessEcho = flag("isProcessEcho");
    settings_.isProcessNoise = flag("isProcessNoise");
    settings_stored_ = true;
  } catch (const sql::Exception& e) {
    ZAV_LOG("zav_microphoneInfo: %s", e.message().c_str());
  }
}

// A stored name wins over a stored index, since PortAudio numbers its devices anew at each start;
// the index is used only when there is no name. The pointer leads into `devices_` and is good
// until the next refresh.
const ZavRecording::Device* ZavRecording::FindChoice() const {
  if (settings_.isDefaultDevice) {
    for (const Device& d : devices_) {
      if (d.index == default_device_) return &d;
    }
    return nullptr;
  }
  for (const Device& d : devices_) {
    if (!settings_.deviceName.empty() ? d.name == settings_.deviceName
                                      : d.index == settings_.deviceId) {
      return &d;
    }
  }
  return nullptr;
}

// Brings the stored index and type up to date when the choice is found. The fallbacks leave the
// settings alone, so the chosen microphone is used again once it is back in the list.
const ZavRecording::Device* ZavRecording::ResolveDevice() {
  if (const Device* d = FindChoice()) {
    settings_.deviceId = d->index;
    settings_.deviceType = d->hostApiType;
    return d;
  }
  // A chosen microphone that is gone: recording with the system's default beats failing.
  for (const Device& d : devices_) {
    if (d.index == default_device_) return &d;
  }
  return devices_.empty() ? nullptr : &devices_.front();
}

// Blocks its caller until the capture ends. Setup happens under `mutex_`, which is released before
// the supervising loop so that settings calls need not wait for the recording. The locals' order
// of declaration matters, as their destructors undo the setup in reverse.
bool ZavRecording::StartRecord(double seconds, const std::string& raw_path, std::string& error,
                               int& sample_rate, RecordLevelCallback level_callback,
                               int user_value) {
  error.clear();
  sample_rate = 0;
  if (!(seconds > 0) || seconds > 24 * 3600) {
    error = kErrorBadLength;
    return false;
  }
  {
    std::lock_guard<std::mutex> capture_lock(capture_mutex_);
    // Claiming the recorder and clearing the old stop request under one lock means that a
    // StopRecord arriving after this block is kept and not wiped out.
    if (recording_.exchange(true)) {
      error = kErrorBusy;
      return false;
    }
    stop_pending_ = false;
  }
  // Declared before the lock, the file and the stream, so it is destroyed after them: `recording_`
  // falls only when they are finished with, on every return path, and the destructor waiting on it
  // may go on.
  struct EndRecording {
    ZavRecording* self;
    ~EndRecording() {
      std::lock_guard<std::mutex> lock(self->capture_mutex_);
      self->capture_ = nullptr;
      self->recording_.store(false);
      self->capture_ended_.notify_all();
    }
  } end_recording{this};

  std::unique_lock<std::recursive_mutex> lock(mutex_);
  EnsureSettings();
  if (devices_.empty()) RefreshDevices();
  const Device* device = ResolveDevice();
  if (device == nullptr) {
    error = kErrorNoDevice;
    return false;
  }

  // 16 kHz mono is what the recordings are kept as; a card that cannot do it is recorded
  // at its own rate and in stereo, folded to mono.
  PaStreamParameters params{};
  params.device = device->index;
  params.sampleFormat = paInt16;
  params.suggestedLatency = device->lowLatency;
  double rate = 0;
  // Tries 16000 Hz mono, 16000 Hz stereo, then the card's own rate in mono and in stereo. A card
  // that does only 48000 Hz stereo is accepted on the fourth try. The loops stop at the first
  // success, which leaves `params.channelCount` at the accepted value.
  for (double r : {static_cast<double>(kPreferredRate), device->sampleRate}) {
    for (int ch = 1; ch <= std::min(2, device->channels) && rate == 0; ++ch) {
      params.channelCount = ch;
      if (Pa_IsFormatSupported(&params, nullptr, r) == paFormatIsSupported) rate = r;
    }
    if (rate != 0) break;
  }
  if (rate == 0) {
    error = std::string(kErrorOpenDevice) + ": " + device->name;
    return false;
  }

  // Opening empties an existing file, so this waits until a device and a format have been found.
  // From here on, failures go through `fail`, which removes the file.
  platform::UniqueFile file(fopen(raw_path.c_str(), "wb"));
  if (!file) {
    error = std::string(kErrorFile) + ": " + raw_path;
    return false;
  }
  // Must not run while the writer thread is alive, because it closes the file that thread writes
  // to.
  auto fail = [&](std::string text) {
    file.reset();
    std::remove(raw_path.c_str());
    error = std::move(text);
    ZAV_LOG("recording failed: %s", error.c_str());
    return false;
  };

  // 2.5 seconds at 16000 Hz are 40000 frames. A length that rounds to nothing still asks for one
  // frame, so the capture has an end to reach.
  const int64_t frames_wanted = std::max<int64_t>(1, std::llround(seconds * rate));
  Capture capture(params.channelCount, frames_wanted, static_cast<size_t>(rate * kRingSeconds));
  // Declared after `capture`, so that the stream is closed (and its callback gone) before
  // the capture state goes; closing takes `mutex_` because it touches PortAudio's state.
  struct StreamCloser {
    ZavRecording* self;
    void operator()(PaStream* s) const {
      std::lock_guard<std::recursive_mutex> l(self->mutex_);
      Pa_CloseStream(s);
      self->stream_open_ = false;
    }
  };
  PaStream* opened = nullptr;
  PaError err = Pa_OpenStream(&opened, &params, nullptr, rate, paFramesPerBufferUnspecified,
                              paClipOff, &Capture::Callback, &capture);
  if (err != paNoError) {
    return fail(std::string(kErrorOpenDevice) + ": " + Pa_GetErrorText(err));
  }
  // Set while `mutex_` is still held, so no other thread can restart PortAudio between the opening
  // and this mark.
  stream_open_ = true;
  std::unique_ptr<PaStream, StreamCloser> stream(opened, StreamCloser{this});
  lock.unlock();

  std::atomic<bool> write_failed{false};
  struct Writer {
    std::atomic<bool> finish{false};
    std::thread thread;
    // Joins the thread if an exception, for example from the level callback, leaves the function
    // early; destroying a joinable std::thread would end the process.
    ~Writer() {
      finish.store(true, std::memory_order_release);
      if (thread.joinable()) thread.join();
    }
  } writer;
  try {
    // The thread only borrows the FILE pointer. `file` stays the owner and is closed after the
    // join.
    writer.thread = std::thread([&capture, &writer, &write_failed, out = file.get()] {
      // The writer is not real-time, but it must keep ahead of the ring; a higher priority
      // is asked for and simply not had where the system refuses it.
      setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -5);
      std::vector<int16_t> buffer(4096);
      for (;;) {
        // Read before the ring is drained. `finish` is normally set after the stream is closed, so
        // a pass that saw it finds every remaining sample; a test after draining could miss
        // samples that arrived in between.
        const bool last = writer.finish.load(std::memory_order_acquire);
        size_t n;
        while ((n = capture.ring.Read(buffer.data(), buffer.size())) > 0) {
          // After a failed write the ring is still emptied but nothing more is written, so the
          // callback does not run into a full ring while the supervisor reacts.
          if (!write_failed.load() && fwrite(buffer.data(), sizeof(int16_t), n, out) != n) {
            write_failed.store(true);
          }
        }
        if (last) break;
        std::this_thread::sleep_for(kWriterInterval);
      }
    });
  } catch (const std::system_error&) {
    stream.reset();
    return fail(kErrorFile);
  }

  // Declared after `capture`: StopRecord must not reach it once it is gone.
  struct Registration {
    ZavRecording* self;
    // Publishing the capture and looking at `stop_pending_` under one lock leaves no gap: a stop
    // request either finds the capture or has left the mark that is read here.
    Registration(ZavRecording* s, Capture* c) : self(s) {
      std::lock_guard<std::mutex> l(self->capture_mutex_);
      self->capture_ = c;
      if (self->stop_pending_) c->stop.store(true);
    }
    ~Registration() {
      std::lock_guard<std::mutex> l(self->capture_mutex_);
      self->capture_ = nullptr;
    }
  } registration(this, &capture);

  enum class Outcome { kDone, kStopped, kDeviceLost, kFileFailed };
  Outcome outcome = Outcome::kDone;
  err = Pa_StartStream(stream.get());
  if (err != paNoError) {
    outcome = Outcome::kDeviceLost;
  } else {
    const Clock::time_point start = Clock::now();
    Clock::time_point last_progress = start, last_level = start;
    int64_t last_frames = 0;
    for (;;) {
      std::this_thread::sleep_for(kPollInterval);
      const Clock::time_point now = Clock::now();
      // Tested first, because a stream that has delivered everything also becomes inactive and
      // would otherwise look like a lost device.
      if (capture.complete.load()) break;
      if (capture.stop.load()) {
        outcome = Outcome::kStopped;
        break;
      }
      if (write_failed.load() || capture.overflow.load()) {
        outcome = Outcome::kFileFailed;
        break;
      }
      const int64_t frames = capture.captured.load();
      if (frames != last_frames) {
        last_frames = frames;
        last_progress = now;
      }
      // A stream that ends before its time, or stays silent, lost its device.
      if ((Pa_IsStreamActive(stream.get()) != 1 && !capture.complete.load()) ||
          now - last_progress > kStallTimeout) {
        outcome = Outcome::kDeviceLost;
        break;
      }
      if (level_callback && now - last_level >= kLevelInterval) {
        last_level = now;
        // Swapping in zero makes each report cover the time since the previous one. The callback
        // runs on StartRecord's thread with neither mutex held, so it may call StopRecord, but a
        // slow one delays all the checks of this loop.
        level_callback(LevelFromPeak(capture.peak.exchange(0)), user_value);
      }
    }
  }
  // Stopping lets PortAudio finish its pending buffers, while aborting drops them, which suits a
  // recording that is going to be removed.
  if (outcome == Outcome::kDone || outcome == Outcome::kStopped) {
    Pa_StopStream(stream.get());
  } else {
    Pa_AbortStream(stream.get());
  }
  // The order matters: closing the stream ends the producer, `finish` then promises the writer
  // that nothing more will come, and the join makes sure that the last samples have been handed to
  // the file.
  stream.reset();
  writer.finish.store(true, std::memory_order_release);
  writer.thread.join();

  if (outcome == Outcome::kDeviceLost) {
    // `err` still holds the result of Pa_StartStream, which tells a device that never started from
    // one that was lost on the way.
    return fail(err != paNoError ? std::string(kErrorOpenDevice) + ": " + Pa_GetErrorText(err)
                                 : std::string(kErrorDeviceLost));
  }
  // `write_failed` is asked again because the last drain happens after the loop. The result of
  // fclose counts as well, since buffered data may reach the disk only then. `release` gives up
  // ownership, so `fail` does not close the file a second time.
  if (outcome == Outcome::kFileFailed || write_failed.load() || fclose(file.release()) != 0) {
    return fail(std::string(kErrorFile) + ": " + raw_path);
  }
  // The raw file has no header, so this is how the caller learns the rate; it may be the card's
  // own and not 16000.
  sample_rate = static_cast<int>(rate);
  return true;
}

// Only leaves a request and returns at once; the recording ends when StartRecord returns. False
// means that none was running.
bool ZavRecording::StopRecord() {
  std::lock_guard<std::mutex> lock(capture_mutex_);
  if (!recording_.load()) return false;
  if (capture_) {
    capture_->stop.store(true);
  } else {
    stop_pending_ = true;  // still opening the device: the capture stops as it begins
  }
  return true;
}

// Keeps the choice even when no such device is present, and answers whether one is. The change
// lives in memory until SaveMicrophoneInfo.
bool ZavRecording::ChangeMicrophone(bool is_default_device, int device_index,
                                    const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnsureSettings();  // the stored row must not later overwrite this choice
  if (devices_.empty()) RefreshDevices();
  settings_.isDefaultDevice = is_default_device;
  settings_.deviceId = device_index;
  settings_.deviceName = name;
  const Device* d = FindChoice();
  if (d) {
    settings_.deviceId = d->index;
    settings_.deviceType = d->hostApiType;
    // A choice made by index alone gets its name too, so that it can be found again after the
    // devices are renumbered.
    if (settings_.deviceName.empty() && !is_default_device) settings_.deviceName = d->name;
  }
  return d != nullptr;
}

void ZavRecording::GetInputLatency(int& low, int& high) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  low = high = 0;
  if (devices_.empty()) RefreshDevices();
  for (const Device& d : devices_) {
    if (d.index != default_device_) continue;
    low = static_cast<int>(std::lround(d.lowLatency * 10000));
    high = static_cast<int>(std::lround(d.highLatency * 10000));
  }
}

// Asks for a new setup when nothing is stored, the number of inputs differs from the stored one,
// or the choice is gone. Otherwise it also puts the stored level back on the card; a card that
// refuses the level does not change the answer.
bool ZavRecording::IsNeedSettingMicrophone() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnsureSettings();
  RefreshDevices();
  if (!settings_stored_ || settings_.deviceCount != static_cast<int>(devices_.size())) {
    return true;
  }
  const Device* d = FindChoice();
  if (!d) return true;
  if (settings_.deviceVolume >= 0) {
    ZavMicSetting::SetCaptureVolume(ZavMicSetting::MixerNameForDevice(d->name),
                                    settings_.deviceVolume);
  }
  return false;
}

// Reports the settings held in memory, saved or not, with a freshly built device list.
// `defaultDeviceId` is -1 when there is no default input.
std::string ZavRecording::LoadMicrophoneInfo() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnsureSettings();
  RefreshDevices();
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> w(text);
  w.StartObject();
  w.Key("deviceCount");
  w.Int(static_cast<int>(devices_.size()));
  w.Key("isDefaultDevice");
  w.Bool(settings_.isDefaultDevice);
  w.Key("deviceId");
  w.Int(settings_.deviceId);
  w.Key("deviceName");
  w.String(settings_.deviceName.c_str());
  w.Key("deviceType");
  w.Int(settings_.deviceType);
  w.Key("deviceVolume");
  w.Int(settings_.deviceVolume);
  w.Key("isUseMME");
  w.Bool(settings_.isUseMME);
  w.Key("isProcessAGC");
  w.Bool(settings_.isProcessAGC);
  w.Key("isProcessEcho");
  w.Bool(settings_.isProcessEcho);
  w.Key("isProcessNoise");
  w.Bool(settings_.isProcessNoise);
  w.Key("defaultDeviceId");
  w.Int(default_device_);
  w.Key("devices");
  w.StartArray();
  for (const Device& d : devices_) {
    w.StartObject();
    w.Key("id");
    w.Int(d.index);
    w.Key("name");
    w.String(d.name.c_str());
    w.Key("channels");
    w.Int(d.channels);
    w.Key("sampleRate");
    w.Int(static_cast<int>(d.sampleRate));
    w.Key("isDefault");
    w.Bool(d.index == default_device_);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return text.GetString();
}

bool ZavRecording::SaveMicrophoneInfo() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnsureSettings();
  if (devices_.empty()) RefreshDevices();
  sql::Database& db = OpenDatabase();
  if (!db.isOpen()) return false;
  // IsNeedSettingMicrophone later compares the devices it finds with this number.
  settings_.deviceCount = static_cast<int>(devices_.size());
  try {
    sql::TableHandle table(db.getHandle(), kTable, sql::zav_microphoneInfo_def);
    table.open("userId == 0");
    sql::Record fresh(table.fields());
    // The settings live in one row, that of user 0. It is updated in place when it exists;
    // otherwise the empty record is filled and added, and the pointer comparison below tells the
    // two cases apart.
    sql::Record* r = table.recordCount() > 0 ? table.getTopRecord() : &fresh;
    r->setInteger("userId", 0);
    r->setInteger("deviceCount", settings_.deviceCount);
    r->setBool("isDefaultDevice", settings_.isDefaultDevice);
    r->setInteger("deviceId", settings_.deviceId);
    r->setString("deviceName", AnsiToUtf8(settings_.deviceName));
    r->setInteger("deviceType", settings_.deviceType);
    r->setInteger("deviceVolume", settings_.deviceVolume);
    r->setBool("isUseMME", settings_.isUseMME);
    r->setBool("isProcessAGC", settings_.isProcessAGC);
    r->setBool("isProcessEcho", settings_.isProcessEcho);
    r->setBool("isProcessNoise", settings_.isProcessNoise);
    const bool ok = r == &fresh ? table.addRecord(r) : table.updateRecord(r);
    if (ok) settings_stored_ = true;
    return ok;
  } catch (const sql::Exception& e) {
    ZAV_LOG("zav_microphoneInfo: %s", e.message().c_str());
    return false;
  }
}

bool ZavRecording::SetMicrophoneProcess(bool use_mme, bool process_agc, bool process_echo,
                                        bool process_ns) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnsureSettings();
  settings_.isUseMME = use_mme;
  settings_.isProcessAGC = process_agc;
  settings_.isProcessEcho = process_echo;
  settings_.isProcessNoise = process_ns;
  if (devices_.empty()) RefreshDevices();
  // The answer says whether any input can be used, possibly a fallback; it says nothing about the
  // flags, which are kept either way.
  return ResolveDevice() != nullptr;
}

bool ZavRecording::SetMicrophoneVolume(int level) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnsureSettings();
  // Remembered even if the mixer refuses it. Without a device the name below is empty, which leads
  // to the "default" control.
  settings_.deviceVolume = std::clamp(level, 0, 100);
  if (devices_.empty()) RefreshDevices();
  const Device* d = ResolveDevice();
  const std::string mixer = ZavMicSetting::MixerNameForDevice(d ? d->name : std::string());
  return ZavMicSetting::SetCaptureVolume(mixer, settings_.deviceVolume);
}

MicrophoneSettings ZavRecording::GetSettings() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnsureSettings();
  return settings_;
}

}  // namespace zavenko
