// Start-up and shutdown of the core in a temporary program folder, against the fake service
// (online) or a port where nothing listens (offline): the folders it prepares, the pings and
// the server clock, the unit changes it discards, the pools it opens and closes, and the
// renderer's form without databases or requests.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"
#include "zavenko/audio/zav_recording.h"
#include "zavenko/db/database.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_runner_browser_start.h"
#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace {

namespace fs = std::filesystem;
using zavtest::FakeRequest;

const char kPing[] = "index.do?action=ping";
const char kUnits[] = "index.do?action=modifyUnitList";
constexpr int64_t kServerMs = 1000000000987;  // 2001-09-09, far from the local clock

// True while this process holds the file open.
bool FileIsOpen(const std::string& path) {
  std::error_code ec;
  const fs::path wanted = fs::weakly_canonical(path, ec);
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
    std::error_code link_ec;
    if (fs::read_symlink(entry.path(), link_ec) == wanted) return true;
  }
  return false;
}

bool IsEmptyFolder(const std::string& path) { return fs::is_directory(path) && fs::is_empty(path); }

std::vector<std::string> Routes(const std::vector<FakeRequest>& log) {
  std::vector<std::string> routes;
  for (const auto& r : log) routes.push_back(r.route);
  return routes;
}

// A port on 127.0.0.1 that refuses every connection while the object lives.
class ClosedPort {
 public:
  ClosedPort() {
    fd_.reset(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  platform::UniqueFd fd_;
  int port_ = 0;
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir_.Join("config").c_str(), 1);
    ASSERT_TRUE(fake_.Start());
    fake_.SetServerTimeMs(kServerMs);
    runner_ = std::make_unique<ZavRunner>();
    runner_->SetAppDir(dir_.path());
    runner_->SetServerUrl(fake_.BaseUrl());
    runner_->SetApiUrl(fake_.BaseUrl());
    runner_->SetClientVersion("2.0");
  }
  void TearDown() override {
    runner_.reset();
    fake_.Stop();
  }

  // A complete unit folder under unit_zip_dl/<type>/<id>.
  void AddUnit(int type, int id) {
    dir_.WriteFile("unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(id) + "/__zav__",
                   "");
  }
  bool UnitOnDisk(int type, int id) const {
    return fs::exists(dir_.Join("unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(id)));
  }
  // The stamp a previous run stored.
  void StoreUnitStamp(const std::string& stamp) { runner_->SetZipLogTimeStamp(stamp); }
  bool PoolsOpen() {
    CURL* handle = runner_->AcquireCurlHandle();
    runner_->ReleaseCurlHandle(handle);
    return handle != nullptr && runner_->PostExamMsgJob(
                                    "", BrowserRef(), [](void*) {}, 1, "");
  }

  zavtest::TempDir dir_;
  zavtest::FakeService fake_;
  std::unique_ptr<ZavRunner> runner_;
};

TEST_F(StartupTest, OnlineStartPingsOnceSetsTheClockAndDiscardsChangedUnits) {
  dir_.WriteFile("temp/old.wav", "left over");
  dir_.WriteFile("temp/sub/payload.data", "left over");
  dir_.WriteFile("ffmpeg/old.mp4", "x");
  // Unit 57 changed: only the copy in the lowest type folder goes; type 131 is not searched.
  for (int type : {3, 5, 131}) AddUnit(type, 57);
  AddUnit(3, 12);
  StoreUnitStamp("20250101000000");
  fake_.SetUnitChanges("20260202000000", {57, 0, -4});
  EXPECT_FALSE(runner_->PostExamMsgJob(
      "", BrowserRef(), [](void*) {}, 1, ""));

  runner_->Initialize("tok");
  runner_->WaitForNetChecks();

  EXPECT_EQ(runner_->GetArgToken(), "tok");
  EXPECT_TRUE(runner_->IsNetOnLine());
  EXPECT_NEAR(static_cast<double>(runner_->GetServerTime()), kServerMs / 1000, 2.0);
  // One ping, then the unit changes, asked with the stored stamp and the server's clock.
  EXPECT_EQ(Routes(fake_.Requests()), (std::vector<std::string>{kPing, kUnits}));
  auto units = fake_.RequestsFor(kUnits);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].Param("timestamp"), "20250101000000");
  EXPECT_TRUE(units[0].proofOk);
  EXPECT_NEAR(units[0].proofTimeMs / 1000.0, kServerMs / 1000.0, 2.0);

