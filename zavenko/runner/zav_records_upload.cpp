// The upload queue: the upload map hands the pages the result WAV names still to send, one at
// a time, and a finished name passed back deletes its MP3 file, takes its item off its result
// (or empties its dubbing track) and marks its accounting rows finished. Any thread; the
// upload lock guards the map, the upload files lock every deletion under "task_wav_up", in
// this process and against the renderers, which work the same folder.
#include <errno.h>
#include <fcntl.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"
#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_records_upload_names.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

std::string Quoted(const std::string& text) { return "'" + sql::quoteText(text) + "'"; }

std::string TextOf(sql::Record* row, const char* column) {
  const sql::FieldValue* value = row->getValue(column);
  return value && !value->isNull() ? value->asString() : "";
}

std::string Mp3Path(const std::string& app_dir, const std::string& key, int32_t user_id,
                    const std::string& item) {
  return JoinPath(JoinPath(JoinPath(app_dir, kUploadFolder), key),
                  uploads::ResultWavName(key, user_id, item) + ".mp3");
}

// Whether the item's MP3 file is there to be sent. A name without its file is never handed
// out: the upload would answer at once, and passing it back would mark it as sent.
bool HasMp3(const std::string& app_dir, const std::string& key, int32_t user_id,
            const std::string& item) {
  std::vector<std::string> fields;
  if (!uploads::IsPlainName(key) || !uploads::SplitItem(item, &fields) ||
      !uploads::FitsInFileName(item))
    return false;
  return uploads::IsRegularFile(Mp3Path(app_dir, key, user_id, item));
}

// The items of `list` whose files are there, joined with ";".
std::string SendableItems(const std::string& app_dir, const std::string& key, int32_t user_id,
                          const std::string& list) {
  std::string kept;
  for (const std::string& item : uploads::ListItems(list)) {
    if (!HasMp3(app_dir, key, user_id, item)) continue;
    if (!kept.empty()) kept += ";";
    kept += item;
  }
  return kept;
}

// Adds the accounting row of (key, item) unless a live one exists.
void AddAccountingRow(sql::Database* db, const std::string& app_dir, const std::string& key,
                      int32_t user_id, const std::string& item) {
  sql::TableHandle records(db->getHandle(), "zav_uploadrecord", sql::zav_uploadrecord_def);
  if (!records.exists()) records.create();
  records.open("resultUuid == " + Quoted(key) + " AND wavItem == " + Quoted(item) +
               " AND isDel == 0");
  if (records.recordCount() > 0) return;
  sql::Record row(records.fields());
  row.setString("resultUuid", key);
  row.setString("wavItem", item);
  row.setInteger("uploadTotal",
                 static_cast<int64_t>(GetFileSize64(Mp3Path(app_dir, key, user_id, item))));
  row.setInteger("uploadNow", 0);
  row.setInteger("uploadSpeed", 0);
  row.setInteger("uploadStatus", 0);
  row.setBool("isDel", false);
  records.addRecord(&row);
}

// Marks finished the live accounting rows of (key, item) and the row the page names, when it
// is one of that pair.
void MarkFinished(sql::Database* db, const std::string& key, const std::string& item,
                  int32_t upload_id) {
  sql::TableHandle records(db->getHandle(), "zav_uploadrecord", sql::zav_uploadrecord_def);
  if (!records.exists()) return;
  std::string where =
      "resultUuid == " + Quoted(key) + " AND wavItem == " + Quoted(item) + " AND (isDel == 0";
  if (upload_id > 0) where += " OR _ID == " + std::to_string(upload_id);
  where += ")";
  records.open(where);
  for (int i = 0; i < records.recordCount(); ++i) {
    sql::Record* row = records.getRecord(i);
    row->setInteger("uploadStatus", 3);
    if (!records.updateRecord(row)) throw sql::Exception("zav_uploadrecord: update failed");
  }
}

}  // namespace

ZavRunner::UploadFilesLock::UploadFilesLock(ZavRunner* runner) : runner_(runner) {
  runner_->upload_files_lock_.Lock();
  if (runner_->upload_files_depth_++ > 0) return;
  const std::string path = JoinPath(runner_->GetAppDir(), std::string(kUploadFolder) + ".lock");
  platform::UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) return;  // the files are then guarded within this process only
  // An interrupted wait is taken again: the lock must be held when the caller goes on.
  while (flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
  runner_->upload_files_fd_ = std::move(fd);
}

