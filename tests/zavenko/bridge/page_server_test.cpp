// The page server on a temporary program folder, without an engine: path checks, ranges, the
// scheme handler's answers, the "http://webapps/" provider and the sign-on filter.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "engine/testing/test_layer.h"
#include "platform/unique_fd.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_page_files.h"
#include "zavenko/bridge/zav_render_entry.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/downloaded_pages.h"

namespace zavenko {
namespace {

using engine::RefPtr;

// Records whether the handler let the request go on. Drive() checks the flag as soon as
// ProcessRequest returns true, so a handler that called Continue() later, from a posted task,
// would fail these tests.
class ContinueFlag : public engine::Callback {
 public:
  void Continue() override { continued = true; }
  void Cancel() override { cancelled = true; }
  bool continued = false, cancelled = false;
};

// What one request came to. When `served` is false the other fields still hold their defaults, so
// their values say nothing about the refusal; check `served` first.
struct Answer {
  bool served = false;
  engine::Response response;
  int64_t length = 0;
  std::string body;
};

// Takes a handler through one whole request in the order it needs: ProcessRequest, then the
// headers, then reads until ReadResponse returns false. It stops after the first step when the
// handler refuses. No Accept header is sent, so a missing page fails here instead of getting the
// load-error page.
Answer Drive(const RefPtr<engine::ResourceHandler>& h, const std::string& url,
             const std::string& range = "") {
  engine::HeaderMap headers;
  if (!range.empty()) headers.emplace("Range", range);
  Answer a;
  RefPtr<ContinueFlag> cb(new ContinueFlag());
  a.served = h->ProcessRequest(engine::MakeRef<engine::Request>(url, "GET", headers), cb);
  if (!a.served) return a;
  EXPECT_TRUE(cb->continued);
  std::string redirect;
  h->GetResponseHeaders(&a.response, &a.length, &redirect);
  // Deliberately tiny, so that a body takes many reads and the handler has to keep its position
  // between them: the 1000-byte video needs at least 143 calls.
  char buf[7];
  int n = 0;
  while (h->ReadResponse(buf, sizeof buf, &n, cb)) a.body.append(buf, n);
  return a;
}

// Gives an empty string for an absent header, so a test cannot tell that from a header sent with
// an empty value.
std::string Header(const engine::Response& r, const std::string& name) {
  auto it = r.headers.find(name);
  return it == r.headers.end() ? std::string() : it->second;
}

// Gives every test a fresh program folder and a stub in place of the template engine, so the tests
// see how the server routes a request without needing any page controller.
class PageServer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("rorivivozu/index.html", "<p>index</p>");
    dir_.WriteFile("rorivivozu/a b.html", "spaced");
    dir_.WriteFile("rorivivozu/main_center.tpl", "tpl");
    dir_.WriteFile("rorivivozu/broken.tpl", "tpl");
    dir_.WriteFile("rorivivozu/sso_success.html", "signed in");
    // All bytes are alike, so a body cut from this file proves how many bytes came but not from
    // where; the offset has to be checked through Content-Range.
    dir_.WriteFile("unit_zip_dl/13/5/a.mp4", std::string(1000, 'v'));
    // The name is the UTF-8 form of one Chinese character; requests spell the same three bytes as
    // %E4%B8%AD.
    dir_.WriteFile("film_wav_dl/\xE4\xB8\xAD.mp3", "mp3!");
    dir_.WriteFile("activity_img_dl/a.png", "png");
    dir_.WriteFile("rorivivozu/noext", "plain");
    // Holds markup under an extension the type table does not know, to show that the type is not
    // guessed from the content.
    dir_.WriteFile("rorivivozu/page.unknownext", "<script>alert(1)</script>");
    dir_.WriteFile("temp/empty.mp3", "");
    // These files really exist, so when a test gets nothing for one of them, the reason is a rule
    // of the server and not a missing file.
    for (const char* f : {"sys.db", "42.DB", "42.db-journal", "42.db-wal", "42.db-shm",
                          "zavclient.ini", "log_config.ini", "zavclient.exe.log"})
      dir_.WriteFile(f, "secret");
    // Answers the file name and the query exactly as received, which lets a test see what the
    // server passed on. A path containing "broken" throws, standing for a template that the engine
    // cannot render.
    SetTplRendererForTesting([](const std::string& path, const std::string& query) {
      if (path.find("broken") != std::string::npos) throw std::runtime_error("syntax error");
      return "rendered " + path.substr(path.rfind('/') + 1) + " " + query;
    });
  }
  // The renderer is set for the whole process, not for this fixture, so the stub has to be taken
  // out before another test runs.
  void TearDown() override { SetTplRendererForTesting(nullptr); }

