// Dubbing publication: the user's dubbing recording of a unit becomes the track MP3 that the
// upload queue sends (in "task_wav_up/<upload key>") and a copy in "film_wav_dl", and the
// user's row of "zav_filmsharedtrack" for the unit is marked ready and unpublished. The upload
// key comes from the page, so it is taken only when no other row owns it, and only this
// track's own files are ever replaced under it. Runs on the caller's thread under the upload
// files lock.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/unique_dir.h"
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

std::string Quoted(const std::string& text) { return "'" + sql::quoteText(text) + "'"; }

std::string TextOf(sql::Record* row, const char* column) {
  const sql::FieldValue* value = row->getValue(column);
  return value && !value->isNull() ? value->asString() : "";
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether a row other than this user's track of the unit owns `key`: a result, whose upload
// folder it names, or another track, whose waiting item or MP3 name is made from it. Their
// files lie under the key, so it is never published under. Throws `sql::Exception`.
bool KeyOwnedElsewhere(sql::Database* db, const std::string& key, int32_t user_id,
                       int32_t unit_id) {
  const std::string utf8 = AnsiToUtf8(key);
  sql::TableHandle results(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
  if (results.exists()) {
    results.open("resultUuid == " + Quoted(utf8));
    if (results.recordCount() > 0) return true;
  }
  sql::TableHandle tracks(db->getHandle(), "zav_filmsharedtrack", sql::zav_filmsharedtrack_def);
  if (!tracks.exists()) return false;
  // The text search narrows the rows; the fields are compared exactly below.
  tracks.open("(userId IS NOT " + std::to_string(user_id) + " OR unitId IS NOT " +
              std::to_string(unit_id) + ") AND (instr(sendData, " + Quoted("@" + utf8 + "@") +
              ") > 0 OR instr(mp3File, " + Quoted(utf8 + "@") + ") == 1)");
  for (int i = 0; i < tracks.recordCount(); ++i) {
    sql::Record* row = tracks.getRecord(i);
    std::vector<std::string> fields;
    if (uploads::SplitItem(Utf8ToAnsi(TextOf(row, "sendData")), &fields) && fields[1] == key)
      return true;
    if (StartsWith(Utf8ToAnsi(TextOf(row, "mp3File")), key + "@")) return true;
  }
  return false;
}

// Deletes this user's earlier track MP3s under `key` other than `keep`: names
// "<key>@<user id>@<item>.mp3" whose item is a track's (its second field is the key). Files
// of other users and of results in the folder stay.
void DeleteEarlierTracks(const std::string& folder, const std::string& key, int32_t user_id,
                         const std::string& keep) {
  const std::string prefix = uploads::ResultWavName(key, user_id, "");
  std::vector<std::string> doomed;
  if (platform::UniqueDir dir{opendir(folder.c_str())}) {
    while (dirent* entry = readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name == keep || !StartsWith(name, prefix) || name.size() < prefix.size() + 4 ||
          name.compare(name.size() - 4, 4, ".mp3") != 0)
        continue;
      std::vector<std::string> fields;
      const std::string item = name.substr(prefix.size(), name.size() - prefix.size() - 4);
      if (uploads::SplitItem(item, &fields) && fields[1] == key) doomed.push_back(name);
    }
  }
  for (const std::string& name : doomed) {
    const std::string path = JoinPath(folder, name);
    if (uploads::IsRegularFile(path)) unlink(path.c_str());
  }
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
  // Whether the key is free to take is known from the database only: without one nothing is
  // touched.
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;

  const int32_t user_id = GetCurUserId();
  const std::string mp3_name = uploads::ResultWavName(key, user_id, mp3_file) + ".mp3";
  {
    UploadFilesLock files(this);
    try {
      if (KeyOwnedElsewhere(db, key, user_id, unit_id)) return false;
    } catch (const sql::Exception&) {
      return false;
    }
    const std::string root = JoinPath(GetAppDir(), kUploadFolder);
    const std::string folder = JoinPath(root, key);
    const std::string dubbing = JoinPath(GetAppDir(), kDubbingWavFolder);
    if (!MakeFolder(root) || !MakeFolder(folder) || !MakeFolder(dubbing)) return false;
    const std::string mp3 = JoinPath(folder, mp3_name);
    const std::string wav = GetRecordingPath(key);
    const std::string blank = JoinPath(GetAppDir(), uploads::kBlankMp3);
    // The new MP3 takes its name only once whole, so a failure leaves the earlier one as it
    // was.
    bool made = false;
    if (!wav.empty() && uploads::IsRegularFile(wav)) {
      made = Mp3Encoder().EncodeFile(wav, mp3, uploads::ResultSettings()) == Mp3Encoder::kOk;
    } else if (uploads::IsRegularFile(blank)) {
      made = uploads::CopyWhole(blank, mp3);
    }
    // The local copy is replaced every time, so a re-recorded dubbing never plays stale.
    if (!made || !uploads::CopyWhole(mp3, JoinPath(dubbing, mp3_name))) {
      if (made) unlink(mp3.c_str());
      rmdir(folder.c_str());  // only an empty folder goes
      return false;
    }
    // The folder holds this track's last MP3 only.
    DeleteEarlierTracks(folder, key, user_id, mp3_name);
  }

  const std::string stamp = records::Now14();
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
