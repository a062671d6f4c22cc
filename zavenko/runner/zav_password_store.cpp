// Remembered passwords: AES-256-GCM under a per-installation secret of 32 random bytes.
// Stored form: marker, then Base64 of nonce (12 bytes), cipher text and tag (16 bytes).
#include "zavenko/runner/zav_password_store.h"

#include <fcntl.h>
#include <nettle/gcm.h>
#include <nettle/memops.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/unique_fd.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

const char kMarker[] = "\x01zpw1:";
constexpr size_t kMarkerLength = sizeof kMarker - 1;
constexpr size_t kSecretSize = 32;
constexpr size_t kNonceSize = GCM_IV_SIZE;
constexpr size_t kTagSize = GCM_DIGEST_SIZE;

// Zeroes a secret buffer when it goes.
struct SecretBytes {
  unsigned char bytes[kSecretSize];
  ~SecretBytes() { explicit_bzero(bytes, sizeof bytes); }
};

std::string ConfigHome() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = getenv("HOME");
  if (!home || !home[0]) {
    passwd* pw = getpwuid(getuid());
    if (!pw || !pw->pw_dir) return "";
    home = pw->pw_dir;
  }
  return JoinPath(home, ".config");
}

// Creates every missing level of `path` readable by the user only.
bool MakePrivateFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string prefix = path.substr(0, pos);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadAll(int fd, unsigned char* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Reads the secret; a file that others may read, that is not ours or has the wrong size is
// not trusted.
bool ReadSecret(const std::string& path, unsigned char* out) {
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0 || st.st_size != static_cast<off_t>(kSecretSize))
    return false;
  return ReadAll(fd.get(), out, kSecretSize);
}

bool RandomBytes(unsigned char* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = getrandom(out + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// The key folder must be a real folder of the user: a link or someone else's folder is
// refused. One of ours that group or others may enter is tightened to 0700, which is safe
// because a key file that is not ours is refused anyway (ReadSecret).
bool SecureKeyFolder(const std::string& folder) {
  platform::UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (!fd.valid() || fstat(fd.get(), &st) != 0 || st.st_uid != getuid()) return false;
  if ((st.st_mode & 077) != 0 && fchmod(fd.get(), 0700) != 0) return false;
  return true;
}

// Writes a fresh secret into a temporary file beside `path`; its name, or "" on failure
// (nothing is then left behind).
std::string WriteFreshSecret(const std::string& folder) {
  unsigned char fresh[kSecretSize];
  if (!RandomBytes(fresh, sizeof fresh)) return "";
  std::string temp = JoinPath(folder, ".installation.key.XXXXXX");
  platform::UniqueFd fd(mkostemp(&temp[0], O_CLOEXEC));  // 0600
  bool written = fd.valid() && write(fd.get(), fresh, sizeof fresh) == ssize_t(sizeof fresh) &&
                 fsync(fd.get()) == 0;
  explicit_bzero(fresh, sizeof fresh);
  written = fd.valid() && fd.Close() && written;
  if (!written) {
    if (temp.back() != 'X') unlink(temp.c_str());
    return "";
  }
  return temp;
}

// The secret, made on first use. The key appears under its name complete or not at all:
// written to a temporary file, then linked into place. link() fails when another first
// start won the race, and both then use the winner's key.
bool LoadOrCreateSecret(unsigned char* out) {
  std::string path = InstallationSecretPath();
  if (path.empty()) return false;
  std::string folder = path.substr(0, path.rfind('/'));
  if (!MakePrivateFolders(folder) || !SecureKeyFolder(folder)) return false;
  if (ReadSecret(path, out)) return true;
  std::string temp = WriteFreshSecret(folder);
  if (temp.empty()) return false;
  bool linked = link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST;
  unlink(temp.c_str());
  if (!linked) return false;
  platform::UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) fsync(dir.get());  // the new name survives a power cut with its bytes
  return ReadSecret(path, out);
}

std::string ToBase64(const std::vector<unsigned char>& bytes) {
  std::string text(Base64encodeLength(static_cast<int>(bytes.size())), '\0');
  int written = Base64encode(&text[0], bytes.data(), static_cast<int>(bytes.size()));
  text.resize(written > 0 ? written - 1 : 0);
  return text;
}

std::vector<unsigned char> FromBase64(const std::string& text) {
  std::vector<unsigned char> bytes(Base64decodeLength(text.c_str()));
  int n = Base64decode(bytes.data(), text.c_str());
  bytes.resize(n > 0 ? n : 0);
  return bytes;
}

}  // namespace

std::string InstallationSecretPath() {
  std::string home = ConfigHome();
  if (home.empty()) return "";
  return JoinPath(JoinPath(home, "zavclient"), "installation.key");
}

std::string EncipherRememberedPassword(const std::string& password) {
  SecretBytes secret;
  if (!LoadOrCreateSecret(secret.bytes)) return "";
  std::vector<unsigned char> blob(kNonceSize + password.size() + kTagSize);
  if (!RandomBytes(blob.data(), kNonceSize)) return "";
  gcm_aes256_ctx ctx;
  gcm_aes256_set_key(&ctx, secret.bytes);
  gcm_aes256_set_iv(&ctx, kNonceSize, blob.data());
  gcm_aes256_encrypt(&ctx, password.size(), blob.data() + kNonceSize,
                     reinterpret_cast<const uint8_t*>(password.data()));
  gcm_aes256_digest(&ctx, kTagSize, blob.data() + kNonceSize + password.size());
  explicit_bzero(&ctx, sizeof ctx);
  return std::string(kMarker, kMarkerLength) + ToBase64(blob);
}

bool IsRememberedPasswordForm(const std::string& text) {
  return text.compare(0, kMarkerLength, kMarker, kMarkerLength) == 0;
}

bool DecipherRememberedPassword(const std::string& stored, std::string* password) {
  if (!IsRememberedPasswordForm(stored)) return false;
  std::string encoded = stored.substr(kMarkerLength);
  std::vector<unsigned char> blob = FromBase64(encoded);
  // The text must be exactly the Base64 of the blob, so nothing can be appended unseen.
  if (blob.size() < kNonceSize + kTagSize || ToBase64(blob) != encoded) return false;
  SecretBytes secret;
  if (!ReadSecret(InstallationSecretPath(), secret.bytes)) return false;
  size_t length = blob.size() - kNonceSize - kTagSize;
  std::string clear(length, '\0');
  gcm_aes256_ctx ctx;
  gcm_aes256_set_key(&ctx, secret.bytes);
  gcm_aes256_set_iv(&ctx, kNonceSize, blob.data());
  gcm_aes256_decrypt(&ctx, length, reinterpret_cast<uint8_t*>(&clear[0]), blob.data() + kNonceSize);
  uint8_t tag[kTagSize];
  gcm_aes256_digest(&ctx, kTagSize, tag);
  explicit_bzero(&ctx, sizeof ctx);
  if (!nettle_memeql_sec(tag, blob.data() + kNonceSize + length, kTagSize)) return false;
  *password = std::move(clear);
  return true;
}

}  // namespace zavenko
