// Dubbing publication: the user's dubbing recording of a unit becomes the track MP3 that the
// upload queue sends (in "task_wav_up/<upload key>") and a copy in "film_wav_dl", and the
// user's row of "zav_filmsharedtrack" for the unit is marked ready and unpublished. Runs on
// the caller's thread under the upload files lock.
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "zavenko/audio/mp3_encoder.h"
#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_records_common.h"
#include "zavenko/runner/zav_records_upload_names.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

std::string TrackCondition(int32_t user_id, int32_t unit_id) {
  return "userId == " + std::to_string(user_id) + " AND unitId == " + std::to_string(unit_id);
}

bool MakeFolder(const std::string& path) {
  if (!uploads::IsRealFolder(path)) mkdir(path.c_str(), 0755);
  return uploads::IsRealFolder(path);
}

}  // namespace

bool ZavRunner::PublishDubbingData(int32_t unit_id, const std::string& public_name,
                                   int32_t public_type, const std::string& mp3_file,
                                   float fraction) {
  // The item travels whole into file names and, unchanged, to the upload queue, which counts
  // empty fields: five fields, none empty, none able to name another folder.
  std::vector<std::string> fields;
  if (!uploads::SplitItem(mp3_file, &fields) || !uploads::FitsInFileName(mp3_file)) return false;
  for (const std::string& f : fields)
    if (f.empty()) return false;
  if (records::HasNul(public_name) || !std::isfinite(fraction)) return false;
  const std::string& key = fields[1];
  if (!uploads::IsPlainName(key)) return false;

  const int32_t user_id = GetCurUserId();
  const std::string mp3_name = uploads::ResultWavName(key, user_id, mp3_file) + ".mp3";
  {
    UploadFilesLock files(this);
    const std::string root = JoinPath(GetAppDir(), kUploadFolder);
    const std::string folder = JoinPath(root, key);
    const std::string dubbing = JoinPath(GetAppDir(), kDubbingWavFolder);
    if (!MakeFolder(root) || !MakeFolder(folder) || !MakeFolder(dubbing)) return false;
    DeleteFilesInFolder(folder, "*.*");
    const std::string mp3 = JoinPath(folder, mp3_name);
    const std::string wav = GetRecordingPath(key);
    const std::string blank = JoinPath(GetAppDir(), uploads::kBlankMp3);
    bool made = false;
    if (!wav.empty() && uploads::IsRegularFile(wav)) {
      made = Mp3Encoder().EncodeFile(wav, mp3, uploads::ResultSettings()) == Mp3Encoder::kOk;
    } else if (uploads::IsRegularFile(blank)) {
      made = uploads::CopyWhole(blank, mp3);
    }
    // The local copy is replaced every time, so a re-recorded dubbing never plays stale.
    if (!made || !uploads::CopyWhole(mp3, JoinPath(dubbing, mp3_name))) {
      DeleteFilesInFolder(folder, "*.*");
      return false;
    }
  }

  const std::string stamp = records::Now14();
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::Transaction transaction(*db);
    sql::TableHandle tracks(db->getHandle(), "zav_filmsharedtrack", sql::zav_filmsharedtrack_def);
    if (!tracks.exists()) return false;
    tracks.open(TrackCondition(user_id, unit_id));
    sql::Record fresh(tracks.fields());
    const bool found = tracks.recordCount() > 0;
    sql::Record* row = found ? tracks.getTopRecord() : &fresh;
    if (!found) {
      row->setInteger("userId", user_id);
      row->setInteger("unitId", unit_id);
    }
    row->setInteger("publicType", public_type);
    row->setDouble("fraction", fraction);
    row->setString("taskTime", stamp);
    row->setString("publicName", AnsiToUtf8(public_name));
    row->setString("mp3File", AnsiToUtf8(mp3_name));
    row->setBool("isPublished", false);
    row->setBool("isReady", true);
    // Always queued again: the new MP3 replaced the old one even under the same name.
    row->setString("sendData", AnsiToUtf8(mp3_file));
    row->setBool("isDel", false);
    if (!(found ? tracks.updateRecord(row) : tracks.addRecord(row))) return false;
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

bool ZavRunner::UpdatePublishDubbingData(int32_t unit_id, const std::string& public_name,
                                         int32_t public_type) {
  if (records::HasNul(public_name)) return false;
  const std::string stamp = records::Now14();
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::TableHandle tracks(db->getHandle(), "zav_filmsharedtrack", sql::zav_filmsharedtrack_def);
    if (!tracks.exists()) return false;
    tracks.open(TrackCondition(GetCurUserId(), unit_id));
    if (tracks.recordCount() == 0) return false;
    sql::Record* row = tracks.getTopRecord();
    row->setInteger("publicType", public_type);
    row->setString("taskTime", stamp);
    row->setString("publicName", AnsiToUtf8(public_name));
    row->setBool("isPublished", false);
    row->setBool("isReady", true);
    row->setBool("isDel", false);
    return tracks.updateRecord(row);
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace zavenko