  // Makes a new handler for each request. Without a ServedPages argument it serves the program's
  // own pages; the downloaded units need kDownloaded.
  Answer Scheme(const std::string& url, const std::string& range = "") {
    return Drive(engine::MakeRef<ZavSchemeHandler>(dir_.path()), url, range);
  }

  zavtest::TempDir dir_;
};

TEST_F(PageServer, RefusesPathsThatLeaveTheFolderOrNamePrivateFiles) {
  // Several of these would reach a real file if the path were tidied up or cut:
  // "/rorivivozu/./index.html" and "/rorivivozu//index.html" by normal file rules, and
  // "index.html%00.png" once a C string ends at the zero byte. The server must refuse such
  // spellings, not normalise them. The rest climb out, hide a separator in an escape, name a
  // folder, name a private file or name nothing.
  const char* refused[] = {"/../etc/passwd",
                           "/rorivivozu/%2E%2E/%2e%2e/etc/passwd",
                           "/rorivivozu/..%2Findex.html",
                           "/rorivivozu%5Cindex.html",
                           "/rorivivozu/./index.html",
                           "/rorivivozu//index.html",
                           "/rorivivozu/index.html%00.png",
                           "/rorivivozu",
                           "/",
                           "",
                           "/sys.db",
                           "/42.DB",
                           "/42.db-journal",
                           "/42.db-wal",
                           "/42.db-shm",
                           "/zavclient.ini",
                           "/log_config.ini",
                           "/zavclient.exe.log",
                           "/rorivivozu/missing.html"};
  // An empty string is the one sign of refusal; it does not tell a forbidden path from a missing
  // file.
  for (const char* p : refused) EXPECT_EQ(ResolvePageFile(dir_.path(), p), "") << p;
  // Escapes are decoded before the file is looked up, and the result is the full path on disk,
  // with the real space in it.
  EXPECT_EQ(ResolvePageFile(dir_.path(), "/rorivivozu/a%20b.html"),
            dir_.Join("rorivivozu/a b.html"));
  EXPECT_EQ(ResolvePageFile(dir_.path(), "/film_wav_dl/%E4%B8%AD.mp3"),
            dir_.Join("film_wav_dl/\xE4\xB8\xAD.mp3"));
}

