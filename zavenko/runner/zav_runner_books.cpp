// The signed-in account's four current book choices, kept in its rows of "sys.db": the main
// book in "zav_user", the word-exercise, phonics and exercise books in "zav_user_ext". The
// rows are made by the login; these operations only update them, each writing its own
// columns, so a concurrent stamp or password write to the same row is kept. A setter that
// writes two rows does so in one transaction. Any thread.
#include <cstdint>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

struct UserTable {
  const char* name;
  const sql::FieldDef* definitions;
};
const UserTable kUser = {"zav_user", sql::zav_user_def};
const UserTable kUserExt = {"zav_user_ext", sql::zav_user_ext_def};

std::string UserCondition(int32_t user_id) { return "userId == " + std::to_string(user_id); }

std::string BookCondition(int32_t book_id) { return "bookId == " + std::to_string(book_id); }

// The column of the user's first row as a 32-bit id; 0 for no table, no row or NULL.
// Throws `sql::Exception`.
int32_t ReadBookColumn(sql::Database* db, const UserTable& t, int32_t user_id, const char* column) {
  if (!db->isOpen()) return 0;
  sql::TableHandle table(db->getHandle(), t.name, t.definitions);
  if (!table.exists()) return 0;
  table.open(UserCondition(user_id));
  sql::Record* first = table.getTopRecord();
  const sql::FieldValue* value = first ? first->getValue(column) : nullptr;
  if (!value || value->isNull()) return 0;
  return static_cast<int32_t>(value->asInteger());
}

// Sets the column of the user's first row; false without table or row. Throws.
bool WriteBookColumn(sql::Database* db, const UserTable& t, int32_t user_id, const char* column,
                     int32_t book_id) {
  sql::TableHandle table(db->getHandle(), t.name, t.definitions);
  if (!table.exists()) return false;
  table.open(UserCondition(user_id));
  sql::Record* first = table.getTopRecord();
  if (!first) return false;
  first->setInteger(column, book_id);
  return table.updateRecord(first);
}

bool IsWordExBook(sql::Database* db, int32_t book_id) {
  sql::TableHandle table(db->getHandle(), "zav_wordExBookCatalog", sql::zav_wordExBookCatalog_def);
  table.open(BookCondition(book_id));
  return table.recordCount() > 0;
}

// The word-exercise choice with its rule: a user without a main book gets it as main book.
// Runs inside the caller's transaction. Throws.
bool WriteWordExBook(sql::Database* db, int32_t user_id, int32_t book_id) {
  if (!WriteBookColumn(db, kUserExt, user_id, "curBookExtId", book_id)) return false;
  sql::TableHandle users(db->getHandle(), kUser.name, kUser.definitions);
  if (!users.exists()) return true;
  users.open(UserCondition(user_id));
  sql::Record* first = users.getTopRecord();
  if (!first) return true;
  const sql::FieldValue* main = first->getValue("curBookId");
  if (!main || main->isNull() || static_cast<int32_t>(main->asInteger()) <= 0) {
    first->setInteger("curBookId", book_id);
    users.updateRecord(first);
  }
  return true;
}

}  // namespace

bool ZavRunner::SetUserCurBook(int32_t book_id) {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return false;
  try {
    const int32_t user_id = cur_user_id_;
    sql::Transaction transaction(*db);
    if (!WriteBookColumn(db, kUser, user_id, "curBookId", book_id)) return false;
    // A main book that is also a word-exercise book becomes the word-exercise choice too.
    if (IsWordExBook(db, book_id)) WriteWordExBook(db, user_id, book_id);
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

int32_t ZavRunner::GetUserCurBook() {
  try {
    return ReadBookColumn(GetSysDb(), kUser, cur_user_id_, "curBookId");
  } catch (const sql::Exception&) {
    return 0;
  }
}

bool ZavRunner::SetUserCurBookExt(int32_t book_id) {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return false;
  try {
    sql::Transaction transaction(*db);
    bool written = WriteWordExBook(db, cur_user_id_, book_id);
    transaction.commit();
    return written;
  } catch (const sql::Exception&) {
    return false;
  }
}

int32_t ZavRunner::GetUserCurBookExt() {
  const int32_t user_id = cur_user_id_;
  int32_t main_book = GetUserCurBook();
  int32_t choice = 0;
  try {
    choice = ReadBookColumn(GetSysDb(), kUserExt, user_id, "curBookExtId");
  } catch (const sql::Exception&) {
    choice = 0;
  }
  // The choice counts only while the user's textbook list still holds the book.
  sql::Database* user_db = GetUserDb();
  try {
    if (user_db->isOpen()) {
      sql::TableHandle books(user_db->getHandle(), "zav_bookcatalog", sql::zav_bookcatalog_def);
      books.open(BookCondition(choice) + " AND isDel <> 1");
      if (books.recordCount() == 0) choice = 0;
    } else {
      choice = 0;
    }
  } catch (const sql::Exception&) {
    choice = 0;
  }
  if (choice == 0 && main_book > 0) {
    try {
      sql::Database* db = GetSysDb();
      if (db->isOpen() && IsWordExBook(db, main_book)) return main_book;
    } catch (const sql::Exception&) {
    }
  }
  return choice;
}

bool ZavRunner::SetUserCurBookPhonics(int32_t book_id) {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return false;
  try {
    return WriteBookColumn(db, kUserExt, cur_user_id_, "curBookPhonicsId", book_id);
  } catch (const sql::Exception&) {
    return false;
  }
}

int32_t ZavRunner::GetUserCurBookPhonics() {
  try {
    return ReadBookColumn(GetSysDb(), kUserExt, cur_user_id_, "curBookPhonicsId");
  } catch (const sql::Exception&) {
    return 0;
  }
}

bool ZavRunner::SetUserCurBookExercise(int32_t book_id) {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return false;
  try {
    return WriteBookColumn(db, kUserExt, cur_user_id_, "curBookExerciseId", book_id);
  } catch (const sql::Exception&) {
    return false;
  }
}

int32_t ZavRunner::GetUserCurBookExercise() {
  try {
    return ReadBookColumn(GetSysDb(), kUserExt, cur_user_id_, "curBookExerciseId");
  } catch (const sql::Exception&) {
    return 0;
  }
}

}  // namespace zavenko
