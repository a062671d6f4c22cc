// The request that saves a raw recording as a WAV file. Requests arrive on UI; the file work
// runs on FILE and replies from there.
#include "zavenko/bindings/binding_recordsave.h"

#include <fcntl.h>
#include <samplerate.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/thread.h"
#include "platform/exclusive_open.h"
#include "platform/unique_fd.h"
#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace binding_recordsave {

using namespace handler_frame;

namespace {

const char kRecordSave[] = "JsExt.RecordSave";
const char kBadArguments[] = "保存录音参数错误";
const char kSaveFailed[] = "保存录音失败";
constexpr int kWavRate = 16000;

// To 16000 Hz with libsamplerate; the result keeps the recording's duration to the sample
// (the converter's edge frames are padded with silence or cut), which the reply reports.
bool Resample(std::vector<int16_t>* samples, int rate) {
  if (rate == kWavRate || samples->empty()) return true;
  const size_t out_count =
      static_cast<size_t>(static_cast<uint64_t>(samples->size()) * kWavRate / rate);
  std::vector<float> in(samples->size()), out(out_count + 64);
  src_short_to_float_array(samples->data(), in.data(), static_cast<int>(in.size()));
  SRC_DATA data{};
  data.data_in = in.data();
  data.input_frames = static_cast<long>(in.size());
  data.data_out = out.data();
  data.output_frames = static_cast<long>(out.size());
  data.src_ratio = static_cast<double>(kWavRate) / rate;
  data.end_of_input = 1;
  if (src_simple(&data, SRC_SINC_FASTEST, 1) != 0) return false;
  out.resize(static_cast<size_t>(data.output_frames_gen));
  out.resize(out_count, 0.0f);
  samples->assign(out_count, 0);
  src_float_to_short_array(out.data(), samples->data(), static_cast<int>(out_count));
  return true;
}

// A 16 kHz mono 16-bit WAV of `samples` through libsndfile, on a descriptor we opened.
bool WriteWav(int fd, const std::vector<int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = kWavRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  UniqueSndfile file(sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE));
  if (!file) return false;
  const sf_count_t n = static_cast<sf_count_t>(samples.size());
  return sf_write_short(file.get(), samples.data(), n) == n;
}

ListValue SaveReply(bool ok, const std::string& text, int64_t ms) {
  ListValue reply;
  reply.SetString(0, ok ? "ZAV_OK" : "ZAV_ERROR");
  reply.SetString(1, text);
  if (ok) reply.SetInt(2, static_cast<int32_t>(ms));
  return reply;
}

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kRecordSave)) return false;
    SaveRecording(browser, m->GetName(), m->args());
    return true;
  }
};

}  // namespace

void SaveRecording(const RefPtr<Browser>& browser, const std::string& name, const ListValue& args) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner || !HasLayout(args, {ValueType::kString, ValueType::kInt, ValueType::kString}) ||
      !IsPlainFileName(args.GetString(0)) || !IsPlainFileName(args.GetString(2)) ||
      args.GetInt(1) < 8000 || args.GetInt(1) > 192000) {
    Reply(browser, name, SaveReply(false, kBadArguments, 0));
    return;
  }
  const std::string temp = JoinPath(runner->GetAppDir(), kTempFolder);
  const std::string raw = JoinPath(temp, args.GetString(0));
  const std::string wav = JoinPath(temp, args.GetString(2) + ".wav");
  const std::string saved = args.GetString(2);
  const int rate = args.GetInt(1);
  engine::PostTask(engine::ThreadId::FILE, [browser, name, raw, wav, saved, rate] {
    const int64_t ms = SaveRawAsWav(raw, rate, wav);
    Reply(browser, name, SaveReply(ms >= 0, ms >= 0 ? saved : kSaveFailed, ms));
  });
}

int64_t SaveRawAsWav(const std::string& raw_path, int sample_rate, const std::string& wav_path) {
  if (sample_rate <= 0) return -1;
  // A planted link must not make us read, or write through to, a file elsewhere.
  platform::UniqueFd in(open(raw_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (in.get() < 0 || fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  // A WAV's sizes are 32-bit; a raw file longer than that is no recording of ours.
  if (static_cast<uint64_t>(st.st_size) > 0xF0000000ULL) return -1;
  std::vector<int16_t> samples(static_cast<size_t>(st.st_size) / 2);
  size_t got = 0;
  char* p = reinterpret_cast<char*>(samples.data());
  const size_t want = samples.size() * 2;
  while (got < want) {
    ssize_t n = read(in.get(), p + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    got += static_cast<size_t>(n);
  }
  if (!Resample(&samples, sample_rate)) return -1;
  if (static_cast<uint64_t>(samples.size()) * 2 > 0xFFFFFFFFULL - 36) return -1;

  const std::string fresh = wav_path + "." + NewUuidText() + ".part";
  {
    platform::UniqueFd out = platform::CreateExclusive(fresh, 0644);
    if (out.get() < 0) return -1;
    if (!WriteWav(out.get(), samples) || fsync(out.get()) != 0) {
      unlink(fresh.c_str());
      return -1;
    }
  }
  if (rename(fresh.c_str(), wav_path.c_str()) != 0) {
    unlink(fresh.c_str());
    return -1;
  }
  return static_cast<int64_t>(samples.size()) * 1000 / kWavRate;
}

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_recordsave
}  // namespace zavenko
