// The fake service as a program of its own, for the demo set-up and for trying the client by
// hand. It listens on 127.0.0.1 only and runs until SIGINT or SIGTERM.
//
//   zav_fake_service [--port N] [--root DIR] [--key KEY] [--demo DIR] [--user NAME:PASSWORD]...
//
// Without --user it knows one demo account, "demo" with the password "demo". --demo loads
// the seed that the demo data generator wrote into DIR ("seed.json"): its accounts (unless
// --user names others) and the books, tasks, notices and dubbings that name the files of the
// demo resource tree.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fake_service/fake_seed.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"

int main(int argc, char** argv) {
  int port = 0;
  std::string root, demo, key = zavtest::FakeService::DefaultCipherKey();
  std::vector<zavtest::FakeAccount> accounts;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--port" && has_value) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--root" && has_value) {
      root = argv[++i];
    } else if (arg == "--key" && has_value) {
      key = argv[++i];
    } else if (arg == "--demo" && has_value) {
      demo = argv[++i];
    } else if (arg == "--user" && has_value) {
      std::string account = argv[++i];
      size_t colon = account.find(':');
      zavtest::FakeAccount a;
      a.userName = account.substr(0, colon);
      a.password = colon == std::string::npos ? "" : account.substr(colon + 1);
      accounts.push_back(a);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--port N] [--root DIR] [--key KEY] [--demo DIR] "
                   "[--user NAME:PASSWORD]...\n",
                   argv[0]);
      return 2;
    }
  }
  if (port < 0 || port > 65535) {
    std::fprintf(stderr, "bad port %d\n", port);
    return 2;
  }
  if (accounts.empty() && demo.empty()) {
    zavtest::FakeAccount a;
    a.userName = "demo";
    a.password = "demo";
    accounts.push_back(a);
  }
  uint64_t next_id = 1001;
  for (auto& a : accounts) {
    a.userId = next_id;
    a.sessionKey = 500000 + next_id;
    a.userNames = a.userName;
    a.gradeName = "g3";
    ++next_id;
  }

  // Block the stop signals before the server's threads start, so only sigwait sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  zavtest::FakeService service(key);
  zavtest::FakeStore store;
  store.Attach(service);
  if (!demo.empty()) {
    std::vector<zavtest::FakeAccount> seeded;
    std::string error;
    if (!zavtest::LoadFakeSeed(demo + "/seed.json", store, &seeded, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    if (accounts.empty()) accounts = seeded;
  }
  for (const auto& a : accounts) service.AddAccount(a);
  if (!root.empty()) service.SetStaticRoot(root);
  if (!service.Start(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("zav_fake_service listening on %s\n", service.BaseUrl().c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stop, &sig);
  service.Stop();
  return 0;
}