// Pages read only the program's page, unit and media folders, and in "temp" only the media
// the program recorded: caches, the extension module, payloads, raw captures and anything
// reached through a link stay private.
TEST_F(PageServer, ServesOnlyPlainFilesOfTheServedFolders) {
  // Everything is created first, including what must be refused, so that a refusal below cannot
  // come from a file that is not there.
  for (const char* f :
       {"unit_zip_dl/AcitivityRes/7/list.xml", "if_cache_dl/x.json", "pqbk_testing/p/1.mp3",
        "temp/r.wav", "temp/r.MP3", "temp/v.mp4", "temp/v.webm", "pending_wav/w.wav",
        "pending_wav/w.raw", "temp/r.raw", "temp/p.data", "unit_zip_dl/13/5/p.data",
        "cache/WebKitCache/x.html", "webext/libext.so", "top.html", "outside/secret.txt"})
    dir_.WriteFile(f, "x");
  // Three ways through a link: a linked file inside a served folder, a linked folder inside a
  // served folder, and a linked folder at the top. The last is called "film_wav_dl2", so it would
  // also get through if folder names were compared by prefix with "film_wav_dl".
  ASSERT_EQ(
      ::symlink(dir_.Join("outside/secret.txt").c_str(), dir_.Join("rorivivozu/link.html").c_str()),
      0);
  ASSERT_EQ(::symlink(dir_.Join("outside").c_str(), dir_.Join("unit_zip_dl/linked").c_str()), 0);
  ASSERT_EQ(::symlink(dir_.Join("outside").c_str(), dir_.Join("film_wav_dl2").c_str()), 0);
  // The folder alone does not decide: "pending_wav" gives out w.wav but not w.raw, and a unit
  // folder keeps its p.data back. Extensions match in any case (r.MP3), while the folder name must
  // be spelled exactly. "/rorivivozu/" names no file at all.
  struct Case {
    const char* path;
    bool served;
  } cases[] = {
      {"/unit_zip_dl/AcitivityRes/7/list.xml", true},
      {"/if_cache_dl/x.json", true},
      {"/pqbk_testing/p/1.mp3", true},
      {"/temp/r.wav", true},
      {"/temp/r.MP3", true},
      {"/temp/v.mp4", true},
      {"/temp/v.webm", true},
      {"/pending_wav/w.wav", true},
      {"/pending_wav/w.raw", false},
      {"/temp/r.raw", false},
      {"/temp/p.data", false},
      {"/unit_zip_dl/13/5/p.data", false},
      {"/cache/WebKitCache/x.html", false},
      {"/webext/libext.so", false},
      {"/top.html", false},
      {"/outside/secret.txt", false},
      {"/rorivivozu/link.html", false},
      {"/unit_zip_dl/linked/secret.txt", false},
      {"/film_wav_dl2/secret.txt", false},
      {"/rorivivozu/", false},
      {"/RORIVIVOZU/index.html", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolvePageFile(dir_.path(), c.path).empty(), !c.served) << c.path;
}

// Downloaded files are data under the program's scheme: no frame shows one, no script or
// template of theirs runs there. Under the downloaded pages' scheme a unit folder is served to
// its own origin only, whole units only, and nothing there is rendered.
TEST_F(PageServer, DownloadedFilesRunOnlyUnderTheirOwnScheme) {
  const std::string unit = "WordExLib/3/u1";
  // Each file holds its own relative path between <b> tags, so a body shows which file was read
  // and that it came unrendered. "__zav__" is the marker of a complete unit.
  for (const char* f : {"index.html", "a.js", "main_center.tpl", "pic.svg", "pic.png", "v.mp4",
                        "__zav__", "sub/page.htm"})
    dir_.WriteFile("unit_zip_dl/" + unit + "/" + f, std::string("<b>") + f + "</b>");
  dir_.WriteFile("unit_zip_dl/WordExLib/3/u2/index.html", "unfinished");  // no marker
  dir_.WriteFile("activity_img_dl/main_center.tpl", "raw");
  // Passive media is served; whatever can carry script is not, and that includes SVG. The "%5F"
  // row spells the underscores of the folder as escapes, so the folder check has to look at the
  // decoded path.
  struct Case {
    const char* path;
    bool served;
  } program[] = {
      {"/unit_zip_dl/WordExLib/3/u1/pic.png", true},
      {"/unit_zip_dl/WordExLib/3/u1/v.mp4", true},
      {"/unit_zip_dl/WordExLib/3/u1/index.html", false},
      {"/unit_zip_dl/WordExLib/3/u1/sub/page.htm", false},
      {"/unit_zip_dl/WordExLib/3/u1/a.js", false},
      {"/unit_zip_dl/WordExLib/3/u1/pic.svg", false},
      {"/unit_zip_dl/WordExLib/3/u1/main_center.tpl", false},
      {"/unit%5Fzip%5Fdl/WordExLib/3/u1/a.js", false},
      {"/unit_zip_dl/WordExLib/3/u1/A.JS", false},
  };
  for (const Case& c : program) {
    SCOPED_TRACE(c.path);
    Answer a = Scheme(std::string("vidavo://webapps") + c.path);
    // A refusal may show as an unserved request or as an error status, and both count here.
    EXPECT_EQ(a.served && a.response.status < 400, c.served) << a.body;
  }
  // A document request for a unit file gets the load-error page, not the file.
  {
    // Drive() sends no Accept header, so this request is built by hand. The same pic.png was
    // served above without the header; asking for it as a frame's document is what turns the
    // answer into a 404.
    engine::HeaderMap headers{{"Accept", "text/html,application/xhtml+xml"}};
    RefPtr<ContinueFlag> cb(new ContinueFlag());
    RefPtr<engine::ResourceHandler> h = engine::MakeRef<ZavSchemeHandler>(dir_.path());
    ASSERT_TRUE(h->ProcessRequest(
        engine::MakeRef<engine::Request>("vidavo://webapps/unit_zip_dl/WordExLib/3/u1/pic.png",
                                         "GET", headers),
        cb));
    engine::Response r;
    int64_t n = 0;
    std::string redirect;
    h->GetResponseHeaders(&r, &n, &redirect);
    EXPECT_EQ(r.status, 404);
  }
  // Only the pages folder's templates are rendered.
  EXPECT_EQ(Scheme("vidavo://webapps/activity_img_dl/main_center.tpl").body, "raw");

  // Requests a file of a downloaded unit through a handler in kDownloaded mode.
  auto downloaded = [&](const std::string& folder, const std::string& file,
                        const std::string& range = "") {
    // The address is built for a file named "x", and that last letter is then replaced by `file`
    // as it stands. This way spellings such as "../" or "%2e%2e" reach the handler without passing
    // through the address builder.
    std::string url = DownloadedPageAddress(folder, "x");
    url = url.substr(0, url.size() - 1) + file;
    return Drive(engine::MakeRef<ZavSchemeHandler>(dir_.path(), ServedPages::kDownloaded), url,
                 range);
  };
  EXPECT_EQ(downloaded(unit, "index.html").body, "<b>index.html</b>");
  EXPECT_EQ(downloaded(unit, "sub/page.htm").body, "<b>sub/page.htm</b>");
  EXPECT_EQ(downloaded(unit, "main_center.tpl").body, "<b>main_center.tpl</b>") << "not rendered";
  // The file reads "<b>v.mp4</b>": bytes 0 to 2 are "<b>", so bytes 3 to 5 are "v.m". Unlike the
  // video of equal bytes, this proves that the offset is right.
  Answer ranged = downloaded(unit, "v.mp4", "bytes=3-5");
  EXPECT_EQ(ranged.response.status, 206);
  EXPECT_EQ(ranged.body, "v.m");
  // The last two would lead to the existing sub/page.htm if the path were normalised; here too an
  // odd spelling is refused.
  for (const char* file : {"../u2/index.html", "%2e%2e/u2/index.html", "..%2Fu2/index.html",
                           "missing.html", "sub//page.htm", "sub/./page.htm"})
    EXPECT_FALSE(downloaded(unit, file).served) << file;
  EXPECT_FALSE(downloaded("WordExLib/3/u2", "index.html").served) << "an unfinished unit";
  // Hosts that name no folder inside the unit root.
  for (const char* url :
       {"vidavo-unit://2e2e/sys.db", "vidavo-unit://2e2e2f2e2e/sys.db", "vidavo-unit:///sys.db",
        "vidavo-unit://zz/index.html", "vidavo-unit://576f72644578/index.html"})
    EXPECT_FALSE(
        Drive(engine::MakeRef<ZavSchemeHandler>(dir_.path(), ServedPages::kDownloaded), url).served)
        << url;
}

// Three outcomes: a header that is absent or cannot be read is ignored and gives the whole file; a
// readable one that selects no byte, or asks for several ranges, is unsatisfiable; anything else
// is one partial range.
TEST(ByteRange, FollowsRfc7233) {
  // `first` and `last` count from zero and include both ends, so "bytes=-10" of 1000 bytes is 990
  // to 999. The row near 5000000000 needs 64-bit arithmetic. A number too big even for that counts
  // as past the end: as the first byte it is unsatisfiable, as the last it is cut to 999.
  struct Case {
    const char* header;
    int64_t size;
    ByteRange::Kind kind;
    int64_t first, last;
  } cases[] = {
      {"", 1000, ByteRange::kWhole, 0, 0},
      {"bytes=0-", 1000, ByteRange::kPartial, 0, 999},
      {"bytes=100-199", 1000, ByteRange::kPartial, 100, 199},
      {"bytes=900-1200", 1000, ByteRange::kPartial, 900, 999},  // last byte cut to the end
      {"bytes=-10", 1000, ByteRange::kPartial, 990, 999},       // suffix
      {"bytes=-5000", 1000, ByteRange::kPartial, 0, 999},
      {"bytes=-0", 1000, ByteRange::kUnsatisfiable, 0, 0},
      {"bytes=300-200", 1000, ByteRange::kUnsatisfiable, 0, 0},
      {"bytes=1000-", 1000, ByteRange::kUnsatisfiable, 0, 0},
      {"bytes=0-99,200-299", 1000, ByteRange::kUnsatisfiable, 0, 0},
      {"bytes=0-", 0, ByteRange::kUnsatisfiable, 0, 0},
      {"bytes=5000000000-5000000099", 6000000000, ByteRange::kPartial, 5000000000, 5000000099},
      {"bytes=99999999999999999999-", 1000, ByteRange::kUnsatisfiable, 0, 0},
      {"bytes=0-99999999999999999999", 1000, ByteRange::kPartial, 0, 999},
      {"items=0-5", 1000, ByteRange::kWhole, 0, 0},   // unknown unit: ignored
      {"bytes=abc-", 1000, ByteRange::kWhole, 0, 0},  // unreadable: ignored
      {"bytes=5", 1000, ByteRange::kWhole, 0, 0},
      {" Bytes = 10-19 ", 1000, ByteRange::kWhole, 0, 0},
      {"BYTES=10-19", 1000, ByteRange::kPartial, 10, 19},
  };
  for (const Case& c : cases) {
    ByteRange r = ParseByteRange(c.header, c.size);
    EXPECT_EQ(r.kind, c.kind) << c.header;
    // The bounds have a meaning for a partial range alone; the zeros in the other rows are
    // fillers.
    if (c.kind == ByteRange::kPartial) {
      EXPECT_EQ(r.first, c.first) << c.header;
      EXPECT_EQ(r.last, c.last) << c.header;
    }
  }
}

TEST_F(PageServer, SchemeHandlerServesPagesTemplatesAndMedia) {
  // The fragment is dropped and the query reaches the renderer undecoded: "%41" must not become
  // "A" here, or an escaped "&" in a value would later split it in two.
  Answer tpl = Scheme("vidavo://webapps/rorivivozu/main_center.tpl?unitId=5&x=%41#top");
  ASSERT_TRUE(tpl.served);
  EXPECT_EQ(tpl.response.status, 200);
  EXPECT_EQ(tpl.response.mime_type, "text/html");
  EXPECT_EQ(tpl.body, "rendered main_center.tpl unitId=5&x=%41");

  // The stub throws for this file, so the handler has to catch the exception itself.
  Answer broken = Scheme("vidavo://webapps/rorivivozu/broken.tpl");
  ASSERT_TRUE(broken.served);  // an engine error is an empty page, not a failure
  EXPECT_EQ(broken.response.status, 200);
  EXPECT_EQ(broken.body, "");

  // For a plain file the query plays no part in finding it or its type.
  Answer png = Scheme("vidavo://webapps/activity_img_dl/a.png?v=2");
  EXPECT_EQ(png.response.mime_type, "image/png");
  EXPECT_EQ(png.body, "png");
  EXPECT_EQ(Scheme("vidavo://webapps/rorivivozu/noext").response.mime_type,
            "application/octet-stream");
  EXPECT_EQ(Scheme("vidavo://webapps/rorivivozu/page.unknownext").response.mime_type,
            "application/octet-stream");

  // Both ends count, so 100-199 is 199 - 100 + 1 = 100 bytes. The Content-Length header, the
  // length given to the engine and the bytes read must all agree.
  Answer part = Scheme("vidavo://webapps/unit_zip_dl/13/5/a.mp4", "bytes=100-199");
  EXPECT_EQ(part.response.status, 206);
  EXPECT_EQ(part.response.mime_type, "video/mp4");
  EXPECT_EQ(Header(part.response, "Content-Range"), "bytes 100-199/1000");
  EXPECT_EQ(Header(part.response, "Content-Length"), "100");
  EXPECT_EQ(part.length, 100);
  EXPECT_EQ(part.body, std::string(100, 'v'));

  // Without a Range header the status is 200, but Accept-Ranges still tells a player that it may
  // ask for parts and seek.
  Answer whole = Scheme("vidavo://webapps/unit_zip_dl/13/5/a.mp4");
  EXPECT_EQ(whole.response.status, 200);
  EXPECT_EQ(Header(whole.response, "Accept-Ranges"), "bytes");
  EXPECT_EQ(whole.body.size(), 1000u);

  Answer refused = Scheme("vidavo://webapps/unit_zip_dl/13/5/a.mp4", "bytes=0-99,200-299");
  EXPECT_EQ(refused.response.status, 416);
  EXPECT_EQ(Header(refused.response, "Content-Range"), "bytes */1000");
  EXPECT_EQ(refused.length, 0);
  EXPECT_EQ(refused.body, "");

  // "bytes=0-" covers the whole file, yet the status is 206, because a range was asked for and
  // met.
  Answer chinese = Scheme("vidavo://webapps/film_wav_dl/%E4%B8%AD.mp3", "bytes=0-");
  EXPECT_EQ(chinese.response.status, 206);
  EXPECT_EQ(chinese.body, "mp3!");
  // An empty file has no byte 0, so even the open range from the start cannot be met.
  EXPECT_EQ(Scheme("vidavo://webapps/temp/empty.mp3", "bytes=0-").response.status, 416);

  // These fail outright because Scheme() sends no Accept header; a frame's document would get the
  // load-error page.
  for (const char* url : {"vidavo://webapps/missing.html", "vidavo://webapps/sys.db",
                          "vidavo://webapps/rorivivozu/%2E%2E%2Fsys.db", "vidavo://webapps"})
    EXPECT_FALSE(Scheme(url).served) << url;
}

// A file that passed the checks but cannot be opened (gone, or no descriptor left) fails the
// request rather than answering an empty page.
TEST_F(PageServer, SchemeHandlerFailsAFileItCannotOpen) {
  // One page and one media file.
  const char* urls[] = {"vidavo://webapps/rorivivozu/index.html",
                        "vidavo://webapps/unit_zip_dl/13/5/a.mp4"};
  // Both must work first; otherwise the failures after the limit is lowered would prove nothing.
  for (const char* url : urls) ASSERT_TRUE(Scheme(url).served) << url;  // also loads the type table
  // The lowest free descriptor number; the probe is closed again at once.
  const int lowest = platform::UniqueFd(open("/dev/null", O_RDONLY | O_CLOEXEC)).get();
  ASSERT_GE(lowest, 0);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  // The limit is one more than the highest descriptor number allowed. If 0, 1 and 2 are in use,
  // `lowest` is 3 and a limit of 3 leaves no number to hand out, while open descriptors keep
  // working. Just the soft limit changes, so it can be raised again without privileges.
  none.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  // Results are collected and checked after the limit is back, so that no test check runs, or
  // returns early, while the process cannot open files.
  std::vector<bool> served;
  for (const char* url : urls) served.push_back(Scheme(url).served);
  setrlimit(RLIMIT_NOFILE, &saved);
  for (size_t i = 0; i < served.size(); ++i) EXPECT_FALSE(served[i]) << urls[i];
}

// Runs the provider as the resource manager would and answers the body, or "failed".
std::string ViaProvider(const std::string& app_dir, const std::string& url,
                        bool* declined = nullptr) {
  RefPtr<engine::ResourceManager> m(new engine::ResourceManager());
  m->AddProvider(std::make_unique<WebappsResourceProvider>("http://webapps/", app_dir), 0, "");
  RefPtr<engine::ResourceHandler> handler;
  // Handle returns whether a provider took the request. A provider can take it and still hand over
  // a null handler, which fails the request there.
  bool taken = m->Handle(engine::MakeRef<engine::Request>(url, "GET", engine::HeaderMap()),
                         [&](RefPtr<engine::ResourceHandler> h) { handler = h; });
  // "failed" alone covers both a declined request and one taken without a handler; this flag tells
  // them apart.
  if (declined) *declined = !taken;
  if (!handler) return "failed";
  return Drive(handler, url).body;
}

TEST_F(PageServer, ProviderServesWebappsAndFailsMissingFilesItself) {
  EXPECT_EQ(ViaProvider(dir_.path(), "http://webapps/rorivivozu/index.html"), "<p>index</p>");
  EXPECT_EQ(ViaProvider(dir_.path(), "http://webapps/rorivivozu/a%20b.html"), "spaced");
  EXPECT_EQ(ViaProvider(dir_.path(), "http://webapps/rorivivozu/main_center.tpl?x=1"),
            "rendered main_center.tpl x=1");
  // An empty body and not "failed": a template error is still a served page, as under the scheme
  // handler.
  EXPECT_EQ(ViaProvider(dir_.path(), "http://webapps/rorivivozu/broken.tpl"), "");
  // Media here is one whole answer; ranges belong to the scheme handler.
  EXPECT_EQ(ViaProvider(dir_.path(), "http://webapps/unit_zip_dl/13/5/a.mp4").size(), 1000u);
  bool declined = false;
  for (const char* url : {"http://webapps/missing.html", "http://webapps/sys.db",
                          "http://webapps/zavclient.exe.log", "http://webapps/../x"}) {
    EXPECT_EQ(ViaProvider(dir_.path(), url, &declined), "failed") << url;
    EXPECT_FALSE(declined) << url;  // taken and failed here, never passed on
  }
  // The address is outside the provider's prefix, so the provider must leave it alone.
  ViaProvider(dir_.path(), "http://example.com/pic.png", &declined);
  EXPECT_TRUE(declined);
}

TEST_F(PageServer, SignOnFilterTakesTheCodeAndShowsTheLocalPage) {
  BuildSettings settings = GetBuildSettings();
  // Build settings are shared by the whole process. The test works on a copy with a local site
  // address and puts the saved ones back at the end.
  BuildSettings ours = settings;
  ours.web_site = "http://127.0.0.1:18080/";
  SetBuildSettings(ours);
  // SsoUrlFilter gets just the address; it stores the token in the live runner, so one has to
  // exist before the filter is called.
  ZavRunner runner;
  const std::string success = "http://webapps/rorivivozu/sso_success.html";
  // The token is kept as written in the address, "AbC%2B1" and not "AbC+1". "xcode=5" contains the
  // marker "code=", which is enough to show the local page, but no parameter is named "code", so
  // the token stays empty. The right path on another host, or without a query, changes nothing.
  struct Case {
    const char* url;
    const char* result;  // null: unchanged
    const char* token;   // null: nothing stored
  } cases[] = {
      {"http://127.0.0.1:18080/new_download.html?uid=3&code=AbC%2B1", success.c_str(), "AbC%2B1"},
      {"http://127.0.0.1:18080/vade/index.jsp?Token=x", success.c_str(), "x"},
      {"http://127.0.0.1:18080/new_download.html?xcode=5", success.c_str(), nullptr},
      {"http://127.0.0.1:18080/other.html?code=1", nullptr, nullptr},
      {"http://127.0.0.1:18080/new_download.html", nullptr, nullptr},
      {"http://other.example/new_download.html?code=1", nullptr, nullptr},
      {"not a url", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Cleared for each case, or the token of the case before could pass for this one's.
    runner.SetDovToken("");
    EXPECT_EQ(SsoUrlFilter(c.url), c.result ? c.result : c.url) << c.url;
    EXPECT_EQ(runner.GetDovToken(), c.token ? c.token : "") << c.url;
  }
  // Both addresses are the site address with a fixed path added, so they follow web_site. The
  // markers are looked for as plain text in the query, not as parameter names.
  auto watched = SsoWatchedAddresses();
  ASSERT_EQ(watched.size(), 2u);
  EXPECT_EQ(watched[0].address, "http://127.0.0.1:18080/new_download.html");
  EXPECT_EQ(watched[1].address, "http://127.0.0.1:18080/vade/index.jsp");
  EXPECT_EQ(watched[0].query_markers, (std::vector<std::string>{"code=", "Token="}));
  // The provider answers the filtered address with the local page.
  RefPtr<engine::ResourceManager> m(new engine::ResourceManager());
  engine::testing::TestTaskBackend tasks;
  // Setup is called on the UI thread, so its move to the IO thread shows up as one pending task.
  // The provider is not in place until that task has run.
  tasks.SetCurrentThread(engine::ThreadId::UI);
  SetupResourceManager(m, dir_.path());
  EXPECT_EQ(tasks.PendingCount(engine::ThreadId::IO), 1u);  // it moves itself to the IO thread
  tasks.RunUntilIdle();
  RefPtr<engine::ResourceHandler> handler;
  // The request carries the original sign-on address; the filter has to act inside the manager for
  // the local page to come back.
  ASSERT_TRUE(m->Handle(engine::MakeRef<engine::Request>(cases[0].url, "GET", engine::HeaderMap()),
                        [&](RefPtr<engine::ResourceHandler> h) { handler = h; }));
  ASSERT_TRUE(handler);
  EXPECT_EQ(Drive(handler, success).body, "signed in");
  SetBuildSettings(settings);
}

TEST_F(PageServer, SignOnFilterReadsAMegabyteQueryWithoutCrashing) {
  // Any page can make such a request, even as an image.
  BuildSettings settings = GetBuildSettings();
  BuildSettings ours = settings;
  ours.web_site = "http://127.0.0.1:18080/";
  SetBuildSettings(ours);
  ZavRunner runner;
  const std::string landing = "http://127.0.0.1:18080/new_download.html?";
  // 1 << 20 is 1,048,576 characters.
  const std::string mib(1 << 20, 'z');
  // The long run sits in turn in the token itself, in a parameter before it, in a parameter name,
  // and in a row of "=" signs. The last query still contains "code=", so the local page is shown,
  // but with an empty token.
  struct Case {
    std::string query;
    std::string token;
  } cases[] = {
      {"code=" + mib, mib},
      {"uid=" + mib + "&code=c", "c"},
      {mib + "=1&Token=t", "t"},
      {std::string(1 << 20, '=') + "code=", ""},
  };
  for (const Case& c : cases) {
    // Starting from a value that no case expects shows that the filter writes the token every
    // time, even when what it writes is empty.
    runner.SetDovToken("before");
    EXPECT_EQ(SsoUrlFilter(landing + c.query), "http://webapps/rorivivozu/sso_success.html");
    // Compared inside EXPECT_TRUE, with the message cut to 20 characters, so that a failure does
    // not print a megabyte of text.
    EXPECT_TRUE(runner.GetDovToken() == c.token) << c.query.substr(0, 20);
  }
  SetBuildSettings(settings);
}

// An empty string stands for every failure here: no runner, no controller for the template's name,
// and no such file.
TEST(RenderEntry, GoesToTheSingletonAndIsEmptyWithoutAPage) {
  zavtest::TempDir dir;
  dir.WriteFile("rorivivozu/no_such_controller.tpl", "<TMPL_VAR X>");
  EXPECT_EQ(RenderTplPageEntry(dir.Join("rorivivozu/no_such_controller.tpl"), ""),
            "");  // no runner
  // The runner registers itself as the singleton when it is built, so the call that expects none
  // has to come before this line.
  ZavRunner runner;
  EXPECT_EQ(RenderTplPageEntry(dir.Join("rorivivozu/no_such_controller.tpl"), "a=1"), "");
  EXPECT_EQ(RenderTplPageEntry(dir.Join("rorivivozu/missing.tpl"), ""), "");
}

}  // namespace
}  // namespace zavenko
