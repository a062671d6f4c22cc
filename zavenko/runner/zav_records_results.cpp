// Result records: a scored answer becomes one row of "zav_resultlist". Recordings named in a
// result's list move from "temp" (emptied at every start) to "pending_wav" before the save
// answers, so a restart between save and upload loses none; exam results have their MP3
// files made at once in "task_wav_up/<uuid>". Runs on the caller's thread.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

enum class Writer { kPlain, kWithList, kExam };

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One item of a recording list split into its five fields; false for another shape.
bool SplitItem(const std::string& item, std::vector<std::string>* fields) {
  *fields = SplitString(item, "@", true);
  return fields->size() == 5;
}

// The fields go into a file name whole: none may hold a separator or step out of the folder.
bool FieldsFitAFileName(const std::vector<std::string>& fields) {
  for (const std::string& f : fields) {
    if (f.find('/') != std::string::npos || f.find('\\') != std::string::npos ||
        f.find("..") != std::string::npos || records::HasNul(f))
      return false;
  }
  return true;
}

std::vector<std::string> ListItems(const std::string& send_data) {
  return SplitString(send_data, ";", false);
}

// Copies `source` to `target` unless `target` exists; the copy appears whole or not at all.
bool CopyWithoutOverwrite(const std::string& source, const std::string& target) {
  return uploads::CopyThroughPart(source, target, &link);
}

// isReady by the owner of the result (and, for the plain writer, the state of an activity's).
bool ReadyFor(Writer writer, int32_t obj_id, int32_t state) {
  if (writer == Writer::kExam) return true;
  if (obj_id > 0) return false;
  if (obj_id < 0 && writer == Writer::kPlain) return state >= 0;
  return true;
}

void FillRow(sql::Record* row, Writer writer, int32_t obj_id, int32_t unit_id, int32_t unit_type,
             int32_t action_type, double score, int32_t state, int32_t file_no,
             const std::string& stamp) {
  row->setInteger("objId", obj_id);
  row->setInteger("unitId", unit_id);
  row->setInteger("type", unit_type);
  row->setInteger("actionType", action_type);
  row->setString("taskTime", AnsiToUtf8(stamp));
  row->setDouble("fraction", score);
  row->setBool("isLocalOnly", writer != Writer::kExam);
  row->setBool("isReady", ReadyFor(writer, obj_id, state));
  row->setInteger("state", writer == Writer::kWithList ? state : (state < 0 ? 0 : state));
  row->setInteger("fileNo", file_no);
  row->setInteger("isUploaded", 0);
}

// Adds or updates the row of `result_uuid` (a new UUID when it is empty) in one
// transaction, so two saves of one result never make two rows. The UUID, or "".
std::string WriteResult(sql::Database* db, Writer writer, const std::string& result_uuid,
                        int32_t obj_id, int32_t unit_id, int32_t unit_type, int32_t action_type,
                        double score, int32_t state, int32_t file_no, const std::string* send_data,
                        const std::string& stamp) {
  if (!db->isOpen()) return "";
  try {
    sql::Transaction transaction(*db);
    sql::TableHandle table(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (!table.exists()) return "";
    const std::string uuid = result_uuid.empty() ? NewUuidText() : result_uuid;
    if (!result_uuid.empty())
      table.open("resultUuid == '" + sql::quoteText(AnsiToUtf8(uuid)) + "'");
    const bool found = !result_uuid.empty() && table.recordCount() > 0;
    sql::Record fresh(table.fields());
    sql::Record* row = found ? table.getTopRecord() : &fresh;
    if (!found) row->setString("resultUuid", AnsiToUtf8(uuid));
    FillRow(row, writer, obj_id, unit_id, unit_type, action_type, score, state, file_no, stamp);
    row->setInteger("isUploadedWav", 0);
    if (send_data) row->setString("sendData", AnsiToUtf8(*send_data));
    if (!(found ? table.updateRecord(row) : table.addRecord(row))) return "";
    transaction.commit();
    return uuid;
  } catch (const sql::Exception&) {
    return "";
  }
}

}  // namespace

std::string ZavRunner::GetRecordingPath(const std::string& name) {
  if (!IsPlainFileName(name)) return "";
  const std::string pending =
      JoinPath(JoinPath(GetAppDir(), kPendingRecordingsFolder), name + ".wav");
  if (IsRegularFile(pending)) return pending;
  return JoinPath(JoinPath(GetAppDir(), kTempFolder), name + ".wav");
}

