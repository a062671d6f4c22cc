// Play lists: a row of "zav_playlist" per list and a row of "zav_playwavlist" per sound file
// of an unpacked unit it holds. Any thread; each operation that writes more than one
// statement runs in one transaction, so a failure leaves the lists as they were.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// Checked before a text reaches a statement or a row; an empty list id would otherwise select the
// rows whose id is empty.
bool Usable(const std::string& text) {
  return !text.empty() && text.find('\0') == std::string::npos;
}

// The id is compared exactly as NewPlayList and AddWavToPlayList store it, without AnsiToUtf8.
// Converting on one side only would stop ids with non-ASCII characters from matching.
std::string IdIs(const std::string& id) { return "playListId == '" + sql::quoteText(id) + "'"; }

// stat follows links, so a link to a regular file counts as one.
bool IsRegular(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// An empty cloned id is allowed and means a list without entries, which is why it is checked for
// NUL only. Each return before the commit also takes back the list row already added.
bool ZavRunner::NewPlayList(const std::string& play_list_id, const std::string& play_list_name,
                            const std::string& cloned_play_list_id) {
  if (!Usable(play_list_id) || !Usable(play_list_name) ||
      cloned_play_list_id.find('\0') != std::string::npos)
    return false;
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::Transaction transaction(*db);
    sql::TableHandle lists(db->getHandle(), "zav_playlist", sql::zav_playlist_def);
    if (!lists.exists()) return false;
    sql::Record row(lists.fields());
    row.setString("playListId", play_list_id);
    row.setString("playListName", AnsiToUtf8(play_list_name));
    if (!lists.addRecord(&row)) return false;
    sql::TableHandle entries(db->getHandle(), "zav_playwavlist", sql::zav_playwavlist_def);
    // A missing entries table does not fail the call: the new list is then simply empty, as it is
    // when the cloned id has no entries.
    if (!cloned_play_list_id.empty() && entries.exists()) {
      // Loaded whole before the first insert, so the copies are never copied again.
      entries.open(IdIs(cloned_play_list_id));
      sql::TableHandle copies(db->getHandle(), "zav_playwavlist", sql::zav_playwavlist_def);
      for (int i = 0; i < entries.recordCount(); ++i) {
        sql::Record* from = entries.getRecord(i);
        sql::Record copy(copies.fields());
        copy.setString("playListId", play_list_id);
        copy.setInteger("unitId", from->getValue("unitId")->asInteger());
        copy.setInteger("type", from->getValue("type")->asInteger());
        // The stored text is already UTF-8 and is copied as it is; a second AnsiToUtf8 would
        // garble non-ASCII names. The row's _ID is not copied, since DelWavFromPlayList relies on
        // it to pick a single entry.
        copy.setString("wavUrl", from->getValue("wavUrl")->asString());
        if (!copies.addRecord(&copy)) return false;
      }
    }
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

// `wav_url` is also an output: the caller's string is cut down to the bare file name, and stays so
// even when a later step fails.
bool ZavRunner::AddWavToPlayList(const std::string& play_list_id, int32_t unit_id,
                                 int32_t unit_type, std::string& wav_url, bool keep_existing) {
  // Unit type 0 is accepted, but a unit id must be at least 1.
  if (!Usable(wav_url) || !Usable(play_list_id) || unit_id <= 0 || unit_type < 0) return false;
  wav_url = GetFileName(wav_url);
  // Only a file directly in the unit's folder: ".." or "." would name a folder.
  if (!IsPlainFileName(wav_url)) return false;
  const std::string file =
      JoinPath(JoinPath(JoinPath(JoinPath(GetAppDir(), kUnitZipFolder), std::to_string(unit_type)),
                        std::to_string(unit_id)),
               wav_url);
  // The file must exist before the database is touched, so no entry is made for a sound that is
  // not on disk at that moment.
  if (!IsRegular(file)) return false;
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::Transaction transaction(*db);
    sql::TableHandle entries(db->getHandle(), "zav_playwavlist", sql::zav_playwavlist_def);
    if (!entries.exists()) return false;
    // Without keep_existing the new file replaces all entries of this unit in this list: with
    // a.mp3 and b.mp3 present, adding c.mp3 leaves c.mp3 alone; with it, all three stay. The
    // removal must precede the insert, or it would delete the new row too, and the shared
    // transaction restores the old entries if the insert fails.
    if (!keep_existing &&
        !entries.remove(IdIs(play_list_id) + " AND unitId == " + std::to_string(unit_id) +
                        " AND type == " + std::to_string(unit_type)))
      return false;
    sql::Record row(entries.fields());
    row.setString("playListId", play_list_id);
    row.setInteger("unitId", unit_id);
    row.setInteger("type", unit_type);
    row.setString("wavUrl", AnsiToUtf8(wav_url));
    if (!entries.addRecord(&row)) return false;
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

// The entry is found by its row key alone, so no list id is needed. One statement does the work,
// hence no transaction.
bool ZavRunner::DelWavFromPlayList(int32_t key_id) {
  if (key_id <= 0) return false;
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::TableHandle entries(db->getHandle(), "zav_playwavlist", sql::zav_playwavlist_def);
    if (!entries.exists()) return false;
    return entries.remove("_ID == " + std::to_string(key_id));
  } catch (const sql::Exception&) {
    return false;
  }
}

bool ZavRunner::RenamePlayList(const std::string& play_list_id, const std::string& play_list_name) {
  if (!Usable(play_list_id) || !Usable(play_list_name)) return false;
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::TableHandle lists(db->getHandle(), "zav_playlist", sql::zav_playlist_def);
    if (!lists.exists()) return false;
    lists.open(IdIs(play_list_id));
    // An unknown list counts as success: there is nothing to rename, and false is left for bad
    // input and database failures.
    if (lists.recordCount() == 0) return true;
    sql::Record* row = lists.getTopRecord();
    row->setString("playListName", AnsiToUtf8(play_list_name));
    return lists.updateRecord(row);
  } catch (const sql::Exception&) {
    return false;
  }
}

bool ZavRunner::DelPlayList(const std::string& play_list_id) {
  if (!Usable(play_list_id)) return false;
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    // The list and its entries go together: no entry outlives its list.
    sql::Transaction transaction(*db);
    sql::TableHandle lists(db->getHandle(), "zav_playlist", sql::zav_playlist_def);
    // The list table must exist, whereas a missing entries table is accepted below because there
    // is then nothing to remove. If removing the entries fails, the return skips the commit and
    // the list row stays.
    if (!lists.exists() || !lists.remove(IdIs(play_list_id))) return false;
    sql::TableHandle entries(db->getHandle(), "zav_playwavlist", sql::zav_playwavlist_def);
    if (entries.exists() && !entries.remove(IdIs(play_list_id))) return false;
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

// Only the entries go; the row in "zav_playlist" stays, so the emptied list keeps its id and name
// and can be filled again. DelPlayList removes both.
bool ZavRunner::ClearPlayList(const std::string& play_list_id) {
  if (!Usable(play_list_id)) return false;
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::TableHandle entries(db->getHandle(), "zav_playwavlist", sql::zav_playwavlist_def);
    if (!entries.exists()) return false;
    return entries.remove(IdIs(play_list_id));
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace zavenko
