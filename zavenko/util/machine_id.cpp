#include "zavenko/util/machine_id.h"

#include <dirent.h>
#include <unistd.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/unique_dir.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

constexpr char kSysBlock[] = "/sys/block/";
constexpr char kById[] = "/dev/disk/by-id/";
constexpr int kSerialOffset = 20, kSerialSize = 20;
constexpr int kFirmwareOffset = 46, kFirmwareSize = 8;
constexpr int kModelOffset = 54, kModelSize = 40;

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  platform::UniqueDir dir(opendir(path.c_str()));
  if (!dir) return names;
  while (dirent* e = readdir(dir.get())) {
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The first bytes of a sysfs attribute, cut at a NUL and trimmed.
std::string read_attribute(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  char buf[256];
  in.read(buf, sizeof buf);
  std::string text(buf, static_cast<size_t>(in.gcount()));
  text = text.substr(0, text.find('\0'));
  return Trim(text);
}

bool starts_with(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Fixed physical disks, in name order: virtual devices (loop, RAM, mapper, RAID) have no
// "device" link, and removable media and optical drives are left out, so that the order
// does not change when a stick is plugged in.
std::vector<std::string> physical_disks() {
  std::vector<std::string> disks;
  for (const std::string& name : list_dir(kSysBlock)) {
    std::string base = kSysBlock + name;
    if (access((base + "/device").c_str(), F_OK) != 0) continue;
    if (starts_with(name, "sr") || starts_with(name, "fd") || starts_with(name, "loop") ||
        starts_with(name, "zram") || starts_with(name, "ram"))
      continue;
    if (read_attribute(base + "/removable") == "1") continue;
    disks.push_back(name);
  }
  return disks;
}

// The serial of SCSI inquiry page 0x80 (libata answers it with the ATA serial for SATA disks).
std::string vpd_serial(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  unsigned char buf[256];
  in.read(reinterpret_cast<char*>(buf), sizeof buf);
  size_t got = static_cast<size_t>(in.gcount());
  if (got < 4 || buf[1] != 0x80) return "";
  size_t len = std::min<size_t>(buf[3], got - 4);
  std::string text(reinterpret_cast<const char*>(buf + 4), len);
  text = text.substr(0, text.find('\0'));
  return Trim(text);
}

// The serial udev put into the disk's /dev/disk/by-id name ("ata-", the model, "_" and the
// serial). NVMe names may end in a namespace number instead, so they are not read; NVMe
// controllers tell their serial in sysfs anyway.
std::string by_id_serial(const std::string& disk) {
  for (const std::string& name : list_dir(kById)) {
    if (!starts_with(name, "ata-")) continue;
    if (name.find("-part") != std::string::npos) continue;
    char target[4096];
    ssize_t n = readlink((std::string(kById) + name).c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = '\0';
    if (GetFileName(target) != disk) continue;
    size_t sep = name.rfind('_');
    if (sep != std::string::npos && sep + 1 < name.size()) return name.substr(sep + 1);
  }
  return "";
}

std::string disk_serial(const std::string& disk) {
  std::string base = kSysBlock + disk;
  for (const char* attr : {"/device/serial", "/serial"}) {
    std::string s = read_attribute(base + attr);
    if (!s.empty()) return s;
  }
  std::string s = vpd_serial(base + "/device/vpd_pg80");
  return s.empty() ? by_id_serial(disk) : s;
}

void put_field(unsigned char* out, int offset, int size, const std::string& text) {
  std::memcpy(out + offset, text.data(), std::min<size_t>(text.size(), size));
}

}  // namespace

std::string GetCpuSignature() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
#if defined(__i386__) || defined(__x86_64__)
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) eax = 0;
#endif
  return FormatString("%08X", eax);
}

bool ReadDiskIdentify(int n, unsigned char out[512]) {
  std::vector<std::string> disks = physical_disks();
  if (n < 0 || static_cast<size_t>(n) >= disks.size()) return false;
  std::string serial = disk_serial(disks[n]);
  if (serial.empty()) return false;
  std::string base = kSysBlock + disks[n] + "/device/";
  std::string firmware = read_attribute(base + "firmware_rev");
  if (firmware.empty()) firmware = read_attribute(base + "rev");
  std::memset(out, 0, 512);
  put_field(out, kSerialOffset, kSerialSize, serial);
  put_field(out, kFirmwareOffset, kFirmwareSize, firmware);
  put_field(out, kModelOffset, kModelSize, read_attribute(base + "model"));
  return true;
}

std::string GetDiskSerialText() {
  unsigned char data[512];
  for (int n = 0; n < 4; ++n) {
    if (!ReadDiskIdentify(n, data)) continue;
    const char* field = reinterpret_cast<const char*>(data + kSerialOffset);
    std::string serial(field, strnlen(field, kSerialSize));
    return Trim(serial);
  }
  return "";
}

std::string ScrambleId20(const std::string& text) {
  const BuildSettings s = GetBuildSettings();
  std::string t = text;
  Trim(t);
  if (t.size() < 20) t += s.mid_pad;
  t.resize(20, '\0');  // only a pad shorter than its 20 characters leaves a gap
  std::string key = s.mid_key;
  std::string mask = s.mid_mask;
  std::string subst = s.mid_subst;
  key.resize(20, '\0');
  mask.resize(20, 'A');
  subst.resize(20, 'A');
  char mixed[20];
  for (int i = 0; i < 20; ++i) mixed[i] = static_cast<char>(t[i] ^ key[i]);
  std::string out;
  for (int i = 0; i < 20; ++i) {
    int pos = s.mid_positions[i] >= 0 && s.mid_positions[i] < 20 ? s.mid_positions[i] : 0;
    unsigned char c = static_cast<unsigned char>(mixed[pos] ^ key[i] ^ mask[i]);
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    out += alnum ? static_cast<char>(c) : static_cast<char>(subst[i] + i % 15);
    if (i == 4 || i == 9 || i == 14) out += '-';
  }
  return ToUpperAscii(out);
}

std::string GetMachineId() {
  return ScrambleId20(GetCpuSignature()) + "-" + ScrambleId20(GetDiskSerialText());
}

}  // namespace zavenko
