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

bool is_mask_table(const std::string& text) { return is_letter_table(text, 'Z'); }
bool is_subst_table(const std::string& text) { return is_letter_table(text, 'L'); }

// One key of the ini file: how its override is read into the settings and how the setting
// is spelled in the file. The reader and the listing both walk one table, so the listing
// names exactly the keys that are read. A secret has no spelling, so nothing can show it.
struct IniRow {
  const char* key;
  void (*read)(const std::string& ini, const char* key, BuildSettings& s);
  std::string (*spell)(const BuildSettings& s);
};

// A text setting that any non-empty override replaces.
template <std::string BuildSettings::*M>
void read_text(const std::string& ini, const char* key, BuildSettings& s) {
  std::optional<std::string> v = ReadIniString(ini, kSection, key);
  if (v && !v->empty()) s.*M = *v;
}

// A text setting that only an override of its shape replaces.
template <std::string BuildSettings::*M, bool (*Fits)(const std::string&)>
void read_checked(const std::string& ini, const char* key, BuildSettings& s) {
  std::optional<std::string> v = ReadIniString(ini, kSection, key);
  if (v && Fits(*v)) s.*M = *v;
}

template <std::string BuildSettings::*M>
std::string spell_text(const BuildSettings& s) {
  return s.*M;
}

template <std::string BuildSettings::*M>
constexpr IniRow text_row(const char* key) {
  return {key, read_text<M>, spell_text<M>};
}

void read_time_port(const std::string& ini, const char* key, BuildSettings& s) {
  int port = ReadIniInt(ini, kSection, key, s.time_port);
  if (port >= 1 && port <= 65535) s.time_port = port;
}

void read_max_reply(const std::string& ini, const char* key, BuildSettings& s) {
  int max_reply = ReadIniInt(ini, kSection, key, 0);
  if (max_reply >= 1) s.max_reply_bytes = max_reply;
}

void read_max_download(const std::string& ini, const char* key, BuildSettings& s) {
  std::optional<std::string> v = ReadIniString(ini, kSection, key);
  if (!v) return;
  std::string text = *v;
  Trim(text);
  // At most 18 digits, so the number cannot wrap.
  int64_t bytes =
      text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos
          ? 0
          : StringToInt64(text);
  if (bytes >= 1) s.max_download_bytes = bytes;
}

void read_mid_positions(const std::string& ini, const char* key, BuildSettings& s) {
  if (std::optional<std::string> v = ReadIniString(ini, kSection, key)) {
    if (auto positions = parse_positions(*v)) s.mid_positions = *positions;
  }
}

const IniRow kIniRows[] = {
    text_row<&BuildSettings::server_base>("serverBase"),
    text_row<&BuildSettings::interface_base>("interfaceBase"),
    text_row<&BuildSettings::web_site>("webSite"),
    text_row<&BuildSettings::resource_server>("resourceServer"),
    text_row<&BuildSettings::oss_endpoint>("ossEndpoint"),
    text_row<&BuildSettings::time_server>("timeServer"),
    text_row<&BuildSettings::ffmpeg_program>("ffmpegProgram"),
    {"timePort", read_time_port,
     [](const BuildSettings& s) { return std::to_string(s.time_port); }},
    {"maxReplyBytes", read_max_reply,
     [](const BuildSettings& s) { return std::to_string(s.max_reply_bytes); }},
    {"maxDownloadBytes", read_max_download,
     [](const BuildSettings& s) { return std::to_string(s.max_download_bytes); }},
    text_row<&BuildSettings::transfer_hosts>("transferHosts"),
    // The request-proof key and the machine-id tables are what the program shares with the
    // service alone: read, never spelled out.
    {"cipherKey", read_text<&BuildSettings::cipher_key>, nullptr},
    {"midPad", read_checked<&BuildSettings::mid_pad, is_printable_20>, nullptr},
    {"midKey", read_checked<&BuildSettings::mid_key, is_printable_20>, nullptr},
    {"midPositions", read_mid_positions, nullptr},
    {"midMask", read_checked<&BuildSettings::mid_mask, is_mask_table>, nullptr},
    {"midSubst", read_checked<&BuildSettings::mid_subst, is_subst_table>, nullptr},
};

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
  for (const IniRow& row : kIniRows) row.read(ini, row.key, s);
  return s;
}

std::vector<IniSettingKey> IniSettingKeys() {
  const BuildSettings defaults = DefaultBuildSettings();
  std::vector<IniSettingKey> keys;
  for (const IniRow& row : kIniRows) {
    IniSettingKey key;
    key.section = kSection;
    key.key = row.key;
    key.secret = row.spell == nullptr;
    if (row.spell) key.default_text = row.spell(defaults);
    keys.push_back(std::move(key));
  }
  return keys;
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