  EXPECT_TRUE(IsEmptyFolder(dir_.Join("temp")));
  EXPECT_TRUE(IsEmptyFolder(dir_.Join("ffmpeg")));
  EXPECT_TRUE(fs::is_directory(dir_.Join("coteval")));
  EXPECT_FALSE(UnitOnDisk(3, 57));
  EXPECT_TRUE(UnitOnDisk(5, 57));
  EXPECT_TRUE(UnitOnDisk(131, 57));
  EXPECT_TRUE(runner_->IsUnitZipFileReady(5, 57));
  EXPECT_TRUE(runner_->IsUnitZipFileReady(3, 12));
  EXPECT_FALSE(runner_->IsUnitZipFileReady(3, 57));
  EXPECT_EQ(runner_->GetZipLogTimeStamp(), "20260202000000");
  EXPECT_TRUE(PoolsOpen());

  runner_->Shutdown();
  EXPECT_FALSE(runner_->PostExamMsgJob(
      "", BrowserRef(), [](void*) {}, 1, ""));
  EXPECT_EQ(runner_->AcquireCurlHandle(), nullptr);
  EXPECT_FALSE(FileIsOpen(dir_.Join("sys.db")));
}

TEST_F(StartupTest, AnEmptyStampInTheReplyKeepsTheStoredOne) {
  AddUnit(2, 8);
  StoreUnitStamp("20250101000000");
  fake_.Script(kUnits, zavtest::FakeReply::Json(
                           "{\"result\":true,\"timestamp\":\"\",\"updateList\":[{\"unitId\":8}]}"));
  runner_->Initialize("");
  runner_->WaitForNetChecks();
  EXPECT_FALSE(UnitOnDisk(2, 8));
  EXPECT_EQ(runner_->GetZipLogTimeStamp(), "20250101000000");
  runner_->Shutdown();
}

TEST_F(StartupTest, WithoutAUnitFolderItIsCreatedAndNoChangesAreAsked) {
  runner_->Initialize("");
  runner_->WaitForNetChecks();
  EXPECT_TRUE(IsEmptyFolder(dir_.Join("unit_zip_dl")));
  EXPECT_TRUE(fake_.RequestsFor(kUnits).empty());
  EXPECT_EQ(fake_.RequestsFor(kPing).size(), 1u);
  runner_->Shutdown();
}

TEST_F(StartupTest, OfflineStartCompletesQuicklyAfterThreePingsAndKeepsUnitsAndStamp) {
  ClosedPort nobody;
  runner_->SetServerUrl(nobody.Url());
  dir_.WriteFile("temp/old.wav", "left over");
  AddUnit(3, 57);
  StoreUnitStamp("20250101000000");

  auto started = std::chrono::steady_clock::now();
  runner_->Initialize("");
  runner_->WaitForNetChecks();
  auto took = std::chrono::steady_clock::now() - started;

  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_FALSE(runner_->IsNetOnLine());
  EXPECT_TRUE(IsEmptyFolder(dir_.Join("temp")));
  EXPECT_TRUE(UnitOnDisk(3, 57));
  EXPECT_TRUE(runner_->IsUnitZipFileReady(3, 57));
  EXPECT_EQ(runner_->GetZipLogTimeStamp(), "20250101000000");
  EXPECT_TRUE(PoolsOpen());
  runner_->Shutdown();
}

