// Writes the demo data set: the resource server's tree (unit zips, pictures, the library
// catalogues with their item files and packages, the word-exercise version and catalogue,
// a published dubbing), "seed.json", which the fake service loads so that its lists name
// exactly these files, and the demo user's own rows ("userdb/<user id>.sql",
// demo_user_rows.h).
#pragma once

#include <string>

namespace zavdemo {

// The resource tree's folder and the seed file below the output folder.
constexpr char kResourceFolder[] = "resources";
constexpr char kSeedFile[] = "seed.json";

// Writes everything below `out_dir` (an existing, empty folder). `resource_url` is the
// resource server's base address ("http://127.0.0.1:18081/"), which the seed's picture and
// recording addresses start with. False, with `error` set, when a file cannot be written.
bool WriteDemoData(const std::string& out_dir, const std::string& resource_url, std::string* error);

}  // namespace zavdemo
