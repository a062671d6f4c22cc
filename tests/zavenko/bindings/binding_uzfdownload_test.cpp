// Unit downloads against the fake resource server on 127.0.0.1: where each type lands, the
// messages a page gets, and the refusals (names that would leave their folder, zip-slip,
// other schemes and hosts, error statuses, short and oversized bodies) that leave the disk
// as it was. The request handler runs through the delegate set and the real pool.
#include "zavenko/bindings/binding_uzfdownload.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/test_layer.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/support/zip_maker.h"
#include "zavenko/audio/mp3_encoder.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/net/unit_download.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

namespace fs = std::filesystem;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using zavtest::FakeReply;
using zavtest::ZipEntry;

// A browser that wakes the test when a final status goes out.
class WaitingBrowser : public engine::testing::TestBrowser {
 public:
  WaitingBrowser() : TestBrowser(5) {}
  // The base class records the message before the count goes up, so a woken test finds it in
  // sent(). The third argument is the status, and just the two closing words are counted, not
  // progress.
  bool SendProcessMessage(RefPtr<ProcessMessage> message) override {
    TestBrowser::SendProcessMessage(message);
    std::lock_guard<std::mutex> guard(mutex_);
    const std::string status = message->args().GetString(2);
    if (status == "ZAV_OK" || status == "ZAV_ERROR") ++finals_;
    changed_.notify_all();
    return true;
  }
  // Gives false after 60 seconds, so a lost message fails the test and does not hang it. The count
  // covers the browser's whole life, since clearing the sent messages does not reset it, and a
  // final that came before the call is counted as well.
  bool WaitForFinals(int count) {
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, std::chrono::seconds(60), [&] { return finals_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int finals_ = 0;
};

class TestSet : public MessageDelegateSet {
 public:
  TestSet() : MessageDelegateSet(Empty()) {}
};

// Most tests call the download directly on their own thread through Run(); the last one sends page
// messages through the delegate and the pool.
class UnitDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server starts first because its address goes into the build settings and the runner
    // below.
    ASSERT_TRUE(fake_.Start());
    BuildSettings s = DefaultBuildSettings();
    // All the bases share one address, so whichever of them a download consults leads to the fake
    // server.
    s.server_base = s.interface_base = s.resource_server = s.web_site = fake_.BaseUrl();
    // A limit of 1 MiB, or 1048576 bytes. The oversized replies are one byte longer, and the 400
    // KiB progress body stays below it.
    s.max_download_bytes = 1 << 20;
    SetBuildSettings(s);
    runner_.SetAppDir(app_.path());
    runner_.SetServerUrl(fake_.BaseUrl());
    runner_.CreateJobPools();
    ASSERT_TRUE(CreateDirectoryTree(app_.Join("temp")));
  }
  void TearDown() override {
    // The pool goes before the server and the settings that its jobs use.
    runner_.StopUnitDownloadPool();
    fake_.Stop();
    // The build settings outlive the fixture, so the defaults are put back for whichever test runs
    // next.
    SetBuildSettings(DefaultBuildSettings());
  }

  // The statuses the page got, with the percentages left out.
  std::vector<std::string> Statuses(bool with_percent = false) {
    std::vector<std::string> out;
    for (const RefPtr<ProcessMessage>& m : browser_->sent()) {
      EXPECT_EQ(m->GetName(), "JsExt.UzfDownload");
      // Text made of digits alone is a percentage, so "57" is left out. "100" and "1000" are kept
      // because the job sends them as steps of its own.
      const std::string s = m->args().GetString(2);
      const bool percent =
          s != "100" && s != "1000" && s.find_first_not_of("0123456789") == std::string::npos;
      if (with_percent || !percent) {
        // A progress "100" may come just before the job's own.
        if (!with_percent && s == "100" && !out.empty() && out.back() == "100") continue;
        out.push_back(s);
      }
    }
    return out;
  }

  // Runs the whole download on the calling thread and returns the final status, which the page
  // also gets as its last message. Clearing first makes Statuses() describe this run alone.
  std::string Run(int type, int id, const std::string& path, const std::string& paras = "") {
    browser_->ClearSent();
    UnitDownloadRequest r;
    r.msgName = "JsExt.UzfDownload";
    r.browser = browser_;
    r.unitType = type;
    r.unitId = id;
    r.remotePath = path;
    r.parasExt = paras;
    return RunUnitDownload(r);
  }

