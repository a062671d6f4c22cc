// Unpacks an archive shaped like a unit package (a few hundred files of mixed sizes: sound,
// pictures, XML and JSON texts in a few folders) over a tree that already holds it, as a
// re-downloaded unit is unpacked, with our UnzipToFolder and with `unzip -o`. Both sides
// run in interleaved rounds; the figure is the ratio of their medians.
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/interleaved.h"
#include "tests/support/zip_maker.h"
#include "zavenko/util/unzip.h"

extern char** environ;

namespace {

// Bytes that do not compress, as in MP3 files and pictures.
std::string Noise(std::mt19937& random, size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A quiet tone with a little noise: compresses somewhat, as recorded speech does.
std::string Sound(std::mt19937& random, size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i + 1 < size; i += 2) {
    const int sample = static_cast<int>(800 * std::sin(static_cast<double>(i) * 0.03)) +
                       static_cast<int>(random() % 64) - 32;
    bytes[i] = static_cast<char>(sample & 0xFF);
    bytes[i + 1] = static_cast<char>((sample >> 8) & 0xFF);
  }
  return bytes;
}

std::string Xml(size_t items) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<unit>\n";
  for (size_t i = 0; i < items; ++i) {
    text += "  <item sid=\"" + std::to_string(i) + "\" ftime=\"00:0" + std::to_string(i % 10) +
            ".5\" timelong=\"" + std::to_string(i % 7 + 2) + "\"><itemdata>Sentence " +
            std::to_string(i) + ": read it aloud.</itemdata></item>\n";
  }
  return text + "</unit>\n";
}

std::vector<zavtest::ZipEntry> UnitPackage() {
  std::mt19937 random(20240601);
  std::vector<zavtest::ZipEntry> entries;
  entries.push_back({"list.xml", Xml(400)});
  entries.push_back({"data.json", "{\"unit\":3,\"parts\":[" + std::string(20000, ' ') + "]}"});
  for (int i = 0; i < 120; ++i) {
    entries.push_back(
        {"mp3/item" + std::to_string(i) + ".mp3", Noise(random, 20000 + random() % 180000)});
  }
  for (int i = 0; i < 60; ++i) {
    entries.push_back(
        {"wav/read" + std::to_string(i) + ".wav", Sound(random, 50000 + random() % 500000)});
  }
  for (int i = 0; i < 80; ++i) {
    entries.push_back(
        {"img/pic" + std::to_string(i) + ".jpg", Noise(random, 5000 + random() % 55000)});
  }
  for (int i = 0; i < 40; ++i) {
    entries.push_back({"xml/part" + std::to_string(i) + ".xml", Xml(5 + random() % 40)});
  }
  return entries;
}

bool RunUnzip(const std::string& archive, const std::string& target) {
  const char* argv[] = {"unzip", "-o", "-q", archive.c_str(), "-d", target.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "unzip", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  std::string folder = (std::filesystem::temp_directory_path() / "zavunzip-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  folder += "/";
  const std::string archive = folder + "unit.zip";
  const std::vector<zavtest::ZipEntry> entries = UnitPackage();
  zavtest::MakeZip(archive, entries);
  const std::string ours = folder + "ours/";
  const std::string theirs = folder + "theirs/";
  std::filesystem::create_directories(ours);
  std::filesystem::create_directories(theirs);

  // The first unpacking makes the tree that every timed round unpacks over.
  bool ok = zavenko::UnzipToFolder(archive, ours) == 0 && RunUnzip(archive, theirs);
  uintmax_t bytes = 0;
  for (const auto& entry : entries) bytes += entry.content.size();
  std::printf("archive %ju bytes, %zu files, %ju bytes unpacked\n",
              static_cast<uintmax_t>(std::filesystem::file_size(archive)), entries.size(), bytes);

  constexpr int kRounds = 21;
  const zavbench::Medians m = zavbench::TimeInterleaved(
      kRounds, [&] { ok = zavenko::UnzipToFolder(archive, ours) == 0 && ok; },
      [&] { ok = RunUnzip(archive, theirs) && ok; });
  std::printf("over an existing tree: ours %.1f ms, unzip -o %.1f ms%s\n", m.ours * 1e3,
              m.reference * 1e3, ok ? "" : " (A RUN FAILED)");
  std::fflush(stdout);

  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  zavbench::PrintRatio("unzip_over_tree", m, 1.1);
  return ok ? 0 : 1;
}