// A service that accepts connections and never answers: the start-up's local steps are done
// at once (the window shows meanwhile), units on disk are known at once, and the network
// checks give up within seconds.
TEST_F(StartupTest, ASilentServiceDelaysNeitherTheStartUpNorForLongTheChecks) {
  zavtest::LoopbackServer silent({}, /*silent=*/true);
  zavtest::LoopbackServer silent_clock({}, /*silent=*/true);
  runner_->SetServerUrl(silent.Url());
  runner_->SetTimeServer(TimeServer{"127.0.0.1", silent_clock.port()});
  AddUnit(3, 57);
  StoreUnitStamp("20250101000000");

  auto started = std::chrono::steady_clock::now();
  runner_->SetArgToken("tok");
  runner_->Initialize("tok");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_TRUE(runner_->IsUnitZipFileReady(3, 57));
  EXPECT_TRUE(PoolsOpen());
  EXPECT_EQ(runner_->GetArgToken(), "tok");

  runner_->WaitForNetChecks();
  auto took = std::chrono::steady_clock::now() - started;
  // Three clock tries of 2 s, three pings of 3 s, one unit-change request of 4 s.
  EXPECT_LT(took, std::chrono::seconds(30));
  EXPECT_EQ(silent_clock.connections(), 3);
  EXPECT_EQ(silent.connections(), 4);
  EXPECT_FALSE(runner_->IsNetOnLine());
  EXPECT_TRUE(UnitOnDisk(3, 57));
  EXPECT_EQ(runner_->GetZipLogTimeStamp(), "20250101000000");
  runner_->Shutdown();
}

TEST_F(StartupTest, ShutdownDuringTheChecksDropsTheRestInsteadOfWaiting) {
  zavtest::LoopbackServer silent({}, /*silent=*/true);
  runner_->SetServerUrl(silent.Url());
  runner_->SetTimeServer(TimeServer{"127.0.0.1", silent.port(), 1000});
  runner_->SetArgToken("");
  runner_->Initialize("");
  ASSERT_TRUE(silent.WaitForConnections(1, std::chrono::seconds(10)));
  auto started = std::chrono::steady_clock::now();
  runner_->Shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
  EXPECT_EQ(silent.connections(), 1);  // the clock try that ran; no ping went out
  EXPECT_FALSE(FileIsOpen(dir_.Join("sys.db")));
}

// "zavclient.ini" beside the program moves the server base, the interface base and the time
// server for everything the browser's start-up builds: the core's addresses, the clock check
// and the pings.
TEST_F(StartupTest, BrowserStartUpUsesTheAddressesOfTheIni) {
  runner_.reset();
  zavtest::LoopbackServer clock(zavtest::LoopbackServer::TimeAnswer(time(nullptr)));
  dir_.WriteFile("zavclient.ini",
                 "[zavclient]\nserverBase=" + fake_.BaseUrl() +
                     "\ninterfaceBase=" + fake_.BaseUrl() +
                     "api/\ntimeServer=127.0.0.1\ntimePort=" + std::to_string(clock.port()) + "\n");
  std::unique_ptr<ZavRunner> runner = StartBrowserNativeSide(dir_.path(), "tok", "2.0");
  runner->WaitForNetChecks();
  EXPECT_EQ(runner->GetServerUrl(), fake_.BaseUrl());
  EXPECT_EQ(runner->GetApiUrl(), fake_.BaseUrl() + "api/");
  EXPECT_EQ(runner->GetArgToken(), "tok");
  EXPECT_EQ(clock.connections(), 1);
  EXPECT_EQ(fake_.RequestsFor(kPing).size(), 1u);
  EXPECT_TRUE(runner->IsNetOnLine());
  runner->Shutdown();
  SetBuildSettings(DefaultBuildSettings());
}

TEST_F(StartupTest, AServerThatFailsTwoPingsIsOnlineAfterTheThird) {
  fake_.Script(kPing, zavtest::FakeReply::Text("not the digest"));
  fake_.Script(kPing, zavtest::FakeReply::Status(500, "busy"));
  runner_->Initialize("");
  runner_->WaitForNetChecks();
  EXPECT_TRUE(runner_->IsNetOnLine());
  EXPECT_EQ(fake_.RequestsFor(kPing).size(), 3u);
  runner_->Shutdown();
}