ZavRunner::UploadFilesLock::~UploadFilesLock() {
  if (--runner_->upload_files_depth_ == 0) {
    // Closing also gives up the file lock.
    runner_->upload_files_fd_.reset();
  }
  runner_->upload_files_lock_.Unlock();
}

bool ZavRunner::LoadResultWavList() {
  ScopedLock lock(&upload_lock_);
  upload_map_.clear();
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return true;
  const std::string app_dir = GetAppDir();
  const int32_t user_id = GetCurUserId();
  try {
    sql::TableHandle results(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (results.exists()) {
      results.open("(objId != 0 OR type IN (91, 92, 93)) AND isReady == 1 AND isLocalOnly == 0");
      for (int i = 0; i < results.recordCount(); ++i) {
        sql::Record* row = results.getRecord(i);
        const int64_t obj_id = row->getValue("objId")->asInteger();
        if (obj_id >= 0 && row->getValue("type")->asInteger() == 10) continue;
        const std::string key = Utf8ToAnsi(TextOf(row, "resultUuid"));
        const std::string list =
            SendableItems(app_dir, key, user_id, Utf8ToAnsi(TextOf(row, "sendData")));
        if (key.empty() || list.empty()) continue;
        upload_map_.emplace(key, list);
        for (const std::string& item : uploads::ListItems(list))
          AddAccountingRow(db, app_dir, key, user_id, item);
      }
    }
    sql::TableHandle tracks(db->getHandle(), "zav_filmsharedtrack", sql::zav_filmsharedtrack_def);
    if (tracks.exists()) {
      tracks.open("isReady == 1 AND isPublished == 1");
      for (int i = 0; i < tracks.recordCount(); ++i) {
        const std::string item = Utf8ToAnsi(TextOf(tracks.getRecord(i), "sendData"));
        std::vector<std::string> fields;
        if (!uploads::SplitItem(item, &fields)) continue;
        const std::string& key = fields[1];
        if (key.empty() || !HasMp3(app_dir, key, user_id, item)) continue;
        upload_map_.emplace(key, item);
        AddAccountingRow(db, app_dir, key, user_id, item);
      }
    }
  } catch (const sql::Exception&) {
    // What was queued before the failure stays queued.
  }
  return true;
}

std::string ZavRunner::FinishUpload(const std::string& pre_finished, int32_t upload_id,
                                    std::string* remaining) {
  remaining->clear();
  const std::vector<std::string> fields = SplitString(pre_finished, "@", true);
  if (fields.size() != 7) return "";
  const std::string& key = fields[0];
  std::string item = fields[2];
  for (size_t i = 3; i < fields.size(); ++i) item += "@" + fields[i];
  const bool is_track = key == fields[3];
  const std::string app_dir = GetAppDir();

  sql::Database* db = GetUserDb();
  if (db->isOpen()) {
    try {
      // The result's list, the track and the accounting rows change together or not at all;
      // on failure the file stays and the name is served again.
      sql::Transaction transaction(*db);
      if (!is_track) {
        sql::TableHandle results(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
        if (results.exists()) {
          results.open("resultUuid == " + Quoted(AnsiToUtf8(key)));
          if (results.recordCount() > 0) {
            sql::Record* row = results.getTopRecord();
            std::string left;
            for (const std::string& other :
                 uploads::ListItems(Utf8ToAnsi(TextOf(row, "sendData")))) {
              if (other == item) continue;
              if (!left.empty()) left += ";";
              left += other;
            }
            row->setString("sendData", AnsiToUtf8(left));
            row->setInteger("isUploadedWav", left.empty() ? 3 : 2);
            if (!results.updateRecord(row)) throw sql::Exception("zav_resultlist: update failed");
            *remaining = SendableItems(app_dir, key, GetCurUserId(), left);
          }
        }
      } else {
        sql::TableHandle tracks(db->getHandle(), "zav_filmsharedtrack",
                                sql::zav_filmsharedtrack_def);
        if (tracks.exists()) {
          tracks.open("sendData == " + Quoted(AnsiToUtf8(item)));
          if (tracks.recordCount() > 0) {
            sql::Record* row = tracks.getTopRecord();
            row->setString("sendData", "");
            if (!tracks.updateRecord(row))
              throw sql::Exception("zav_filmsharedtrack: update failed");
          }
        }
      }
      MarkFinished(db, key, item, upload_id);
      transaction.commit();
    } catch (const sql::Exception&) {
      return "";
    }
  }

  UploadFilesLock files(this);
  const std::string folder = JoinPath(JoinPath(app_dir, kUploadFolder), key);
  if (uploads::IsPlainName(key) && uploads::FitsInFileName(pre_finished) &&
      uploads::IsRealFolder(folder)) {
    const std::string wav = JoinPath(folder, pre_finished + ".wav");
    const std::string mp3 = JoinPath(folder, pre_finished + ".mp3");
    if (uploads::IsRegularFile(wav)) {
      unlink(wav.c_str());
    } else if (uploads::IsRegularFile(mp3)) {
      unlink(mp3.c_str());
    }
    rmdir(folder.c_str());  // only an empty folder goes
  }
  return key;
}

std::string ZavRunner::NextUpload(const std::string& pre_finished, int32_t upload_id,
                                  int32_t* next_id) {
  std::string remaining;
  const std::string finished_key =
      pre_finished.empty() ? "" : FinishUpload(pre_finished, upload_id, &remaining);
  const std::string app_dir = GetAppDir();
  const int32_t user_id = GetCurUserId();
  std::string name;
  {
    ScopedLock lock(&upload_lock_);
    if (!finished_key.empty()) {
      if (remaining.empty()) {
        upload_map_.erase(finished_key);
      } else {
        upload_map_[finished_key] = remaining;
      }
    }
    for (auto it = upload_map_.begin(); it != upload_map_.end() && name.empty();) {
      // Items whose file has gone since the queue was built (the result was prepared again)
      // are dropped rather than handed out.
      const std::string list = SendableItems(app_dir, it->first, user_id, it->second);
      const std::vector<std::string> items = uploads::ListItems(list);
      if (items.empty()) {
        it = upload_map_.erase(it);
        continue;
      }
      it->second = list;
      name = uploads::ResultWavName(it->first, user_id, items.front());
      if (next_id) {
        *next_id = 0;
        sql::Database* db = GetUserDb();
        try {
          if (db->isOpen()) {
            sql::TableHandle records(db->getHandle(), "zav_uploadrecord",
                                     sql::zav_uploadrecord_def);
            // The live row first: an id of a closed batch would be marked in vain.
            records.open(
                "resultUuid == " + Quoted(it->first) + " AND wavItem == " + Quoted(items.front()),
                " isDel, _ID");
            if (records.exists() && records.recordCount() > 0)
              *next_id = static_cast<int32_t>(records.getTopRecord()->getKeyIdValue()->asInteger());
          }
        } catch (const sql::Exception&) {
          *next_id = 0;
        }
      }
    }
  }
  // An empty queue asked afresh is rebuilt for the following call.
  if (pre_finished.empty() && name.empty()) LoadResultWavList();
  return name;
}

std::string ZavRunner::GetNextUploadResultWav(const std::string& pre_finished) {
  return NextUpload(pre_finished, 0, nullptr);
}

std::string ZavRunner::GetNextUploadResultWavJson(int32_t upload_id,
                                                  const std::string& pre_finished) {
  int32_t next_id = 0;
  const std::string name = NextUpload(pre_finished, upload_id, &next_id);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
  // The page reads this exact shape, the blank before the brace included.
  return "{\"uploadid\":" + std::to_string(next_id) +
         ",\"nextresultwav\":" + std::string(buffer.GetString(), buffer.GetSize()) + " }";
}

bool ZavRunner::HasUploadJobs() {
  {
    ScopedLock lock(&upload_lock_);
    if (!upload_map_.empty()) return true;
  }
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::TableHandle results(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (results.exists()) {
      results.open("(objId != 0 OR type IN (91, 92, 93)) AND isLocalOnly == 1 AND isReady == 1");
      for (int i = 0; i < results.recordCount(); ++i) {
        sql::Record* row = results.getRecord(i);
        const int64_t type = row->getValue("type")->asInteger();
        if (row->getValue("objId")->asInteger() > 0 || type == 91 || type == 92 || type == 93)
          return true;
      }
    }
    sql::TableHandle tracks(db->getHandle(), "zav_filmsharedtrack", sql::zav_filmsharedtrack_def);
    if (tracks.exists()) {
      tracks.open("isReady == 1 AND isPublished == 0");
      if (tracks.recordCount() > 0) return true;
    }
  } catch (const sql::Exception&) {
  }
  return false;
}

void ZavRunner::ClearUploadMap() {
  ScopedLock lock(&upload_lock_);
  upload_map_.clear();
}

}  // namespace zavenko