  // Each call overwrites the same file but returns the bytes, so one table can hold several
  // archives side by side.
  std::string Zip(const std::vector<ZipEntry>& entries) {
    const std::string path = work_.Join("made.zip");
    zavtest::MakeZip(path, entries);
    return work_.ReadFile("made.zip");
  }

  // A short real MP3.
  const std::string& Mp3() {
    // Encoded once per test and then kept. The returned reference stays good because the text does
    // not change after it is filled.
    if (mp3_.empty()) {
      zavtest::MakeWav(work_.Join("t.wav"), 16000, 3200);
      Mp3EncodeSettings settings;
      settings.inSampleRate = settings.outSampleRate = 16000;
      // EXPECT and not ASSERT, since ASSERT does not compile in a function that returns a value.
      EXPECT_EQ(Mp3Encoder().EncodeFile(work_.Join("t.wav"), work_.Join("t.mp3"), settings),
                Mp3Encoder::kOk);
      mp3_ = work_.ReadFile("t.mp3");
    }
    return mp3_;
  }

  // The route is the part after BaseUrl(): "res/u.zip" answers BaseUrl() + "res/u.zip".
  void Serve(const std::string& route, const std::string& body) {
    fake_.Script(route, FakeReply::Text(body));
  }

  // Every entry below the program folder, relative, folders ending in "/".
  std::set<std::string> Tree(const std::string& below = "") {
    // Paths are relative to the program folder even when `below` is given, so Tree("temp") yields
    // names starting with "temp/". A missing folder gives an empty set, the same as an empty one.
    std::set<std::string> out;
    const fs::path root = fs::path(app_.path());
    if (!fs::exists(root / below)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root / below)) {
      std::string rel = fs::relative(e.path(), root).string();
      out.insert(e.is_directory() ? rel + "/" : rel);
    }
    return out;
  }

  zavtest::TempDir app_;
  // Archives and encoded sounds are made here, outside the program folder, so they do not show up
  // in Tree().
  zavtest::TempDir work_;
  zavtest::FakeService fake_;
  ZavRunner runner_;
  RefPtr<WaitingBrowser> browser_{new WaitingBrowser()};
  std::string mp3_;
};

