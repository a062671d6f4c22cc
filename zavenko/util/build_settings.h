// The settings of the build: service addresses, the time server, the request-proof cipher
// key and the machine-id scrambling tables. Defaults come from the build ("zav_build_settings.h",
// set by CMake cache variables); a file "zavclient.ini" beside the program may override each
// one in its section "zavclient":
//
//   [zavclient]
//   serverBase=...      interfaceBase=...   webSite=...        resourceServer=...
//   ossEndpoint=...     timeServer=...      timePort=37        cipherKey=...
//   midPad=...          midKey=...          midPositions=7,14,...  midMask=...  midSubst=...
//   ffmpegProgram=...   (the video encoder; empty: "ffmpeg" found on PATH)
//   maxReplyBytes=...   (the largest decoded reply of one request, 1 or more)
//   maxDownloadBytes=... (the largest unit or file download, 1 or more)
//   transferHosts=a.example,b.example  (hosts downloads may use besides those of the
//                        four addresses: external dubbing sources, picture hosts)
//
// An override that does not fit its setting's shape (a port outside 1-65535, a table of the
// wrong size) is ignored and the default stays. The cipher key is a secret: it is never
// logged or shown. The process-wide settings are read and replaced under a lock, so any
// thread may call these functions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zavenko {

struct BuildSettings {
  std::string server_base;
  std::string interface_base;
  std::string web_site;
  std::string resource_server;
  std::string oss_endpoint;
  std::string time_server;
  int time_port = 0;
  // DES uses its first 8 bytes; a shorter key is completed with zero bytes.
  std::string cipher_key;
  // Machine-id tables: pad and key texts of 20 characters, 20 positions (0-19), 20 mask
  // capitals and 20 substitute capitals from "A" to "L" (each plus 14 is still a capital).
  std::string mid_pad;
  std::string mid_key;
  std::array<int, 20> mid_positions{};
  std::string mid_mask;
  std::string mid_subst;
  // The external video encoder; empty means "ffmpeg" on PATH.
  std::string ffmpeg_program;
  // A request whose reply decodes to more bytes than this fails (a gzip body is counted
  // inflated).
  int64_t max_reply_bytes = 0;
  // A unit, library or file download past this many bytes fails.
  int64_t max_download_bytes = 0;
  // Comma-separated host names that downloads may fetch from besides the hosts of the four
  // addresses above.
  std::string transfer_hosts;
};

// The defaults of this build.
BuildSettings DefaultBuildSettings();

// The defaults with the overrides of "zavclient.ini" in `program_folder`.
BuildSettings LoadBuildSettings(const std::string& program_folder);

// One key of "zavclient.ini": its section, its name and this build's default as the file
// would spell it. A secret (the cipher key, the machine-id tables) has `secret` set and no
// default text, so that no listing can show it.
struct IniSettingKey {
  std::string section;
  std::string key;
  std::string default_text;
  bool secret = false;
};

// Every key that LoadBuildSettings reads, in the order it reads them.
std::vector<IniSettingKey> IniSettingKeys();

// Loads the settings of `program_folder` and makes them the process-wide settings.
void InitBuildSettings(const std::string& program_folder);

// A copy of the process-wide settings (the defaults until something was installed).
BuildSettings GetBuildSettings();

// Replaces the process-wide settings (start-up and tests).
void SetBuildSettings(const BuildSettings& settings);

}  // namespace zavenko
