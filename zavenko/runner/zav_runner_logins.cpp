// Remembered logins for the login page, the last signed-in account and the current user.
// The page gets a remembered password only in its stored (enciphered) form; the writers
// change the one column they own, so a concurrent change to another column of the row stays.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_password_store.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteText(JsonWriter& writer, const std::string& text) {
  writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

std::string ColumnText(sql::Record* row, const char* column) {
  sql::FieldValue* value = row->getValue(column);
  return value ? Utf8ToAnsi(value->asString()) : std::string();
}

std::string CurrentUserCondition(int32_t user_id) { return "userId == " + std::to_string(user_id); }

}  // namespace

std::string ZavRunner::GetLoginInfo() {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return "";
  try {
    int64_t last_login_id = 0;
    sql::TableHandle system(db->getHandle(), "zav_system", sql::zav_system_def);
    if (system.exists()) {
      system.open();
      sql::Record* first = system.getTopRecord();
      sql::FieldValue* value = first ? first->getValue("lastLoginUserId") : nullptr;
      if (value && !value->isNull()) last_login_id = value->asInteger();
    }

    struct Entry {
      std::string id, name, pwd;
      bool remember;
    };
    std::vector<Entry> entries;
    std::string last_login_name;
    sql::TableHandle users(db->getHandle(), "zav_user", sql::zav_user_def);
    if (users.exists()) {
      users.open();
      for (int i = 0; i < users.recordCount(); ++i) {
        sql::Record* row = users.getRecord(i);
        if (!row) continue;
        sql::FieldValue* id = row->getValue("userId");
        int64_t user_id = id ? static_cast<int32_t>(id->asInteger()) : 0;
        Entry entry;
        entry.id = std::to_string(user_id);
        entry.name = ColumnText(row, "username");
        // Only the stored form may reach the page; anything else is not a remembered
        // password this program wrote.
        entry.pwd = ColumnText(row, "pwd");
        if (!IsRememberedPasswordForm(entry.pwd)) entry.pwd.clear();
        sql::FieldValue* remember = row->getValue("isRememberMe");
        entry.remember = remember && !remember->isNull() && remember->asString() == "1";
        if (user_id == last_login_id) last_login_name = entry.name;
        entries.push_back(std::move(entry));
      }
    }

    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("userList");
    writer.StartObject();
    writer.Key("results");
    writer.StartArray();
    for (const Entry& entry : entries) {
      writer.StartObject();
      writer.Key("id");
      WriteText(writer, entry.id);
      writer.Key("name");
      WriteText(writer, entry.name);
      writer.EndObject();
    }
    writer.EndArray();
    writer.Key("total");
    writer.Int(static_cast<int>(entries.size()));
    writer.EndObject();
    writer.Key("pwdList");
    writer.StartObject();
    writer.Key("results");
    writer.StartArray();
    for (const Entry& entry : entries) {
      writer.StartObject();
      writer.Key("name");
      WriteText(writer, entry.name);
      writer.Key("pwd");
      WriteText(writer, entry.pwd);
      writer.Key("isRememberMe");
      writer.Bool(entry.remember);
      writer.EndObject();
    }
    writer.EndArray();
    writer.Key("total");
    writer.Int(static_cast<int>(entries.size()));
    writer.EndObject();
    writer.Key("lastLoginUserName");
    WriteText(writer, last_login_name);
    writer.EndObject();
    return buffer.GetString();
  } catch (const sql::Exception&) {
    return "";
  }
}

void ZavRunner::SetLastLoginUserId(int32_t user_id) {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return;
  try {
    // One transaction over the look for the row and the insert: "zav_system" has one row,
    // however many writers find it empty at once.
    sql::Transaction transaction(*db);
    sql::TableHandle system(db->getHandle(), "zav_system", sql::zav_system_def);
    if (!system.exists()) return;
    system.open();
    if (sql::Record* first = system.getTopRecord()) {
      first->setInteger("lastLoginUserId", user_id);
      system.updateRecord(first);
    } else {
      sql::Record row(system.fields());
      row.setInteger("lastLoginUserId", user_id);
      system.addRecord(&row);
    }
    transaction.commit();
  } catch (const sql::Exception&) {
  }
}

void ZavRunner::SetCurUserId(int32_t user_id) {
  {
    // The id and the connection change together, so no data call opens the old user's file
    // after the switch.
    ScopedLock lock(&db_lock_);
    cur_user_id_ = user_id;
    CloseUserDb();
  }
  ClearEvalParams();
  ClearUserModules();
}

std::string ZavRunner::GetCurUserInfo() {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return "";
  // Read once: the row and the id in the answer belong to one user, even across a switch.
  const int32_t user_id = cur_user_id_;
  try {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    sql::TableHandle users(db->getHandle(), "zav_user", sql::zav_user_def);
    if (users.exists()) {
      users.open(CurrentUserCondition(user_id));
      if (sql::Record* row = users.getTopRecord()) {
        writer.Key("userId");
        writer.Int(user_id);
        for (const char* column : {"userNames", "picurl", "gradeName", "area", "className"}) {
          writer.Key(column);
          WriteText(writer, ColumnText(row, column));
        }
      }
    }
    writer.EndObject();
    return buffer.GetString();
  } catch (const sql::Exception&) {
    return "";
  }
}

void ZavRunner::ClearCurUserPassword() {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return;
  try {
    sql::TableHandle users(db->getHandle(), "zav_user", sql::zav_user_def);
    if (!users.exists()) return;
    users.open(CurrentUserCondition(cur_user_id_));
    if (sql::Record* row = users.getTopRecord()) {
      row->setString("pwd", "");
      users.updateRecord(row);
    }
  } catch (const sql::Exception&) {
  }
}

}  // namespace zavenko