// Jobs still running when the shutdown begins finish first, and can still take a handle of
// the general pool; the vendor log-out comes last, after the databases are closed.
TEST_F(StartupTest, ShutdownLetsRunningJobsFinishBeforeHandlesAndDatabasesGo) {
  struct Seen {
    std::atomic<bool> started{false};
    std::atomic<bool> got_handle{false};
    std::atomic<int> logouts{0};
    std::atomic<bool> db_open_at_logout{true};
    std::atomic<bool> pools_open_at_logout{true};
  };
  static Seen seen;
  runner_->Initialize("");
  runner_->GetSysDb();  // open
  ASSERT_TRUE(FileIsOpen(dir_.Join("sys.db")));
  runner_->SetMscLoggedIn(true);
  const std::string sys_db = dir_.Join("sys.db");
  ZavRunner* runner = runner_.get();
  runner_->SetMscLogoutFunction([runner, sys_db] {
    ++seen.logouts;
    seen.db_open_at_logout = FileIsOpen(sys_db);
    seen.pools_open_at_logout = runner->PostEvalJob(
        "", BrowserRef(), [](void*) {}, 0, 0, "", "");
  });
  ASSERT_TRUE(runner_->PostUnitDownloadJob(
      "", BrowserRef(),
      [](void*) {
        seen.started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CURL* handle = ZavRunner::Get()->AcquireCurlHandle();
        seen.got_handle = handle != nullptr;
        ZavRunner::Get()->ReleaseCurlHandle(handle);
      },
      0, 0, "", ""));
  while (!seen.started) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  runner_->Shutdown();
  EXPECT_TRUE(seen.got_handle);
  EXPECT_EQ(seen.logouts, 1);
  EXPECT_FALSE(seen.db_open_at_logout);
  EXPECT_FALSE(seen.pools_open_at_logout);
}

TEST_F(StartupTest, NoVendorLogOutWhenItNeverLoggedIn) {
  int logouts = 0;
  runner_->SetMscLogoutFunction([&logouts] { ++logouts; });
  runner_->Initialize("");
  runner_->Shutdown();
  EXPECT_EQ(logouts, 0);
}

// The id of a process that has ended (and been reaped).
pid_t EndedPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

