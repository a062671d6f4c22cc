// Upload progress and the upload state of a task's results, as JSON for the pages. The
// progress summary closes a batch of accounting rows once every row of it is finished. Any
// thread; the upload lock is held only while the upload map is looked at.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// An absent value and a null one both give when_null, so the caller decides what an unset column
// means.
int64_t IntOf(sql::Record* row, const char* column, int64_t when_null) {
  const sql::FieldValue* value = row->getValue(column);
  return value && !value->isNull() ? value->asInteger() : when_null;
}

// The counts and sizes are sums over the open rows, while upload_id and speed are taken from a
// single row in state 1 and stay 0 without one.
struct Progress {
  int32_t total = 0;
  int32_t uploaded = 0;
  int64_t total_size = 0;
  int64_t uploaded_size = 0;
  int32_t upload_id = 0;
  int32_t speed = 0;
};

std::string SummaryText(const Progress& p) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("totalupload");
  writer.Int(p.total);
  writer.Key("uploaded");
  writer.Int(p.uploaded);
  writer.Key("totaluploadSize");
  writer.Int64(p.total_size);
  writer.Key("uploadedSize");
  writer.Int64(p.uploaded_size);
  writer.Key("uploadid");
  writer.Int(p.upload_id);
  writer.Key("speed");
  writer.Int(p.speed);
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

bool ZavRunner::HasUploadJobsJson(std::string& out) {
  bool queued = false;
  {
    ScopedLock lock(&upload_lock_);
    queued = !upload_map_.empty();
  }
  Progress progress;
  bool computed = false;
  try {
    sql::Database* db = GetUserDb();
    if (db->isOpen()) {
      sql::TableHandle records(db->getHandle(), "zav_uploadrecord", sql::zav_uploadrecord_def);
      if (records.exists()) {
        records.open("isDel == 0");
        for (int i = 0; i < records.recordCount(); ++i) {
          sql::Record* row = records.getRecord(i);
          ++progress.total;
          progress.total_size += IntOf(row, "uploadTotal", 0);
          // A row in any other state adds to the totals only. Rows with uploadTotal 100 (state 3,
          // uploadNow 100), 200 (state 1, uploadNow 50) and 300 (state 0) give total 3, uploaded
          // 1, total_size 600 and uploaded_size 150.
          const int64_t status = IntOf(row, "uploadStatus", 0);
          if (status == 1) {
            // With several rows in state 1 the last one read supplies the id and the speed, while
            // uploadNow is added up from all of them.
            progress.upload_id = static_cast<int32_t>(row->getKeyIdValue()->asInteger());
            progress.speed = static_cast<int32_t>(IntOf(row, "uploadSpeed", 0));
            progress.uploaded_size += IntOf(row, "uploadNow", 0);
          } else if (status == 3) {
            ++progress.uploaded;
            progress.uploaded_size += IntOf(row, "uploadNow", 0);
          }
        }
        // The test for more than 0 keeps an empty list from opening a transaction. The counts stay
        // as they are, so this call still reports the finished batch; once it is closed, its rows
        // no longer match the filter.
        if (progress.total > 0 && progress.total == progress.uploaded) {
          // The whole batch closes or none of it: a failed write rolls the others back.
          sql::Transaction transaction(*db);
          sql::TableHandle batch(db->getHandle(), "zav_uploadrecord", sql::zav_uploadrecord_def);
          batch.open("isDel == 0");
          for (int i = 0; i < batch.recordCount(); ++i) {
            sql::Record* row = batch.getRecord(i);
            row->setBool("isDel", true);
            // A false answer is turned into an exception, so that commit is skipped and the catch
            // below makes the result false.
            if (!batch.updateRecord(row)) throw sql::Exception("zav_uploadrecord: update failed");
          }
          transaction.commit();
        }
      }
    }
    computed = true;
  } catch (const sql::Exception&) {
    computed = false;
  }
  // Written after a failure too, with whatever was counted up to then. A false result means a
  // database failure or an empty upload map, and the text does not tell which.
  out = SummaryText(progress);
  return computed && queued;
}

std::string ZavRunner::GetTaskUploadStatus(int32_t task_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return "[]";
  try {
    sql::TableHandle results(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (!results.exists()) return "[]";
    results.open("objId == " + std::to_string(task_id));
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (int i = 0; i < results.recordCount(); ++i) {
      sql::Record* row = results.getRecord(i);
      writer.StartObject();
      writer.Key("id");
      writer.Int(static_cast<int32_t>(row->getKeyIdValue()->asInteger()));
      writer.Key("isUploaded");
      // The defaults differ: a row with isUploaded unset is reported as 1, one with isUploadedWav
      // unset as 0.
      writer.Int(static_cast<int32_t>(IntOf(row, "isUploaded", 1)));
      writer.Key("isUploadedWav");
      writer.Int(static_cast<int32_t>(IntOf(row, "isUploadedWav", 0)));
      writer.EndObject();
    }
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
  } catch (const sql::Exception&) {
    // The array is built in a local buffer, so a failure halfway drops the objects already written
    // and the page still gets valid JSON.
    return "[]";
  }
}

}  // namespace zavenko
