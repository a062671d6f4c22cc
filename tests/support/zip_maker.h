// Builds zip archives with minizip's writer for the tests that unpack them.
#pragma once

#include <string>
#include <vector>

namespace zavtest {

struct ZipEntry {
  // Stored exactly as given; a name ending in "/" is a folder entry.
  std::string name;
  std::string content;
  // Marks the name as UTF-8 (general purpose flag bit 11); without it readers take it as GBK.
  bool utf8_flag = false;
  // Stored uncompressed instead of deflated.
  bool stored = false;
};

// Writes the entries in order; throws when the archive cannot be written.
void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries);

// Overwrites the first bytes of the entry's data in the archive so that reading it fails
// (inflate error or CRC mismatch); throws when the entry is not found.
void DamageZipEntry(const std::string& path, const std::string& name);

}  // namespace zavtest