TEST_F(UnitDownload, ArchivesLandInTheFolderOfTheirType) {
  // The archive for type 23 has no js folder, yet its unit is expected to hold js/t.js, which
  // comes from this template.
  ASSERT_TRUE(CreateDirectoryTree(app_.Join("wordex_template/js")));
  app_.WriteFile("wordex_template/js/t.js", "template");
  // One row for each way of laying out a unit. Type 4 turns a.mp3 into a.wav but leaves sub/b.mp3
  // alone, while type 10 drops the leading "7/" and converts in subfolders too. Types 13, 53 and
  // 131 lose the archive's folders, so "x/list.xml" becomes "list.xml"; type 54 keeps them.
  struct Case {
    int type;
    int id;
    // Types 53 and 54 have no unit number in their path and take the folder name from here:
    // "unit.ZIP" gives "unit", and "abc" stays as it is.
    const char* file;
    // For type 23 this is the folder above the unit: "15" with "wx.zip" gives WordExLib/15/wx.
    const char* paras;
    std::vector<ZipEntry> entries;
    // Each set includes __zav__, which a finished install leaves in the unit's folder. The units
    // seeded by hand in the next test lack it and are reported as not ready.
    std::set<std::string> expected;  // below unit_zip_dl
  } cases[] = {
      {4,
       7,
       "u4.zip",
       "",
       {{"a.mp3", Mp3()}, {"sub/b.mp3", Mp3()}, {"list.xml", "<xml/>"}},
       {"4/", "4/7/", "4/7/a.wav", "4/7/sub/", "4/7/sub/b.mp3", "4/7/list.xml", "4/7/__zav__"}},
      {10,
       7,
       "u10.zip",
       "",
       {{"7/a.mp3", Mp3()}, {"7/sub/b.mp3", Mp3()}},
       {"10/", "10/7/", "10/7/a.wav", "10/7/sub/", "10/7/sub/b.wav", "10/7/__zav__"}},
      {13,
       5,
       "u13.zip",
       "",
       {{"x/list.xml", "<xml/>"}, {"a.mp3", Mp3()}},
       {"13/", "13/5/", "13/5/list.xml", "13/5/a.mp3", "13/5/__zav__"}},
      {53,
       0,
       "unit.ZIP",
       "",
       {{"a.mp3", Mp3()}, {"d/c.txt", "c"}},
       {"AcitivityRes/", "AcitivityRes/unit/", "AcitivityRes/unit/a.wav", "AcitivityRes/unit/c.txt",
        "AcitivityRes/unit/__zav__"}},
      {54,
       0,
       "abc",
       "",
       {{"d/c.txt", "c"}},
       {"AcitivityRes/", "AcitivityRes/abc/", "AcitivityRes/abc/d/", "AcitivityRes/abc/d/c.txt",
        "AcitivityRes/abc/__zav__"}},
      {23,
       3,
       "wx.zip",
       "15",
       {{"w/a.mp3", Mp3()}},
       {"WordExLib/", "WordExLib/15/", "WordExLib/15/wx/", "WordExLib/15/wx/w/",
        "WordExLib/15/wx/w/a.wav", "WordExLib/15/wx/js/", "WordExLib/15/wx/js/t.js",
        "WordExLib/15/wx/__zav__"}},
      {131,
       9,
       "c.zip",
       "",
       {{"s/allSen.dat", "s"}},
       {"131/", "131/9/", "131/9/allSen.dat", "131/9/__zav__"}},
      {88, 2, "o.zip", "", {{"a.mp3", Mp3()}}, {"88/", "88/2/", "88/2/a.wav", "88/2/__zav__"}},
  };
  for (const Case& c : cases) {
    // Removes the previous row's unit, so the tree holds what this row made and nothing else.
    DeleteDirectoryTree(app_.Join("unit_zip_dl"));
    Serve(std::string("res/") + c.file, Zip(c.entries));
    EXPECT_EQ(Run(c.type, c.id, fake_.BaseUrl() + "res/" + c.file, c.paras), "ZAV_OK") << c.type;
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"100", "ZAV_OK"})) << c.type;
    EXPECT_EQ(Tree("unit_zip_dl").size(), c.expected.size()) << c.type;
    std::set<std::string> got;
    // Cuts off "unit_zip_dl/", which is 12 characters: "unit_zip_dl/4/7/a.wav" becomes
    // "4/7/a.wav".
    for (const std::string& e : Tree("unit_zip_dl")) got.insert(e.substr(12));
    EXPECT_EQ(got, c.expected) << c.type;
    EXPECT_TRUE(runner_.IsUnitZipFileReady(c.type, c.id)) << c.type;
    // The downloaded archive must not stay behind in "temp".
    EXPECT_EQ(Tree("temp"), std::set<std::string>{}) << c.type;
  }
}

