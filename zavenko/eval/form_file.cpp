// Reading and writing the unit form file (format in the header).
#include "zavenko/eval/form_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/unique_fd.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

// Converts a list of sentences to a byte string and back, and moves that string to and from disk.
// Writing builds the whole image in memory before a file is opened. Reading loads the file whole,
// then Reader walks it by one offset, checking the bytes left before each move.
constexpr size_t kSignatureBytes = 8;

void PutU32(std::string& out, uint32_t v) {
  // Shifts put the low byte first whatever the machine's own order: 258 goes out as 02 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool PutText(std::string& out, const std::string& text) {
  // The size bound also keeps the cast to 32 bits below exact.
  if (text.find('\0') != std::string::npos || text.size() > kMaxFormFileBytes) return false;
  PutU32(out, static_cast<uint32_t>(text.size()));
  out += text;
  return true;
}

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool U32(uint32_t* v) {
    // The offset never passes the size, so this unsigned subtraction cannot wrap.
    if (bytes_.size() - at_ < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i)
      *v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    return true;
  }
  bool Text(std::string* text) {
    uint32_t n = 0;
    if (!U32(&n) || bytes_.size() - at_ < n) return false;
    text->assign(bytes_, at_, n);
    at_ += n;
    return text->find('\0') == std::string::npos;
  }
  // Each entry takes at least four bytes, so a count beyond that is a lie.
  bool Count(uint32_t* n) { return U32(n) && *n <= (bytes_.size() - at_) / 4; }
  bool Skip(size_t n) {
    if (bytes_.size() - at_ < n) return false;
    at_ += n;
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  // Not a copy: the string must outlive the reader.
  const std::string& bytes_;
  size_t at_ = 0;
};

}  // namespace

bool WriteFormFile(const std::string& path, const std::vector<FormSentence>& sentences) {
  std::string out(kFormFileSignature, kSignatureBytes);
  PutU32(out, static_cast<uint32_t>(sentences.size()));
  for (const FormSentence& s : sentences) {
    if (!PutText(out, s.text)) return false;
    PutU32(out, static_cast<uint32_t>(s.words.size()));
    for (const std::string& w : s.words)
      if (!PutText(out, w)) return false;
  }
  // PutText bounds single texts; this bounds their sum, before anything on disk is touched.
  if (out.size() > kMaxFormFileBytes) return false;
  const std::string part = path + ".part";
  platform::UniqueFd fd(open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) return false;
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = write(fd.get(), out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Stopping here leaves `done` short, which counts as failure below.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Close comes first because it can still report a failed write; the rename runs only once every
  // byte is accepted, so a failure leaves the old file in place.
  const bool ok = fd.Close() && done == out.size() && rename(part.c_str(), path.c_str()) == 0;
  if (!ok) unlink(part.c_str());
  return ok;
}

bool ReadFormFile(const std::string& path, std::vector<FormSentence>* sentences) {
  sentences->clear();
  struct stat st;
  // The size is checked before anything is read, so a huge file costs nothing.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > kMaxFormFileBytes)
    return false;
  std::string bytes;
  // Checked again because the file may have grown since stat.
  if (!ReadFileToString(path, bytes) || bytes.size() > kMaxFormFileBytes) return false;
  if (bytes.size() < kSignatureBytes ||
      std::memcmp(bytes.data(), kFormFileSignature, kSignatureBytes) != 0)
    return false;
  Reader reader(bytes);
  reader.Skip(kSignatureBytes);
  uint32_t count = 0;
  if (!reader.Count(&count)) return false;
  // Count has capped this at a quarter of the bytes left, so with 400 left a count of 101 is
  // refused before it can size the vector.
  std::vector<FormSentence> read(count);
  for (FormSentence& s : read) {
    uint32_t words = 0;
    if (!reader.Text(&s.text) || !reader.Count(&words)) return false;
    s.words.resize(words);
    for (std::string& w : s.words)
      if (!reader.Text(&w)) return false;
  }
  if (!reader.AtEnd()) return false;
  // The caller's list is filled only here, so every earlier return leaves it empty.
  sentences->swap(read);
  return true;
}

}  // namespace zavenko
