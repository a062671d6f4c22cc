#include "zavenko/util/build_settings.h"

#include <mutex>
#include <optional>

#include "zav_build_settings.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/ini_file.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

constexpr char kIniName[] = "zavclient.ini";
constexpr char kSection[] = "zavclient";

std::optional<std::array<int, 20>> parse_positions(const std::string& text) {
  std::vector<std::string> items = SplitString(text, ",", true);
  if (items.size() != 20) return std::nullopt;
  std::array<int, 20> out{};
  for (size_t i = 0; i < items.size(); ++i) {
    std::string item = items[i];
    Trim(item);
    if (item.empty() || item.size() > 2 ||
        item.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    int v = StringToIntClamped(item);
    if (v > 19) return std::nullopt;
    out[i] = v;
  }
  return out;
}

bool is_letter_table(const std::string& text, char last) {
  if (text.size() != 20) return false;
  for (char c : text) {
    if (c < 'A' || c > last) return false;
  }
  return true;
}

// Pad and key texts are 20 printable ASCII characters, so that the scramble stays in ASCII.
bool is_printable_20(const std::string& text) {
  if (text.size() != 20) return false;
  for (char c : text) {
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

void override_text(const std::string& ini, const char* key, std::string& value) {
  std::optional<std::string> v = ReadIniString(ini, kSection, key);
  if (v && !v->empty()) value = *v;
}

void override_checked(const std::string& ini, const char* key, std::string& value,
                      bool (*fits)(const std::string&)) {
  std::optional<std::string> v = ReadIniString(ini, kSection, key);
  if (v && fits(*v)) value = *v;
}

std::mutex g_mutex;
std::optional<BuildSettings> g_settings;  // guarded by g_mutex

}  // namespace

BuildSettings DefaultBuildSettings() {
  BuildSettings s;
  s.server_base = ZAV_DEFAULT_SERVER_BASE;
  s.interface_base = ZAV_DEFAULT_INTERFACE_BASE;
  s.web_site = ZAV_DEFAULT_WEB_SITE;
  s.resource_server = ZAV_DEFAULT_RESOURCE_SERVER;
  s.oss_endpoint = ZAV_DEFAULT_OSS_ENDPOINT;
  s.time_server = ZAV_DEFAULT_TIME_SERVER;
  s.time_port = ZAV_DEFAULT_TIME_PORT;
  s.max_reply_bytes = ZAV_DEFAULT_MAX_REPLY_BYTES;
  s.max_download_bytes = ZAV_DEFAULT_MAX_DOWNLOAD_BYTES;
  s.transfer_hosts = ZAV_DEFAULT_TRANSFER_HOSTS;
  s.cipher_key = ZAV_DEFAULT_CIPHER_KEY;
  s.mid_pad = ZAV_DEFAULT_MID_PAD;
  s.mid_key = ZAV_DEFAULT_MID_KEY;
  s.mid_positions = parse_positions(ZAV_DEFAULT_MID_POSITIONS).value_or(std::array<int, 20>{});
  s.mid_mask = ZAV_DEFAULT_MID_MASK;
  s.mid_subst = ZAV_DEFAULT_MID_SUBST;
  return s;
}

BuildSettings LoadBuildSettings(const std::string& program_folder) {
  BuildSettings s = DefaultBuildSettings();
  const std::string ini = JoinPath(program_folder, kIniName);
  override_text(ini, "serverBase", s.server_base);
  override_text(ini, "interfaceBase", s.interface_base);
  override_text(ini, "webSite", s.web_site);
  override_text(ini, "resourceServer", s.resource_server);
  override_text(ini, "ossEndpoint", s.oss_endpoint);
  override_text(ini, "timeServer", s.time_server);
  override_text(ini, "ffmpegProgram", s.ffmpeg_program);
  int port = ReadIniInt(ini, kSection, "timePort", s.time_port);
  if (port >= 1 && port <= 65535) s.time_port = port;
  int max_reply = ReadIniInt(ini, kSection, "maxReplyBytes", 0);
  if (max_reply >= 1) s.max_reply_bytes = max_reply;
  if (std::optional<std::string> v = ReadIniString(ini, kSection, "maxDownloadBytes")) {
    std::string text = *v;
    Trim(text);
    // At most 18 digits, so the number cannot wrap.
    int64_t bytes = text.empty() || text.size() > 18 ||
                            text.find_first_not_of("0123456789") != std::string::npos
                        ? 0
                        : StringToInt64(text);
    if (bytes >= 1) s.max_download_bytes = bytes;
  }
  override_text(ini, "transferHosts", s.transfer_hosts);
  override_text(ini, "cipherKey", s.cipher_key);
  override_checked(ini, "midPad", s.mid_pad, is_printable_20);
  override_checked(ini, "midKey", s.mid_key, is_printable_20);
  if (std::optional<std::string> v = ReadIniString(ini, kSection, "midPositions")) {
    if (auto positions = parse_positions(*v)) s.mid_positions = *positions;
  }
  override_checked(ini, "midMask", s.mid_mask,
                   [](const std::string& t) { return is_letter_table(t, 'Z'); });
  override_checked(ini, "midSubst", s.mid_subst,
                   [](const std::string& t) { return is_letter_table(t, 'L'); });
  return s;
}

void InitBuildSettings(const std::string& program_folder) {
  SetBuildSettings(LoadBuildSettings(program_folder));
}

BuildSettings GetBuildSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_settings) g_settings = DefaultBuildSettings();
  return *g_settings;
}

void SetBuildSettings(const BuildSettings& settings) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_settings = settings;
}

}  // namespace zavenko
