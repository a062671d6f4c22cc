// The recorder of this process: microphone capture through PortAudio (ALSA host API) into
// raw files, and the microphone settings kept in "setting.db" beside the program.
//
// Threads: StartRecord blocks its caller (a recording-pool worker) for the whole capture.
// PortAudio's callback thread puts the samples into a ring buffer and a writer thread of
// the recorder drains it into the file; StopRecord may come from any thread. Only one
// recording runs at a time in a process. The settings operations may come from any thread;
// `mutex_` guards the settings, the device list and PortAudio's library state.
//
// A raw file holds 16-bit signed little-endian mono samples at the rate that StartRecord
// answers (16000 Hz unless the device cannot do it), without any header.
//
// The devices are PortAudio's ALSA input devices. PortAudio numbers them anew whenever it
// lists them, so a chosen device is found again by its name; LoadMicrophoneInfo and
// IsNeedSettingMicrophone list them afresh (except while a recording runs).
//
// LoadMicrophoneInfo answers this JSON object (texts UTF-8):
//   {"deviceCount": <input devices present>,
//    "isDefaultDevice": <bool>, "deviceId": <PortAudio index of the choice, -1 none>,
//    "deviceName": <name of the choice>, "deviceType": <PortAudio host API type>,
//    "deviceVolume": <0..100, -1 never set>, "isUseMME": <bool>, "isProcessAGC": <bool>,
//    "isProcessEcho": <bool>, "isProcessNoise": <bool>,
//    "defaultDeviceId": <index of the system's default input device, -1 none>,
//    "devices": [{"id": <index>, "name": <text>, "channels": <max input channels>,
//                 "sampleRate": <default rate in Hz>, "isDefault": <bool>}, ...]}
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zavenko/db/database.h"

namespace zavenko {

// Receives the live level (0 silence .. 100 full scale, over a 60 dB range) and the
// caller's value, about ten times a second, on the thread that called StartRecord.
using RecordLevelCallback = std::function<void(int level, int user_value)>;

// The stored microphone choice and switches (one row of `zav_microphoneInfo`, userId 0).
struct MicrophoneSettings {
  int deviceCount = 0;
  bool isDefaultDevice = true;
  int deviceId = -1;
  std::string deviceName;
  int deviceType = 0;
  int deviceVolume = -1;
  bool isUseMME = false;
  bool isProcessAGC = false;
  bool isProcessEcho = false;
  bool isProcessNoise = false;
};

class ZavRecording {
 public:
  // Error texts of StartRecord.
  static const char kErrorBusy[];
  static const char kErrorNoDevice[];
  static const char kErrorOpenDevice[];
  static const char kErrorDeviceLost[];
  static const char kErrorFile[];
  static const char kErrorBadLength[];

  // Registers the object as the process's recorder, which keeps "setting.db" in
  // `program_folder` (the working folder when it is empty).
  explicit ZavRecording(std::string program_folder);
  // Ends a running recording and waits for it, then clears the registration.
  ~ZavRecording();
  ZavRecording(const ZavRecording&) = delete;
  ZavRecording& operator=(const ZavRecording&) = delete;

  // The registered recorder, or null.
  static ZavRecording* Get();

  // Loads the stored settings when not loaded yet; the device list is made on first use. A
  // recorder that is not initialised reads them on its first call that uses or changes them.
  void Initialize();
  // The settings database, opened (and its table created) when it is not open yet; a
  // failure leaves it closed and is not thrown.
  sql::Database& OpenDatabase();
  void CloseDatabase();
  // Where the next opening of "setting.db" looks. The core makes its recorder before it
  // knows the program folder, and hands the folder on once it is set.
  void SetProgramFolder(const std::string& program_folder);

  // Records the chosen microphone into `raw_path` for `seconds` or until StopRecord.
  // True with the file written (a stopped recording counts); false with `error` telling
  // why, and no file left behind. `sample_rate` receives the rate of the samples.
  bool StartRecord(double seconds, const std::string& raw_path, std::string& error,
                   int& sample_rate, RecordLevelCallback level_callback, int user_value);
  // Ends the running recording early; false when none runs.
  bool StopRecord();

  // Stores the choice; true when it names a present input device.
  bool ChangeMicrophone(bool is_default_device, int device_index, const std::string& name);
  // The default input device's default low and high latency in units of 0.1 ms (0 and 0
  // without a device).
  void GetInputLatency(int& low, int& high);
  // False, after applying the stored volume, when stored settings exist and still match
  // the present devices (their count, and the chosen device by name); true otherwise.
  bool IsNeedSettingMicrophone();
  std::string LoadMicrophoneInfo();
  // Writes the current settings into the row of userId 0.
  bool SaveMicrophoneInfo();
  // Stores the switches (kept for the settings page; capture applies no processing) and
  // resolves the chosen device again; true when a device is resolved.
  bool SetMicrophoneProcess(bool use_mme, bool process_agc, bool process_echo, bool process_ns);
  // Stores the level (clamped to 0..100) and applies it to the chosen device's mixer;
  // false when no mixer control took it.
  bool SetMicrophoneVolume(int level);

  MicrophoneSettings GetSettings();

 private:
  struct Device {
    int index;
    std::string name;
    int channels;
    double sampleRate;
    double lowLatency;
    double highLatency;
    int hostApiType;
  };
  class Capture;

  // All of these expect `mutex_` held.
  void EnsurePortAudio();
  void RefreshDevices();
  // The stored settings, read on the first call that uses or changes them.
  void EnsureSettings();
  void LoadSettings();
  // The stored choice among the present devices, or null.
  const Device* FindChoice() const;
  // The choice, else the default input device, else any; null without input devices.
  const Device* ResolveDevice();

  mutable std::recursive_mutex mutex_;
  std::string program_folder_;  // where "setting.db" is; guarded by `mutex_`
  sql::Database db_;
  bool port_audio_ = false;   // Pa_Initialize held
  bool stream_open_ = false;  // PortAudio cannot restart under an open stream
  bool settings_loaded_ = false;
  bool settings_stored_ = false;  // a row was read or written
  MicrophoneSettings settings_;
  std::vector<Device> devices_;
  int default_device_ = -1;

  // The running capture; guarded by `capture_mutex_`, which StopRecord and StartRecord's
  // start and end take.
  std::mutex capture_mutex_;
  std::condition_variable capture_ended_;
  Capture* capture_ = nullptr;
  // A stop that came while the recording was still opening its device.
  bool stop_pending_ = false;
  std::atomic<bool> recording_{false};
};

}  // namespace zavenko
