// One unit download: a zipped unit, library package, item file, dubbing audio or catalogue
// image fetched from an allowed host (host_allow_list.h) and prepared on disk, with the
// progress and final messages of download_progress.h sent back under the request's name.
//
// Where each type goes (folders below the program folder):
//   single files (unitId below 0)
//     13, 41, 131   film_wav_dl/<file name>
//     71 to 76      activity_img_dl[/topic|/dubbing|/book|/bookext|/phonics]/<file name>
//     21, 31        unit_zip_dl/<kind>/<libId>/<bookId>/<file name>, the item marked current
//     22, 32        .../<bookId>/mp3/<file name>, decoded to WAV, the item marked current
//                   (without the three parts "kind,libId,bookId": temp/<uuid>.xml)
//     others        temp/<uuid>.zip
//   archives (unitId 0 or more), unpacked and marked with "__zav__"
//     4-6, 91-93    unit_zip_dl/<type>/<id>, entry paths, top-folder MP3 to WAV
//     10            unit_zip_dl/10 with entry paths, MP3 to WAV in the whole of .../10/<id>
//     13 / 41 / 131 unit_zip_dl/<type>/<id>, flat; 131 (and 41 from an outside host) need
//                   "allSen.dat"
//     20, 30, 40    unit_zip_dl/<kind>/<libId> from "kind,libId,xml name", entry paths, then
//                   the library package import
//     23            unit_zip_dl/WordExLib/<bookId>/<archive base name>, entry paths, the
//                   word-exercise template copied in, MP3 to WAV in the whole tree
//     53 / 54 / 55 / 153  unit_zip_dl/AcitivityRes/<archive base name>: flat with top MP3,
//                   paths with top MP3, flat, flat with "allSen.dat"
//     others        unit_zip_dl/<type>/<id>, flat, top-folder MP3 to WAV
//
// What the job guarantees: names from the page and the address are checked before any
// path is built or anything is deleted; the body goes to a temporary name and takes its
// place only after a 2xx status and a complete body within the size cap; an archive is
// unpacked, converted and marked in a staging folder that replaces the old unit folder only
// when everything succeeded, so a failure leaves the old unit as it was; an MP3 is deleted
// only once its WAV is whole; the unit is recorded as present only after that. One job per
// target at a time: a second job for a target that is being fetched answers "ZAV_ERROR".
// Runs on a unit-download pool thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zavenko/runner/zav_browser_ref.h"

namespace zavenko {

struct UnitDownloadRequest {
  std::string msgName;
  BrowserRef browser;  // null: the job runs without messages
  int32_t unitType = 0;
  int32_t unitId = 0;
  std::string remotePath;
  std::string parasExt;
};

// Runs the whole download and sends its messages; answers the final status it sent.
std::string RunUnitDownload(const UnitDownloadRequest& request);

// The pool's job function: runs the job record `job_id_arg` and removes it.
void do_uzfdownload(void* job_id_arg);

// Appends the MP3 files of `folder` (and, when recursive, of its sub-folders; links are not
// followed) as relative names without their last four characters.
void collect_mp3_names(const std::string& folder, std::vector<std::string>& names,
                       const std::string& prefix, bool recursive);

// Copies the program's "wordex_template" folder into a word-exercise unit folder; false
// when the template cannot be listed.
bool copy_wordex_template(const std::string& unit_folder);

// The archive base name of an address: its file name without a ".zip" ending.
std::string ArchiveBaseName(const std::string& remote_path);

}  // namespace zavenko