TEST_F(UnitDownload, MissingSentencesAndBrokenArchivesKeepTheOldUnit) {
  app_.WriteFile("unit_zip_dl/131/9/old.txt", "old");
  app_.WriteFile("unit_zip_dl/4/8/old.txt", "old");
  // Taken over the whole program folder, so a leftover in "temp" or a file written outside the
  // unit breaks the comparison as much as a damaged unit does.
  const std::set<std::string> before = Tree();
  // Each entry passes the entry ratio; together they are 40 MiB from a 44 KiB download.
  std::vector<ZipEntry> split_bomb;
  // The packed size is far below the 1 MiB download limit, so the transfer succeeds and the
  // refusal has to come while unpacking.
  for (int i = 0; i < 40; ++i)
    split_bomb.push_back({"z/" + std::to_string(i) + ".bin", std::string(1u << 20, '\0')});
  struct Case {
    int type;
    int id;
    std::string body;
    // "100" comes first in each row because the transfer itself works and the failure follows it.
    // "1000" appears where the archive unpacks but lacks its sentences. One bad entry name refuses
    // the whole archive, even with a good a.txt beside it, and a backslash counts as a separator
    // too. The undecodable bad.mp3 fails because type 4 converts its recordings.
    std::vector<std::string> statuses;
  } cases[] = {
      {131, 9, Zip({{"a.txt", "a"}}), {"100", "1000", "ZAV_ERROR"}},
      {4, 8, Zip({{"../evil.txt", "x"}, {"a.txt", "a"}}), {"100", "ZAV_ERROR"}},
      {4, 8, Zip({{"/abs.txt", "x"}}), {"100", "ZAV_ERROR"}},
      {4, 8, Zip({{"a\\..\\..\\evil.txt", "x"}}), {"100", "ZAV_ERROR"}},
      {4, 8, "this is no zip archive", {"100", "ZAV_ERROR"}},
      {4, 8, Zip({{"bad.mp3", std::string(5000, 'a')}}), {"100", "ZAV_ERROR"}},
      {4, 8, Zip(split_bomb), {"100", "ZAV_ERROR"}},
  };
  for (const Case& c : cases) {
    Serve("res/u.zip", c.body);
    EXPECT_EQ(Run(c.type, c.id, fake_.BaseUrl() + "res/u.zip"), "ZAV_ERROR") << c.type;
    EXPECT_EQ(Statuses(), c.statuses) << c.type;
    EXPECT_EQ(Tree(), before) << c.type;
    EXPECT_FALSE(runner_.IsUnitZipFileReady(c.type, c.id));
  }
  EXPECT_EQ(app_.ReadFile("unit_zip_dl/4/8/old.txt"), "old");
  // A good archive replaces the old unit as a whole, leaving nothing of the swap behind.
  Serve("res/u.zip", Zip({{"new.txt", "new"}}));
  EXPECT_EQ(Run(4, 8, fake_.BaseUrl() + "res/u.zip"), "ZAV_OK");
  EXPECT_EQ(Tree("unit_zip_dl/4"),
            (std::set<std::string>{"unit_zip_dl/4/8/", "unit_zip_dl/4/8/new.txt",
                                   "unit_zip_dl/4/8/__zav__"}));
}

TEST_F(UnitDownload, NamesFromThePageAreCheckedBeforeAnythingIsTouched) {
  // These files lie where a name such as ".." or "." would lead: AcitivityRes/.. is unit_zip_dl
  // itself, so replacing that "unit" would take them away.
  app_.WriteFile("unit_zip_dl/AcitivityRes/keep/k.txt", "k");
  app_.WriteFile("unit_zip_dl/WordExLib/15/k.txt", "k");
  app_.WriteFile("film_wav_dl/k.mp3", "k");
  const std::set<std::string> before = Tree();
  const std::string base = fake_.BaseUrl();
  struct Case {
    int type;
    int id;
    // A std::string and not a char pointer, so that the row with a zero byte keeps all of its 24
    // characters and does not end at "a".
    std::string path;
    // Type 20 needs three parts divided by commas, and the first and last of them must not lead
    // out of their folder. "ListenLib,1" is refused for having two.
    std::string paras;
  } cases[] = {
      {53, 0, base + "res/..", ""},
      {55, 0, base + "res/.", ""},
      {153, 0, base + "res/", ""},
      {23, 1, base + "res/..", "15"},
      {20, 0, base + "res/l.zip", "../x,1,lib.xml"},
      {20, 0, base + "res/l.zip", "ListenLib,1,../lib.xml"},
      {20, 0, base + "res/l.zip", "ListenLib,1"},
      {21, -3, base + "res/i.xml", "Bad,1,2"},
      {22, -3, base + "res/..", "ListenLib,1,2"},
      {13, -1, base + "res/..", ""},
      {71, -1, base + "res/.", ""},
      {21, 4, base + "res/i.zip", ""},  // item types have no unit folder
      {13, -1, std::string("http://127.0.0.1/a\0b.mp3", 24), ""},
      {13, -1, "file:///etc/passwd", ""},
      {13, -1, "ftp://127.0.0.1/x.mp3", ""},
      {13, -1, "http://localhost:" + std::to_string(fake_.Port()) + "/res/x.mp3", ""},
      {13, -1, "http://example.com/x.mp3", ""},
      {13, -1, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.type, c.id, c.path, c.paras), "ZAV_ERROR") << c.path << " " << c.paras;
    // No "100" before the error: the request is refused before any transfer. The localhost row
    // would reach the same server, but its host name is not the one in the settings.
    EXPECT_EQ(Statuses(), std::vector<std::string>{"ZAV_ERROR"}) << c.path;
    EXPECT_EQ(Tree(), before) << c.path;
  }
  // Looked at once for the whole table: not one of the rows got as far as the server.
  EXPECT_TRUE(fake_.Requests().empty());
}

