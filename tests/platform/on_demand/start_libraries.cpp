// The program and its web-process extension start without the libraries opened on first use:
// neither names them, nor any library they load at start (as the loader lists them).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// What the dynamic loader maps for `file` before any of its code runs, one library a line.
std::string LoadedAtStart(const std::string& file) {
  std::string out;
  FILE* p = popen(("ldd '" + file + "' 2>&1").c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

TEST(StartLibraries, SpeechAndAudioLibrariesWaitForFirstUse) {
  const char* const kFiles[] = {ZAV_PROGRAM_PATH, ZAV_WEB_EXTENSION_PATH};
  // Each library with what only it brings.
  const char* const kNotAtStart[] = {
      "libsndfile.so",   "libFLAC.so",  "libvorbis.so",       "libopus.so",
      "libportaudio.so", "libjack.so",  "libpocketsphinx.so", "libsphinxbase.so",
      "liblapack.so",    "libblas.so",  "libgfortran.so",     "libespeak-ng.so",
      "libpcaudio.so",   "libpulse.so", "libmuparser.so",     "libgomp.so",
      "libmp3lame.so",   "libmpg123.so", "libtag.so"};
  for (const char* file : kFiles) {
    const std::string loaded = LoadedAtStart(file);
    ASSERT_NE(std::string::npos, loaded.find("libc.so.6")) << file << ":\n" << loaded;
    for (const char* library : kNotAtStart)
      EXPECT_EQ(std::string::npos, loaded.find(library)) << file << " starts with " << library;
  }
}

}  // namespace
