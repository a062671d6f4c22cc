// A unit download for real: WebKitGTK under a display, the program's renderer application in
// the web process, the browser's delegate set with its download request and pool, and the
// fake resource server on 127.0.0.1 sending the archive slowly enough for progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/fake_service/fake_service.h"
#include "tests/renderer/program_client.h"
#include "tests/support/page_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_maker.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

using DownloadClient = zavtest::ProgramClient;

class UzfDownloadWebkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new zavtest::TempDir();
    fake_ = new zavtest::FakeService();
    runner_ = new ZavRunner();
    runner_->SetAppDir(dir_->path());
    dir_->WriteFile("temp/.made", "");  // the start-up makes the program's folders
    runner_->CreateJobPools();
    ok_ = fake_->Start() && zavtest::StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
  }
  static void TearDownTestSuite() {
    if (ok_) engine::Shutdown();
    delete runner_;
    fake_->Stop();
    delete fake_;
    delete dir_;
  }
  void SetUp() override { ASSERT_TRUE(ok_) << "no display: run under xvfb-run"; }

  static zavtest::TempDir* dir_;
  static zavtest::FakeService* fake_;
  static ZavRunner* runner_;
  static bool ok_;
};
zavtest::TempDir* UzfDownloadWebkit::dir_ = nullptr;
zavtest::FakeService* UzfDownloadWebkit::fake_ = nullptr;
ZavRunner* UzfDownloadWebkit::runner_ = nullptr;
bool UzfDownloadWebkit::ok_ = false;

// Two callbacks of one page wait for unit 4/7; both see the percentages, "100" and "ZAV_OK",
// and the unpacked unit is on disk with its marker.
TEST_F(UzfDownloadWebkit, PageSeesProgressAndTheFinalStatus) {
  zavtest::MakeZip(
      dir_->Join("made.zip"),
      {{"list.xml", "<xml/>"}, {"pad.bin", std::string(300 * 1024, 'p'), false, true}});
  zavtest::FakeReply reply = zavtest::FakeReply::Text(dir_->ReadFile("made.zip"));
  reply.paceMs = 20;  // about 0.4 s of transfer
  reply.contentType = "application/zip";
  fake_->Script("res/u4.zip", reply);
  const std::string url = fake_->BaseUrl() + "res/u4.zip";
  dir_->WriteFile("rorivivozu/download.html", R"(<script>
var seen = [[], []];
var finished = 0;
function watch(i) {
  return function(name, args) {
    seen[i].push(name + ':' + args[0] + ':' + args[1] + ':' + args[2]);
    if (args[2] === 'ZAV_OK' || args[2] === 'ZAV_ERROR') {
      if (++finished === 2) app.sendMessage('Test.Done', [seen[0].join(','), seen[1].join(',')]);
    }
  };
}
app.downloadUnitZipFile(4, 7, ')" + url + R"(', watch(0));
app.downloadUnitZipFile(4, 7, ')" + url + R"(', watch(1));
</script>)");
  RefPtr<DownloadClient> client(new DownloadClient(dir_->path()));
  RefPtr<Browser> b = zavtest::OpenTestPage(client, "http://webapps/rorivivozu/download.html");
  DownloadClient* c = client.get();
  engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 30000);
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  for (int i = 0; i < 2; ++i) {
    const std::vector<std::string> seen = SplitString(done->args().GetString(i), ",", false);
    ASSERT_GE(seen.size(), 3u) << done->args().GetString(i);
    EXPECT_EQ(seen.back(), "JsExt.UzfDownload:4:7:ZAV_OK");
    EXPECT_EQ(seen[seen.size() - 2], "JsExt.UzfDownload:4:7:100");
    // A percentage below 100 came while the archive was still arriving.
    const std::string first = seen.front().substr(seen.front().rfind(':') + 1);
    EXPECT_LT(std::stoi(first), 100) << done->args().GetString(i);
  }
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/4/7/list.xml")));
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/4/7/__zav__")));
  EXPECT_EQ(fake_->RequestsFor("res/u4.zip").size(), 1u);  // one request for both callbacks
  b->CloseBrowser();
}

}  // namespace
}  // namespace zavenko