bool ZavRunner::KeepPendingRecordings(const std::string& send_data) {
  const std::string pending_folder = JoinPath(GetAppDir(), kPendingRecordingsFolder);
  bool ok = true;
  for (const std::string& item : ListItems(send_data)) {
    std::vector<std::string> fields;
    // A malformed item or a name that is not a plain file name names no recording of ours;
    // it is stored as the page gave it, but nothing on disk is touched for it.
    if (!SplitItem(item, &fields) || !IsPlainFileName(fields[1])) continue;
    const std::string wav = fields[1] + ".wav";
    const std::string from = JoinPath(JoinPath(GetAppDir(), kTempFolder), wav);
    if (!IsRegularFile(from)) continue;  // already kept, or never recorded
    if (!CreateDirectoryTree(pending_folder) ||
        rename(from.c_str(), JoinPath(pending_folder, wav).c_str()) != 0)
      ok = false;
  }
  return ok;
}

std::string ZavRunner::SaveEvalScore(const std::string& result_uuid, int32_t obj_id,
                                     int32_t unit_id, int32_t unit_type, int32_t action_type,
                                     double score, int32_t state, int32_t file_no) {
  const std::string stamp = records::Now14();
  if (records::HasNul(result_uuid) || !std::isfinite(score)) return "";
  return WriteResult(GetUserDb(), Writer::kPlain, result_uuid, obj_id, unit_id, unit_type,
                     action_type, score, state, file_no, nullptr, stamp);
}

std::string ZavRunner::SaveEvalScoreEx(const std::string& result_uuid, int32_t obj_id,
                                       int32_t unit_id, int32_t unit_type, int32_t action_type,
                                       double score, int32_t state, int32_t file_no,
                                       const std::string& send_data) {
  const std::string stamp = records::Now14();
  if (records::HasNul(result_uuid) || records::HasNul(send_data) || !std::isfinite(score))
    return "";
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return "";
  // The recordings are converted later by the upload queue; until then they wait where the
  // start-up's clean-up of "temp" cannot reach them. A recording that cannot be kept fails
  // the save, so no row points at a file the next start deletes.
  if (!KeepPendingRecordings(send_data)) return "";
  return WriteResult(db, Writer::kWithList, result_uuid, obj_id, unit_id, unit_type, action_type,
                     score, state, file_no, &send_data, stamp);
}

std::string ZavRunner::SavePqbkScore(const std::string& /*result_uuid*/, int32_t obj_id,
                                     int32_t unit_id, int32_t unit_type, int32_t action_type,
                                     double score, int32_t state, int32_t file_no,
                                     const std::string& send_data) {
  const std::string stamp = records::Now14();
  if (records::HasNul(send_data) || !std::isfinite(score)) return "";
  const std::string uuid = NewUuidText();

  const std::string upload_folder = JoinPath(GetAppDir(), kUploadFolder);
  const std::string result_folder = JoinPath(upload_folder, uuid);
  // Without its folder no answer could be encoded, and a row marked as having its MP3 files
  // would send none.
  if (!CreateDirectoryTree(result_folder)) return "";
  if (!KeepPendingRecordings(send_data)) return "";

  const int32_t user_id = GetCurUserId();
  const std::string blank = JoinPath(GetAppDir(), uploads::kBlankMp3);
  bool encoded_all = true;
  for (const std::string& item : ListItems(send_data)) {
    std::vector<std::string> fields;
    if (!SplitItem(item, &fields) || !FieldsFitAFileName(fields) || !IsPlainFileName(fields[1]))
      continue;
    const std::string mp3 =
        JoinPath(result_folder, uuid + "@" + std::to_string(user_id) + "@" + item + ".mp3");
    const std::string wav = GetRecordingPath(fields[1]);
    if (IsRegularFile(wav)) {
      Mp3EncodeSettings settings;
      settings.channelMode = 0;
      settings.bitrateMode = 1;
      settings.constantBitrate = 32;
      settings.inSampleRate = 16000;
      settings.outSampleRate = 16000;
      // A recording that does not encode fails the whole save: the row would otherwise send
      // a result whose answer is missing or empty.
      if (Mp3Encoder().EncodeFile(wav, mp3, settings) != Mp3Encoder::kOk) {
        encoded_all = false;
        break;
      }
    } else if (IsRegularFile(blank)) {
      CopyWithoutOverwrite(blank, mp3);
    }
  }
  if (!encoded_all) {
    DeleteDirectoryTree(result_folder);
    return "";
  }

  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return "";
  try {
    sql::TableHandle table(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    sql::Record row(table.fields());
    row.setString("resultUuid", AnsiToUtf8(uuid));
    FillRow(&row, Writer::kExam, obj_id, unit_id, unit_type, action_type, score, state, file_no,
            stamp);
    row.setString("sendData", send_data);
    row.setInteger("isUploadedWav", send_data.empty() ? 0 : 1);
    if (!table.addRecord(&row)) return "";
    return uuid;
  } catch (const sql::Exception&) {
    return "";
  }
}

}  // namespace zavenko
