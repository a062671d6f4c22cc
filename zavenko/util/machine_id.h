// The machine identifier the login requests send as "MACHINEID": eight groups of five
// characters (0-9, A-Z) joined by "-", the first four from the processor signature, the last
// four from the serial number of the first disk. Everything is read as a normal user (CPUID,
// sysfs, /dev/disk/by-id), so the result is the same on every call without root rights. The
// scrambling tables are build settings; the service remembers the identifiers it has seen,
// so they never change once released. Any thread may call these functions.
#pragma once

#include <string>

namespace zavenko {

// Family, model and stepping (CPUID leaf 1, first register) as 8 upper-case hex digits.
std::string GetCpuSignature();

// Fills the 512 bytes of `out` in the layout of ATA IDENTIFY DEVICE data, text fields
// already in reading order with trailing blanks as zero bytes: serial number at bytes 20-39,
// firmware revision at 46-53, model at 54-93. Disks are numbered from 0 in name order,
// counting fixed physical disks only. True when disk `n` exists and tells its serial number.
bool ReadDiskIdentify(int n, unsigned char out[512]);

// The trimmed serial number of the first of disks 0-3 that tells one, or "".
std::string GetDiskSerialText();

// Four groups of five characters joined by "-" (23 characters) from any text.
std::string ScrambleId20(const std::string& text);

// ScrambleId20 of the processor signature, "-", ScrambleId20 of the disk serial: 47 characters.
std::string GetMachineId();

}  // namespace zavenko
