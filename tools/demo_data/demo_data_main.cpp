// Makes the demo data set that `make run` serves: the resource server's tree and the fake
// service's seed (see demo_writer.h).
//
//   zav_demo_data --out DIR [--resource-url URL] [--force]
//
// The set is made in a fresh folder beside DIR and put in DIR's place only when whole. A DIR
// whose stamp is newer than this program and names the same resource address is left as it
// is, unless --force is given.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/demo_data/demo_media.h"
#include "tools/demo_data/demo_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr char kStamp[] = ".stamp";

bool UpToDate(const std::string& out, const std::string& url) {
  struct stat self {
  }, stamp{};
  std::string text;
  if (::stat("/proc/self/exe", &self) != 0 || ::stat((out + "/" + kStamp).c_str(), &stamp) != 0 ||
      !zavdemo::ReadWholeFile(out + "/" + kStamp, &text))
    return false;
  const bool newer =
      stamp.st_mtim.tv_sec > self.st_mtim.tv_sec || (stamp.st_mtim.tv_sec == self.st_mtim.tv_sec &&
                                                     stamp.st_mtim.tv_nsec >= self.st_mtim.tv_nsec);
  return newer && text == url + "\n";
}

int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s --out DIR [--resource-url URL] [--force]\n", self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, url = "http://127.0.0.1:18081/";
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--resource-url" && i + 1 < argc) {
      url = argv[++i];
    } else if (arg == "--force") {
      force = true;
    } else {
      return Usage(argv[0]);
    }
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out.empty() || url.empty()) return Usage(argv[0]);
  if (url.back() != '/') url += '/';
  if (!force && UpToDate(out, url)) return 0;

  std::error_code ec;
  const std::string fresh = out + ".new";
  fs::remove_all(fresh, ec);
  if (!fs::create_directories(fresh, ec)) {
    std::fprintf(stderr, "zav_demo_data: cannot make %s\n", fresh.c_str());
    return 1;
  }
  std::string error;
  if (!zavdemo::WriteDemoData(fresh, url, &error) ||
      !zavdemo::WriteWholeFile(fresh + "/" + kStamp, url + "\n")) {
    std::fprintf(stderr, "zav_demo_data: %s\n",
                 error.empty() ? "cannot write the stamp" : error.c_str());
    fs::remove_all(fresh, ec);
    return 1;
  }
  fs::remove_all(out, ec);
  fs::rename(fresh, out, ec);
  if (ec) {
    std::fprintf(stderr, "zav_demo_data: cannot move %s into place: %s\n", fresh.c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::printf("zav_demo_data: demo data set written to %s\n", out.c_str());
  return 0;
}