bool Planted(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A kill in the middle of an unpack leaves its staging folder; the next browser start takes
// it and every other staging entry of an ended process, and nothing else: not an entry of a
// running process, not a look-alike, nothing through a link.
TEST_F(StartupTest, BrowserStartRemovesTheStagingEntriesOfEndedRuns) {
  const std::string dead = std::to_string(EndedPid());
  const std::string live = std::to_string(getpid());
  const std::string u = "0d5e8f2a-1111-4222-8333-944455556666";
  const std::string u2 = "0d5e8f2a-1111-4222-8333-000000000002";
  AddUnit(3, 57);
  struct Entry {
    std::string path;
    bool folder;
    bool stays;
  } entries[] = {
      {"unit_zip_dl/3/.dl-" + dead + "-" + u, true, false},
      {"unit_zip_dl/3/.dl-" + u2, true, false},  // an earlier version's, without a pid
      {"unit_zip_dl/WordExLib/2/.dl-" + dead + "-" + u, true, false},
      {"unit_zip_dl/10/.old-" + dead + "-" + u, false, false},
      {"unit_zip_dl/10/.old-" + dead + "-" + u2, true, false},
      {"unit_zip_dl/3/57/.unzip-" + dead + "-0", false, false},
      {"unit_zip_dl/3/57/mp3_bg.mp3." + dead + "-4.part", false, false},
      {"task_wav_up/k1/k1@7@p@k1@q@r@s.mp3." + dead + "-1.part", false, false},
      {"film_wav_dl/." + dead + "-" + u + ".part", false, false},
      {"activity_img_dl/topic/." + u + ".part", false, false},
      // A running process's.
      {"unit_zip_dl/4/.dl-" + live + "-" + u, true, true},
      {"unit_zip_dl/3/57/.unzip-" + live + "-0", false, true},
      {"film_wav_dl/." + live + "-" + u + ".part", false, true},
      // Look-alikes.
      {"unit_zip_dl/4/.dl-" + dead + "-" + u2, false, true},  // a file, never an unpack folder
      {"unit_zip_dl/4/.dl-" + dead + "-notes", true, true},
      {"unit_zip_dl/4/.dl-0" + dead + "-" + u, true, true},
      {"unit_zip_dl/3/57/song.part", false, true},
      {"unit_zip_dl/3/57/x." + dead + "-.part", false, true},
      {"task_wav_up/k1/k1@7@p@k1@q@r@s.mp3", false, true},
      {"temp.keep/.dl-" + dead + "-" + u, true, true},  // not a folder of the downloads
  };
  for (const Entry& e : entries) dir_.WriteFile(e.folder ? e.path + "/big.wav" : e.path, "x");
  // A staging name outside the program's folders, reachable only through links: a type
  // folder that is a link, and a link under a staging name.
  const std::string outside = "elsewhere/.dl-" + dead + "-" + u;
  dir_.WriteFile(outside + "/precious", "mine");
  ASSERT_EQ(symlink(dir_.Join("elsewhere").c_str(), dir_.Join("unit_zip_dl/5").c_str()), 0);
  const std::string link = "unit_zip_dl/3/.dl-" + dead + "-" + std::string(u, 0, 35) + "f";
  ASSERT_EQ(symlink(dir_.Join(outside).c_str(), dir_.Join(link).c_str()), 0);

  runner_->Initialize("");
  runner_->WaitForNetChecks();
  for (const Entry& e : entries) EXPECT_EQ(Planted(dir_.Join(e.path)), e.stays) << e.path;
  EXPECT_EQ(dir_.ReadFile(outside + "/precious"), "mine");
  EXPECT_TRUE(fs::is_symlink(dir_.Join(link)));
  EXPECT_TRUE(runner_->IsUnitZipFileReady(3, 57));
  runner_->Shutdown();
}

// The renderer's start-up lists the microphones: only a silent device of the test's own.
void UseTestAudioDevices(const zavtest::TempDir& dir) {
  dir.WriteFile("asound.conf", "pcm.!default { type null }\n");
  setenv("ALSA_CONFIG_PATH", dir.Join("asound.conf").c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
}

TEST_F(StartupTest, RendererStartOpensNoDatabaseAsksNothingAndLeavesTempAlone) {
  UseTestAudioDevices(dir_);
  dir_.WriteFile("temp/recording.raw", "kept");
  AddUnit(4, 9);

  runner_->InitializeRenderer("");

  EXPECT_TRUE(runner_->IsRendererProcess());
  EXPECT_EQ(dir_.ReadFile("temp/recording.raw"), "kept");
  EXPECT_TRUE(fake_.Requests().empty());
  EXPECT_TRUE(runner_->IsUnitZipFileReady(4, 9));
  EXPECT_TRUE(fs::is_directory(dir_.Join("coteval")));
  EXPECT_TRUE(fs::is_directory(dir_.Join("ffmpeg")));
  EXPECT_TRUE(PoolsOpen());
  EXPECT_FALSE(runner_->GetSysDb()->isOpen());
  EXPECT_EQ(runner_->GetZipLogTimeStamp(), "");
  EXPECT_FALSE(fs::exists(dir_.Join("sys.db")));

  runner_->ShutdownRenderer();
  EXPECT_FALSE(runner_->PostExamMsgJob(
      "", BrowserRef(), [](void*) {}, 1, ""));
  EXPECT_EQ(runner_->AcquireCurlHandle(), nullptr);
  EXPECT_FALSE(FileIsOpen(dir_.Join("setting.db")));
  EXPECT_FALSE(fs::exists(dir_.Join("sys.db")));
}

// The recorder is made with the core, before the program folder is set, and still keeps its
// microphone settings in that folder; the renderer's start leaves them unread until a first
// use asks for them.
TEST_F(StartupTest, RendererOpensTheMicrophoneSettingsInTheProgramFolderOnFirstUse) {
  UseTestAudioDevices(dir_);
  runner_->InitializeRenderer("");
  EXPECT_FALSE(FileIsOpen(dir_.Join("setting.db")));
  ZavRecording* recorder = ZavRecording::Get();
  ASSERT_NE(nullptr, recorder);
  recorder->GetSettings();
  EXPECT_TRUE(FileIsOpen(dir_.Join("setting.db")));
  runner_->ShutdownRenderer();
}

TEST_F(StartupTest, RendererStartWithoutAUnitFolderCreatesIt) {
  UseTestAudioDevices(dir_);
  runner_->InitializeRenderer("");
  EXPECT_TRUE(IsEmptyFolder(dir_.Join("unit_zip_dl")));
  runner_->ShutdownRenderer();
}

}  // namespace
}  // namespace zavenko
