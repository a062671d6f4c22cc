// The request that saves a raw recording as a WAV file. Requests arrive on UI; the file work
// runs on FILE and replies from there.
#include "zavenko/bindings/binding_recordsave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/process_message.h"
#include "engine/thread.h"
#include "platform/unique_fd.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/file_util.h"

namespace zavenko {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ValueType;

namespace binding_recordsave {
namespace {

const char kRecordSave[] = "JsExt.RecordSave";
const char kBadArguments[] = "保存录音参数错误";
const char kSaveFailed[] = "保存录音失败";
constexpr int kWavRate = 16000;

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void PutLe(std::vector<unsigned char>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::vector<unsigned char> WavHeader(uint32_t data_bytes) {
  std::vector<unsigned char> h;
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  PutLe(h, 36 + data_bytes, 4);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(h, 16, 4);
  PutLe(h, 1, 2);  // PCM
  PutLe(h, 1, 2);  // mono
  PutLe(h, kWavRate, 4);
  PutLe(h, kWavRate * 2, 4);
  PutLe(h, 2, 2);
  PutLe(h, 16, 2);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  PutLe(h, data_bytes, 4);
  return h;
}

// Linear interpolation to 16000 Hz; recordings are speech, far below either Nyquist rate.
std::vector<int16_t> Resample(const std::vector<int16_t>& in, int rate) {
  if (rate == kWavRate || in.empty()) return in;
  const size_t out_count = static_cast<size_t>(static_cast<double>(in.size()) * kWavRate / rate);
  std::vector<int16_t> out(out_count);
  for (size_t i = 0; i < out_count; ++i) {
    const double pos = static_cast<double>(i) * rate / kWavRate;
    const size_t k = static_cast<size_t>(pos);
    const double f = pos - static_cast<double>(k);
    const double a = in[std::min(k, in.size() - 1)];
    const double b = in[std::min(k + 1, in.size() - 1)];
    out[i] = static_cast<int16_t>(a + (b - a) * f);
  }
  return out;
}

void Answer(const RefPtr<Browser>& browser, const std::string& name, bool ok,
            const std::string& text, int64_t ms) {
  if (!browser) return;
  RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
  m->GetArgumentList()->SetString(0, ok ? "ZAV_OK" : "ZAV_ERROR");
  m->GetArgumentList()->SetString(1, text);
  if (ok) m->GetArgumentList()->SetInt(2, static_cast<int32_t>(ms));
  browser->SendProcessMessage(m);
}

class RecordSaveDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !ClaimsRequest(m->GetName(), kRecordSave, false)) return false;
    On_RecordSave(browser, m->GetName(), m->args());
    return true;
  }

 private:
  static void On_RecordSave(RefPtr<Browser> browser, const std::string& name, const ListValue& a) {
    ZavRunner* runner = ZavRunner::Get();
    if (!runner || a.GetSize() != 3 || a.GetType(0) != ValueType::kString ||
        a.GetType(1) != ValueType::kInt || a.GetType(2) != ValueType::kString ||
        !IsPlainFileName(a.GetString(0)) || !IsPlainFileName(a.GetString(2)) ||
        a.GetInt(1) < 8000 || a.GetInt(1) > 192000) {
      Answer(browser, name, false, kBadArguments, 0);
      return;
    }
    const std::string temp = JoinPath(runner->GetAppDir(), "temp");
    const std::string raw = JoinPath(temp, a.GetString(0));
    const std::string wav = JoinPath(temp, a.GetString(2) + ".wav");
    const std::string saved = a.GetString(2);
    const int rate = a.GetInt(1);
    engine::PostTask(engine::ThreadId::FILE, [browser, name, raw, wav, saved, rate] {
      const int64_t ms = SaveRawAsWav(raw, rate, wav);
      Answer(browser, name, ms >= 0, ms >= 0 ? saved : kSaveFailed, ms);
    });
  }
};

}  // namespace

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
  samples = Resample(samples, sample_rate);
  const uint64_t data_bytes = static_cast<uint64_t>(samples.size()) * 2;
  if (data_bytes > 0xFFFFFFFFULL - 36) return -1;

  const std::string fresh = wav_path + "." + NewUuidText() + ".part";
  {
    platform::UniqueFd out(
        open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.get() < 0) return -1;
    const std::vector<unsigned char> header = WavHeader(static_cast<uint32_t>(data_bytes));
    if (!WriteAll(out.get(), header.data(), header.size()) ||
        !WriteAll(out.get(), samples.data(), static_cast<size_t>(data_bytes)) ||
        fsync(out.get()) != 0) {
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
  set->Insert(RefPtr<BrowserMessageDelegate>(new RecordSaveDelegate()));
}

}  // namespace binding_recordsave
}  // namespace zavenko