TEST_F(UnitDownload, FailedTransferLeavesTheOlderFile) {
  app_.WriteFile("film_wav_dl/dub.mp3", "old");
  const std::string route = "res/dub.mp3";
  FakeReply truncated = FakeReply::Text(std::string(4000, 'n'));
  // The connection gives 1000 of the 4000 bytes, and such a short body must not pass for a
  // complete file.
  truncated.truncateAt = 1000;
  FakeReply chunked_large = FakeReply::Filled((1 << 20) + 1);
  // A chunked reply carries no length in its header, so the limit can be enforced only by counting
  // bytes as they arrive. The same size without chunks is in the table as well.
  chunked_large.chunked = true;
  // The scheme and host rules have to hold again for the target of each redirect, not just for the
  // address the page gave.
  FakeReply to_file = FakeReply::Redirects(1, "file:///etc/passwd");
  FakeReply to_other_host =
      FakeReply::Redirects(1, "http://localhost:" + std::to_string(fake_.Port()) + "/res/b.mp3");
  // Eleven hops are too many, while the two at the end of this test are followed.
  FakeReply too_many = FakeReply::Redirects(11);
  const FakeReply cases[] = {
      FakeReply::Status(404, "<html>not found</html>"),
      FakeReply::Status(500, "error page"),
      truncated,
      FakeReply::Filled((1 << 20) + 1),
      chunked_large,
      to_file,
      to_other_host,
      too_many,
  };
  int n = 0;
  for (const FakeReply& reply : cases) {
    fake_.ClearScripts();
    fake_.Script(route, reply);
    EXPECT_EQ(Run(13, -1, fake_.BaseUrl() + route), "ZAV_ERROR") << n;
    // The missing "100" shows that the transfer counted as failed, not a later step.
    EXPECT_EQ(Statuses(), std::vector<std::string>{"ZAV_ERROR"}) << n;
    EXPECT_EQ(app_.ReadFile("film_wav_dl/dub.mp3"), "old") << n;
    // The old file is alone in its folder, so no partly written file was left next to it.
    EXPECT_EQ(Tree("film_wav_dl"), (std::set<std::string>{"film_wav_dl/dub.mp3"})) << n;
    ++n;
  }
  // A redirect within the allowed hosts is followed; the body then replaces the old file.
  fake_.ClearScripts();
  fake_.Script(route, FakeReply::Redirects(2, fake_.BaseUrl() + "res/other.mp3"));
  Serve("res/other.mp3", "new");
  EXPECT_EQ(Run(13, -1, fake_.BaseUrl() + route), "ZAV_OK");
  EXPECT_EQ(app_.ReadFile("film_wav_dl/dub.mp3"), "new");
}

