// Joined recordings: the listed sound files of a unit folder, one after the other, as one
// 16-bit WAV file in that folder. The inputs are streamed through in blocks, so a long list
// never sits in memory, and the output appears under its name only once it is whole.
#include <sndfile.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "zavenko/runner/zav_records_upload_names.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace {

constexpr sf_count_t kBlockFrames = 8192;

}  // namespace

bool ZavRunner::JoinWavFiles(int32_t unit_id, int32_t unit_type,
                             const std::vector<std::string>& file_list,
                             const std::string& dest_file) {
  // The output is written into the unit folder under the page's name: a plain file name only.
  if (file_list.empty() || !uploads::IsPlainName(dest_file)) return false;
  const std::string folder =
      JoinPath(JoinPath(JoinPath(GetAppDir(), kUnitZipFolder), std::to_string(unit_type)),
               std::to_string(unit_id));
  if (!uploads::IsRealFolder(folder)) return false;
  const std::string output = JoinPath(folder, dest_file);
  if (uploads::IsRealFolder(output)) return false;
  const std::string part = output + ".part";

  UniqueSndfile out;
  SF_INFO out_info{};
  std::vector<short> block;
  bool failed = false;
  for (const std::string& entry : file_list) {
    const std::string name = GetFileName(entry);
    if (!uploads::IsPlainName(name) || name == dest_file) continue;
    const std::string path = JoinPath(folder, name);
    if (!uploads::IsRegularFile(path)) continue;
    SF_INFO info{};
    UniqueSndfile in(sf_open(path.c_str(), SFM_READ, &info));
    if (!in || info.frames <= 0 || info.channels <= 0) continue;
    if (!out) {
      // The first readable input decides the header, so the joined file plays at its speed.
      out_info.samplerate = info.samplerate;
      out_info.channels = info.channels;
      out_info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
      out.reset(sf_open(part.c_str(), SFM_WRITE, &out_info));
      if (!out) return false;
      block.resize(static_cast<size_t>(kBlockFrames * info.channels));
    } else if (info.samplerate != out_info.samplerate || info.channels != out_info.channels) {
      // Samples of another rate or channel count would play as noise at the wrong speed.
      failed = true;
      break;
    }
    for (;;) {
      const sf_count_t got = sf_readf_short(in.get(), block.data(), kBlockFrames);
      if (got <= 0) break;
      if (sf_writef_short(out.get(), block.data(), got) != got) {
        failed = true;
        break;
      }
    }
    if (failed) break;
  }
  if (!out) return false;  // nothing could be read: no file
  sf_write_sync(out.get());
  failed = sf_close(out.release()) != 0 || failed;
  if (failed || rename(part.c_str(), output.c_str()) != 0) {
    unlink(part.c_str());
    return false;
  }
  return true;
}

}  // namespace zavenko
