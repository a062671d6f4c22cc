// Looks at a database file with SQLite's own calls, past the layer under test, so that the
// tests check what SQLite really stored; and writes a test's rows the same way.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace zavtest {

class RawSqlite {
 public:
  explicit RawSqlite(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(db);
  }

  // Every row of `sql`, each row's values joined by "|" (NULL as "<null>").
  std::vector<std::string> Rows(const std::string& sql) const {
    std::vector<std::string> rows;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
      rows.push_back("<error: " + std::string(sqlite3_errmsg(db_.get())) + ">");
      return rows;
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) {
        if (i > 0) row += "|";
        const unsigned char* text = sqlite3_column_text(stmt.get(), i);
        row += text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::string One(const std::string& sql) const {
    std::vector<std::string> rows = Rows(sql);
    return rows.empty() ? "<none>" : rows[0];
  }

  // "name TYPE[ NN][ PK], ..." in the table's column order, from PRAGMA table_info.
  std::string Columns(const std::string& table) const {
    std::string out;
    for (const std::string& row : Rows("PRAGMA table_info('" + table + "')")) {
      // cid|name|type|notnull|dflt_value|pk
      std::vector<std::string> f;
      size_t start = 0;
      for (size_t bar; (bar = row.find('|', start)) != std::string::npos; start = bar + 1) {
        f.push_back(row.substr(start, bar - start));
      }
      f.push_back(row.substr(start));
      if (!out.empty()) out += ", ";
      out += f[1];
      if (!f[2].empty()) out += " " + f[2];
      if (f[3] == "1") out += " NN";
      if (f[5] == "1") out += " PK";
    }
    return out;
  }

  sqlite3* get() const { return db_.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
};

// Runs `sql` (one statement or several) on the database file `file`; a failure fails the
// test with SQLite's message and the statement.
inline void ExecSql(const std::string& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  char* error = nullptr;
  const int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

// `text` as an SQL string literal, its quotes doubled.
inline std::string SqlQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace zavtest