TEST_F(UnitDownload, SingleFilesAndLibraryItems) {
  sql::Database* db = runner_.GetSysDb();
  ASSERT_TRUE(db->isOpen());
  sql::TableHandle items(db->getHandle(), "zav_lexiconLibItem", sql::zav_lexiconLibItem_def);
  // Two rows, so that one can get a good recording and the other a broken one. A request names its
  // row by the negated _ID: unit -42 is row 42.
  for (int id : {42, 43}) {
    sql::Record row(items.fields());
    row.setInteger("_ID", id);
    row.setInteger("libId", 5);
    row.setInteger("bookId", 8);
    row.setString("itemId", "词" + std::to_string(id));
    row.setString("itemCnt", "c.xml");
    row.setString("itemMp3", "x.mp3");
    items.addRecord(&row);
  }
  Serve("res/a/dub.mp3", "dub");
  // With unit -1, type 13 is a single file and not an archive. It keeps the last part of its path,
  // so "res/a/dub.mp3" lands as dub.mp3 without the "a".
  EXPECT_EQ(Run(13, -1, fake_.BaseUrl() + "res/a/dub.mp3"), "ZAV_OK");
  EXPECT_EQ(app_.ReadFile("film_wav_dl/dub.mp3"), "dub");
  Serve("res/pic.png", "png");
  EXPECT_EQ(Run(73, -2, fake_.BaseUrl() + "res/pic.png"), "ZAV_OK");
  EXPECT_EQ(app_.ReadFile("activity_img_dl/dubbing/pic.png"), "png");
  Serve("res/c.xml", "<c/>");
  // The three parts become the folders LexiconLib/5/8 under unit_zip_dl.
  EXPECT_EQ(Run(21, -42, fake_.BaseUrl() + "res/c.xml", "LexiconLib,5,8"), "ZAV_OK");
  EXPECT_EQ(app_.ReadFile("unit_zip_dl/LexiconLib/5/8/c.xml"), "<c/>");
  Serve("res/x.mp3", Mp3());
  // A type 22 recording goes into an "mp3" folder below the book, where x.wav takes the place of
  // x.mp3.
  EXPECT_EQ(Run(22, -42, fake_.BaseUrl() + "res/x.mp3", "LexiconLib,5,8"), "ZAV_OK");
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"100", "ZAV_OK"}));
  EXPECT_TRUE(PathExists(app_.Join("unit_zip_dl/LexiconLib/5/8/mp3/x.wav")));
  EXPECT_FALSE(PathExists(app_.Join("unit_zip_dl/LexiconLib/5/8/mp3/x.mp3")));
  // A recording that does not decode stays as it came and is not marked current.
  Serve("res/x.mp3", std::string(5000, 'a'));
  EXPECT_EQ(Run(22, -43, fake_.BaseUrl() + "res/x.mp3", "LexiconLib,5,8"), "ZAV_ERROR");
  EXPECT_TRUE(PathExists(app_.Join("unit_zip_dl/LexiconLib/5/8/mp3/x.mp3")));
  items.open("_ID in(42,43)");
  // Must stop the test on a wrong count, since the records are then read by index.
  ASSERT_EQ(items.recordCount(), 2);
  // A successful download copies the item's current file name into its "_old" column, which marks
  // that version as present. Row 43 failed, so its column stays empty.
  EXPECT_EQ(items.getRecord(0)->getValue("itemCnt_old")->asString(), "c.xml");
  EXPECT_EQ(items.getRecord(0)->getValue("itemMp3_old")->asString(), "x.mp3");
  EXPECT_EQ(items.getRecord(1)->getValue("itemMp3_old")->asString(), "");
  // Without the three parts the file goes to "temp".
  Serve("res/c.xml", "<c/>");
  EXPECT_EQ(Run(22, -42, fake_.BaseUrl() + "res/c.xml", "LexiconLib,5"), "ZAV_OK");
  // Exactly one entry also shows that the earlier downloads left nothing in "temp".
  EXPECT_EQ(Tree("temp").size(), 1u);
}

TEST_F(UnitDownload, LibraryPackageTwiceGivesOneSetOfRows) {
  sql::Database* db = runner_.GetSysDb();
  sql::TableHandle catalog(db->getHandle(), "zav_listenLibCatalog", sql::zav_listenLibCatalog_def);
  sql::Record row(catalog.fields());
  row.setInteger("libId", 5);
  row.setInteger("schemeId", 1);
  row.setString("libXml", "听力.xml");
  catalog.addRecord(&row);
  const std::string xml =
      "<xml><libId>5</libId><book><bookId>1</bookId><bookName>第一册</bookName><list>"
      "<item><itemId>一</itemId><itemCnt>a.xml</itemCnt></item>"
      "<item><itemId>二</itemId><itemCnt>b.xml</itemCnt></item></list></book></xml>";
  // The second round installs the same package again. If rows were added and not replaced, the
  // count below would be 4 and not 2.
  for (int round = 0; round < 2; ++round) {
    // The third part of the request, "lib.xml", names the file in the package that lists the
    // items. The entry "1/a.xml" lands under the library's own folder, ListenLib/5.
    Serve("res/lib5.zip", Zip({{"lib.xml", xml}, {"1/a.xml", "a"}}));
    EXPECT_EQ(Run(20, 0, fake_.BaseUrl() + "res/lib5.zip", "ListenLib,5,lib.xml"), "ZAV_OK");
  }
  EXPECT_TRUE(PathExists(app_.Join("unit_zip_dl/ListenLib/5/1/a.xml")));
  EXPECT_TRUE(PathExists(app_.Join("unit_zip_dl/ListenLib/5/__zav__")));
  sql::TableHandle items(db->getHandle(), "zav_listenLibItem", sql::zav_listenLibItem_def);
  items.open();
  ASSERT_EQ(items.recordCount(), 2);
  EXPECT_EQ(items.getRecord(0)->getValue("bookName")->asString(), "第一册");
  catalog.open("libId == 5");
  // The catalog row gets its mark the same way as the items do, with libXml copied into libXml_old
  // after the install.
  EXPECT_EQ(catalog.getTopRecord()->getValue("libXml_old")->asString(), "听力.xml");
  // A package whose XML is missing fails and keeps the installed library.
  Serve("res/lib5.zip", Zip({{"other.xml", xml}}));
  EXPECT_EQ(Run(20, 0, fake_.BaseUrl() + "res/lib5.zip", "ListenLib,5,lib.xml"), "ZAV_ERROR");
  EXPECT_TRUE(PathExists(app_.Join("unit_zip_dl/ListenLib/5/1/a.xml")));
  // A package asked for as library 777 whose XML names library 5 (here with no items, which
  // would empty it) fails and leaves library 5's rows and no folder of 777.
  const std::string emptied = "<xml><libId>5</libId></xml>";
  Serve("res/lib777.zip", Zip({{"lib.xml", emptied}}));
  EXPECT_EQ(Run(20, 0, fake_.BaseUrl() + "res/lib777.zip", "ListenLib,777,lib.xml"), "ZAV_ERROR");
  // Opened again to read the table afresh, not the records loaded before the failed installs.
  items.open();
  EXPECT_EQ(items.recordCount(), 2);
  EXPECT_FALSE(PathExists(app_.Join("unit_zip_dl/ListenLib/777")));
}

