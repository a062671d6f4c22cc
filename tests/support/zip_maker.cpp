#include "tests/support/zip_maker.h"

#include <unzip.h>
#include <zip.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace zavtest {

void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  std::unique_ptr<void, int (*)(zipFile)> zip(zipOpen(path.c_str(), APPEND_STATUS_CREATE),
                                              [](zipFile z) { return zipClose(z, nullptr); });
  if (!zip) throw std::runtime_error("cannot create " + path);
  for (const ZipEntry& entry : entries) {
    zip_fileinfo info{};
    info.tmz_date = {0, 0, 12, 1, 0, 2024};
    int method = entry.stored ? 0 : Z_DEFLATED;
    int level = entry.stored ? 0 : Z_DEFAULT_COMPRESSION;
    if (zipOpenNewFileInZip4(zip.get(), entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                             method, level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                             nullptr, 0, 0, entry.utf8_flag ? 0x800 : 0) != ZIP_OK)
      throw std::runtime_error("cannot add " + entry.name);
    if (!entry.content.empty() &&
        zipWriteInFileInZip(zip.get(), entry.content.data(),
                            static_cast<unsigned>(entry.content.size())) != ZIP_OK)
      throw std::runtime_error("cannot write " + entry.name);
    zipCloseFileInZip(zip.get());
  }
  if (zipClose(zip.release(), nullptr) != ZIP_OK) throw std::runtime_error("cannot close " + path);
}

void DamageZipEntry(const std::string& path, const std::string& name) {
  ZPOS64_T offset = 0;
  {
    std::unique_ptr<void, int (*)(unzFile)> unz(unzOpen(path.c_str()), unzClose);
    if (!unz || unzLocateFile(unz.get(), name.c_str(), 1) != UNZ_OK ||
        unzOpenCurrentFile(unz.get()) != UNZ_OK)
      throw std::runtime_error("no entry " + name + " in " + path);
    offset = unzGetCurrentFileZStreamPos64(unz.get());
    unzCloseCurrentFile(unz.get());
  }
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(offset));
  // 0xFF opens a deflate block of the reserved type; as stored data it breaks the CRC.
  const char junk[4] = {'\xFF', '\xFF', '\xFF', '\xFF'};
  file.write(junk, sizeof junk);
  if (!file) throw std::runtime_error("cannot damage " + path);
}

}  // namespace zavtest
