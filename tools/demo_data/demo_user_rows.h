// The rows the demo user's own database needs that no sync of the program brings: the mock
// exams of oral practice and the contest stage the user has joined. One SQL script per user,
// applied to "<user id>.db" in the program folder before the client starts (scripts/run.sh; the
// road tests do the same); it makes the tables when the database is new and replaces its own rows,
// so it can run again.
#pragma once

#include <string>

namespace zavdemo {

// The folder below the output folder that holds "<user id>.sql".
constexpr char kUserRowsFolder[] = "userdb";

// The script for the demo user (kDemoUserId).
std::string DemoUserRowsSql();

}  // namespace zavdemo