TEST_F(UnitDownload, ProgressComesOnlyWithAnAnnouncedSize) {
  // 409600 bytes, which in 25 blocks is 16 KiB each.
  const std::string body(400 * 1024, 'p');
  FakeReply paced = FakeReply::Text(body);
  paced.paceMs = 20;  // 25 blocks: half a second of transfer
  fake_.Script("res/p.mp3", paced);
  EXPECT_EQ(Run(13, -1, fake_.BaseUrl() + "res/p.mp3"), "ZAV_OK");
  std::vector<std::string> all = Statuses(true);
  // At least one percentage, the job's own "100" and the final status.
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all.back(), "ZAV_OK");
  int percents = 0;
  // Leaves out the final status. Writing i + 1 on the left avoids size() - 1, which would wrap
  // around on an empty list.
  for (size_t i = 0; i + 1 < all.size(); ++i) {
    // Throws on text that is not a number, so an unexpected status word fails the test.
    const int value = std::stoi(all[i]);
    EXPECT_TRUE(value >= 1 && value <= 100) << all[i];
    ++percents;
  }
  EXPECT_GE(percents, 2);  // at least one report before the job's "100"
  EXPECT_EQ(app_.ReadFile("film_wav_dl/p.mp3").size(), body.size());

  FakeReply unannounced = FakeReply::Text(body);
  // Without an announced size there is nothing to take a percentage of, so the same body and pace
  // give just the job's "100".
  unannounced.chunked = true;
  unannounced.paceMs = 20;
  fake_.Script("res/p.mp3", unannounced);
  EXPECT_EQ(Run(13, -1, fake_.BaseUrl() + "res/p.mp3"), "ZAV_OK");
  EXPECT_EQ(Statuses(true), (std::vector<std::string>{"100", "ZAV_OK"}));
}

TEST_F(UnitDownload, Type41AddressesAndTheSentenceTest) {
  // On the resource server: the fixed address goes and the rest joins the resource base.
  Serve("zip/41/u.zip", Zip({{"a.txt", "a"}}));
  // Only "zip/41/u.zip" is served, without "res/", so success shows that the address was rewritten
  // before the request.
  EXPECT_EQ(Run(41, 3, fake_.BaseUrl() + "res/zip/41/u.zip"), "ZAV_OK");
  EXPECT_FALSE(runner_.IsExternalUnitSource());
  Serve("zip/41/u.zip", Zip({{"a.txt", "a"}}));
  EXPECT_EQ(Run(41, 4, "/zip/41/u.zip"), "ZAV_OK");
  // From elsewhere ("http://" present) the unit needs its sentences.
  Serve("ext/u.zip", Zip({{"a.txt", "a"}}));
  // The same contents passed above. Here they fail with "1000" because the address counts as
  // external.
  EXPECT_EQ(Run(41, 5, fake_.BaseUrl() + "ext/u.zip"), "ZAV_ERROR");
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"100", "1000", "ZAV_ERROR"}));
  EXPECT_TRUE(runner_.IsExternalUnitSource());
  EXPECT_FALSE(PathExists(app_.Join("unit_zip_dl/41/5")));
}

TEST_F(UnitDownload, OneJobPerTargetAtATime) {
  // `arrived` tells the test that the first download has reached the server, and `release` lets
  // the server answer it.
  std::promise<void> arrived;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Only the first request waits. Setting `arrived` a second time would throw, so any further
  // request must skip that branch.
  bool first = true;
  fake_.Override("res/slow.mp3", [&](const zavtest::FakeRequest&, zavtest::FakeService&) {
    if (first) {
      first = false;
      arrived.set_value();
      released.wait();
    }
    return FakeReply::Text("body");
  });
  std::string first_status;
  std::thread running([&] { first_status = Run(13, -1, fake_.BaseUrl() + "res/slow.mp3"); });
  // From here on the first job is surely in progress, so the second one meets it and not an idle
  // target.
  arrived.get_future().wait();
  // Built by hand because Run() would clear the messages of the job in progress. It has no
  // browser, so the returned status is all there is to check.
  UnitDownloadRequest second;
  second.msgName = "JsExt.UzfDownload";
  second.unitType = 13;
  second.unitId = -1;
  second.remotePath = fake_.BaseUrl() + "res/slow.mp3";
  // Returns while the first job is still held, which shows that the second is refused and not
  // queued: waiting its turn here would never end.
  EXPECT_EQ(RunUnitDownload(second), "ZAV_ERROR");
  release.set_value();
  // first_status is written on the other thread and may be read only after the join.
  running.join();
  EXPECT_EQ(first_status, "ZAV_OK");
  EXPECT_EQ(app_.ReadFile("film_wav_dl/slow.mp3"), "body");
}

TEST_F(UnitDownload, RequestsGoThroughTheDelegateAndThePool) {
  TestSet set;
  binding_uzfdownload::createBindingDelegates(&set);
  auto send = [&](const std::string& name, const ListValue& args) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    *m->GetArgumentList() = args;
    return set.OnProcessMessageReceived(RefPtr<engine::Browser>(browser_.get()), m);
  };
  // The path is a number where text is needed.
  ListValue bad_third;
  bad_third.SetInt(0, 13);
  bad_third.SetInt(1, -1);
  bad_third.SetInt(2, 5);
  // One argument more than the four that are accepted.
  ListValue five;
  five.SetInt(0, 13);
  five.SetInt(1, -1);
  for (int i = 2; i < 5; ++i) five.SetString(i, "x");
  // A malformed message is still taken, so the delegate returns true, but nothing is queued and
  // the page gets no answer: the statuses checked below come from the good request alone.
  EXPECT_TRUE(send("JsExt.UzfDownload", bad_third));
  EXPECT_TRUE(send("JsExt.UzfDownload", five));
  EXPECT_TRUE(send("JsExt.UzfDownload", ListValue()));
  // Three arguments are enough; the fourth, added further down, is optional.
  ListValue good;
  good.SetInt(0, 13);
  good.SetInt(1, -1);
  good.SetString(2, fake_.BaseUrl() + "res/d.mp3");
  // This request takes no "#" suffix; its name has to match exactly.
  EXPECT_FALSE(send("JsExt.UzfDownload#key", good));
  EXPECT_FALSE(send("JsExt.Other", good));
  Serve("res/d.mp3", "d");
  EXPECT_TRUE(send("JsExt.UzfDownload", good));
  // The job runs on a pool thread, so the messages and the file can be looked at only after its
  // final status.
  ASSERT_TRUE(browser_->WaitForFinals(1));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"100", "ZAV_OK"}));
  EXPECT_EQ(fake_.Requests().size(), 1u);  // the malformed requests queued nothing
  EXPECT_EQ(app_.ReadFile("film_wav_dl/d.mp3"), "d");

  // A pool that refuses answers at once.
  runner_.StopUnitDownloadPool();
  browser_->ClearSent();
  good.SetString(3, "");
  EXPECT_TRUE(send("JsExt.UzfDownload", good));
  // Read without waiting, since the refusal is sent before the delegate returns.
  EXPECT_EQ(Statuses(), std::vector<std::string>{"ZAV_ERROR"});
}

}  // namespace
}  // namespace zavenko
