// The page server and the embedding layer for real: WebKitGTK under Xvfb loads pages of a
// temporary program folder through "http://webapps/" and "vidavo://webapps/", with the test
// extension in its web process.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/app.h"
#include "engine/call_guarded.h"
#include "engine/thread.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"
#include "zavenko/bridge/zav_page_files.h"
#include "zavenko/bridge/zav_render_entry.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace {

using engine::RefPtr;

// Collects the page's messages (UI thread).
class RecordingClient : public engine::ClientHandler {
 public:
  // The manager exists from construction on, so a test can fill it through GetResourceManager
  // before the browser that will ask for it is created.
  RecordingClient() : manager_(new engine::ResourceManager()) {}
  bool OnProcessMessageReceived(RefPtr<engine::Browser>,
                                RefPtr<engine::ProcessMessage> message) override {
    // Messages stay in arrival order and are not cleared, which the order checks and the counting
    // of repeated names rely on.
    messages.push_back(message);
    return true;
  }
  void OnLoadEnd(RefPtr<engine::Browser>, RefPtr<engine::Frame>, int) override { ++loads; }
  RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }

  // Returns the first message of that name, or null while none has come, so the tests can use it
  // directly as the condition of a message loop. Later messages of the same name have to be picked
  // out of `messages` by hand.
  RefPtr<engine::ProcessMessage> Find(const std::string& name) const {
    for (auto& m : messages)
      if (m->GetName() == name) return m;
    return nullptr;
  }
  std::vector<RefPtr<engine::ProcessMessage>> messages;
  int loads = 0;

 private:
  RefPtr<engine::ResourceManager> manager_;
};

// Fills the whole image with one opaque colour; the channels run from 0 to 1, so (0, 1, 0) is pure
// green. The drawing context is released before the surface is written out, the surface itself
// last.
void WritePng(const std::string& path, int w, int h, double r, double g, double b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// Byte i is the letter number i % 26, so the first letters of a piece tell where it was cut:
// offset 100 gives 100 % 26 = 22, "w", and offset 900 gives 16, "q".
std::string MediaBytes() {
  std::string bytes(1000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

class PageServerWebkit : public ::testing::Test {
 protected:
  // The engine starts once for the whole suite, so the tests share one process, one program folder
  // and one template renderer. A file written by one test is still there for the next.
  static void SetUpTestSuite() {
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    dir_ = new zavtest::TempDir();
    engine::Settings settings;
    settings.extension_dir = ZAV_TEST_WEBEXT_DIR;
    settings.ephemeral = true;
    // The outcome is only remembered here: SetUp turns it into a failure of the test, and
    // TearDownTestSuite skips Shutdown when the engine never started.
    ok_ = engine::Initialize(nullptr, nullptr, settings);
    if (ok_) RegisterSchemeHandlers(dir_->path());
    // Stands in for the template engine with three outcomes: a body that echoes the query, an
    // exception, and an empty string for a path it doesn't know. The size is tested before the
    // tail is compared because `path.size() - 10` is unsigned and would wrap for a shorter path.
    SetTplRendererForTesting([](const std::string& path, const std::string& query) {
      if (path.size() >= 10 && path.compare(path.size() - 10, 10, "/hello.tpl") == 0)
        return "<p id=t>hello " + query + "</p>";
      if (path.size() >= 11 && path.compare(path.size() - 11, 11, "/broken.tpl") == 0)
        throw std::runtime_error("template syntax error");
      return std::string();
    });
  }
  static void TearDownTestSuite() {
    // The engine goes down first, while the renderer and the folder it serves from still exist;
    // the folder is deleted last.
    if (ok_) engine::Shutdown();
    SetTplRendererForTesting(nullptr);
    delete dir_;
  }
  // A fatal failure in SetUp makes gtest skip the test body, so no test touches an engine that did
  // not start.
  void SetUp() override { ASSERT_TRUE(ok_) << "no display: run under xvfb-run"; }

  // Opens `url` in a new browser and waits for the page's "Test.Done".
  RefPtr<engine::Browser> Open(const std::string& url, RefPtr<RecordingClient>* client) {
    *client = RefPtr<RecordingClient>(new RecordingClient());
    // The manager is filled before CreateBrowser, since the first request of the page can come as
    // soon as the browser exists.
    SetupResourceManager((*client)->GetResourceManager(), dir_->path());
    engine::WindowInfo window;
    window.width = 400;
    window.height = 300;
    window.decorated = false;
    RefPtr<engine::Browser> b = engine::CreateBrowser(*client, window, url);
    RecordingClient* c = client->get();
    // The result of the wait is not looked at here. If the page never reports, the browser is
    // returned all the same and the caller's ASSERT on "Test.Done" ends the test.
    engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 15000);
    return b;
  }

  // Static because gtest makes a new fixture object for every test, while the folder and the
  // engine last for the whole suite.
  static zavtest::TempDir* dir_;
  static bool ok_;
};
zavtest::TempDir* PageServerWebkit::dir_ = nullptr;
bool PageServerWebkit::ok_ = false;

// The page collects what it sees and sends it in one message. Reading a frame's document works
// only if the browser takes both as the same origin; otherwise the exception's text lands in the
// list and the comparison with "framed:f1|sub" fails. So the "http" and the "vidavo" address must
// end up as one origin.
TEST_F(PageServerWebkit, PageLoadsWithScriptImageAndFramesBothWays) {
  dir_->WriteFile("rorivivozu/index.html", R"(<html><head><script src="app.js"></script></head>
<body style="margin:0;background:#ff0000">
<img id=img src="http://webapps/rorivivozu/green.png" style="display:block">
<iframe name=f1 src="http://webapps/rorivivozu/frame.html"></iframe>
<iframe name=f2 src="vidavo://webapps/rorivivozu/frame.html"></iframe>
<script>
window.onload = function() {
  var f = [];
  for (var i = 0; i < frames.length; i++) {
    try { f.push(frames[i].document.body.textContent.trim() + ":" + frames[i].testapp.frameName()); }
    catch (e) { f.push(String(e)); }
  }
  testapp.send("Test.Done", [window.scriptRan === true, document.getElementById("img").naturalWidth,
                             f, location.href, testapp.frameName()]);
};
</script></body></html>)");
  dir_->WriteFile("rorivivozu/app.js", "window.scriptRan = true;");
  dir_->WriteFile("rorivivozu/frame.html", "<body>framed</body>");
  // With no body margin and the image shown as a block, its 40 by 30 pixels cover the top left
  // corner, which is where the snapshot is probed at (10, 10). The width of 40 is also what the
  // page reports as naturalWidth.
  WritePng(dir_->Join("rorivivozu/green.png"), 40, 30, 0, 1, 0);

  RefPtr<RecordingClient> client;
  RefPtr<engine::Browser> b = Open("http://webapps/rorivivozu/index.html", &client);
  RefPtr<engine::ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  const engine::ListValue& a = done->args();
  EXPECT_TRUE(a.GetBool(0)) << "script did not run";
  EXPECT_EQ(a.GetInt(1), 40) << "image not served";
  engine::ListValue frames = a.GetList(2);
  // The size is asserted before the entries are read, so a missing frame stops the test here.
  ASSERT_EQ(frames.GetSize(), 2u);
  EXPECT_EQ(frames.GetString(0), "framed:f1|sub");
  EXPECT_EQ(frames.GetString(1), "framed:f2|sub");
  // The page lives under our own scheme: it never went to the network.
  EXPECT_EQ(a.GetString(3), "vidavo://webapps/rorivivozu/index.html");
  // The main frame has no name, so nothing stands before the bar.
  EXPECT_EQ(a.GetString(4), "|main");

  engine::Snapshot shot;
  bool have = false;
  // The snapshot arrives through a callback while the message loop runs, so the locals it captures
  // by reference have to live until the loop below has seen `have`.
  engine::TakeSnapshot(b, dir_->Join("shot.png"), [&](const engine::Snapshot& s) {
    shot = s;
    have = true;
  });
  engine::RunMessageLoopUntil([&] { return have; }, 5000);
  ASSERT_TRUE(shot.ok());
  // The mask drops the top byte of the pixel and leaves the three colour bytes to compare.
  EXPECT_EQ(shot.at(10, 10) & 0xffffff, 0x00ff00u) << "the image's pixels";
  EXPECT_EQ(shot.at(shot.width - 5, shot.height - 5) & 0xffffff, 0xff0000u)
      << "the page's background";
  // A receiver that fails ends neither the loop nor the process.
  bool called = false;
  engine::TakeSnapshot(b, "", [&](const engine::Snapshot&) {
    // Set before the throw, so that the waiting loop can still see that the receiver ran.
    called = true;
    throw std::runtime_error("receiver failed");
  });
  EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return called; }, 5000));
  b->CloseBrowser();
}

// The page asks with synchronous requests and turns an answer into "status:body", or into "failed"
// when the request throws. The ten results travel in one list whose order must match `expected`.
TEST_F(PageServerWebkit, TemplatesRenderAndForbiddenOrMissingFilesFail) {
  dir_->WriteFile("rorivivozu/tpl.html", R"(<script>
function get(u) {
  var x = new XMLHttpRequest();
  try { x.open("GET", u, false); x.send(); return x.status + ":" + x.responseText; }
  catch (e) { return "failed"; }
}
function spoofed() {
  // The layer's own routing header cannot be set by a page.
  var x = new XMLHttpRequest();
  x.open("GET", "vidavo://webapps/rorivivozu/a%20b.html", false);
  x.setRequestHeader("X-Engine-Original-Url", "http://webapps/rorivivozu/hello.tpl?spoof");
  x.send();
  return x.status + ":" + x.responseText;
}
window.onload = function() {
  testapp.send("Test.Done", [
    spoofed(),
    get("http://webapps/rorivivozu/hello.tpl?x=1&y=%41"),
    get("vidavo://webapps/rorivivozu/hello.tpl?unitId=5"),
    get("vidavo://webapps/rorivivozu/broken.tpl"),
    get("vidavo://webapps/rorivivozu/nocontroller.tpl"),
    get("http://webapps/rorivivozu/missing.html"),
    get("vidavo://webapps/sys.db"),
    get("vidavo://webapps/zavclient.ini"),
    get("vidavo://webapps/rorivivozu/%2E%2E%2Fsys.db"),
    get("http://webapps/rorivivozu/a%20b.html")]);
};
</script>)");
  // The files hold a tag that no expected body contains, so a template sent out as plain text
  // would be noticed.
  for (const char* f :
       {"rorivivozu/hello.tpl", "rorivivozu/broken.tpl", "rorivivozu/nocontroller.tpl"})
    dir_->WriteFile(f, "<TMPL_VAR X>");
  // This file and the next one really exist in the folder, so "failed" for them means a refusal
  // and not a missing file. The address with %2E%2E%2F decodes to rorivivozu/../sys.db, which
  // names this same file, and must fail as well.
  dir_->WriteFile("sys.db", "SQLite format 3");
  dir_->WriteFile("zavclient.ini", "[zavclient]\ncipherKey=secret");
  dir_->WriteFile("rorivivozu/a b.html", "spaced");

  RefPtr<RecordingClient> client;
  RefPtr<engine::Browser> b = Open("http://webapps/rorivivozu/tpl.html", &client);
  RefPtr<engine::ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  const engine::ListValue& a = done->args();
  // The first entry belongs to spoofed(): the body must be that of the requested "a b.html", not
  // the template named in the header. In the second the query reaches the renderer undecoded, with
  // %41 still in place of "A". A renderer that throws and one that returns nothing both give 200
  // with an empty body.
  const char* expected[] = {"200:spaced",
                            "200:<p id=t>hello x=1&y=%41</p>",
                            "200:<p id=t>hello unitId=5</p>",
                            "200:",
                            "200:",
                            "failed",
                            "failed",
                            "failed",
                            "failed",
                            "200:spaced"};
  for (size_t i = 0; i < sizeof(expected) / sizeof(*expected); ++i)
    EXPECT_EQ(a.GetString(i), expected[i]) << "request " << i;
  b->CloseBrowser();
}

// The file is 1000 bytes long, so its valid offsets are 0 to 999. The page sends no Range header
// for the empty string, which makes its last request a plain one for the whole file.
TEST_F(PageServerWebkit, MediaIsServedByRanges) {
  dir_->WriteFile("unit_zip_dl/13/5/a.mp4", MediaBytes());
  dir_->WriteFile("rorivivozu/media.html", R"(<script>
function get(range) {
  var x = new XMLHttpRequest();
  x.open("GET", "vidavo://webapps/unit_zip_dl/13/5/a.mp4", false);
  if (range) x.setRequestHeader("Range", range);
  x.send();
  return [x.status, x.getResponseHeader("Content-Range") || "", x.responseText.length,
          x.responseText.substr(0, 3)];
}
window.onload = function() {
  testapp.send("Test.Done", [get("bytes=0-"), get("bytes=100-199"), get("bytes=900-1200"),
                             get("bytes=-10"), get("bytes=300-200"), get("bytes=0-99,200-299"),
                             get("bytes=1000-"), get("")]);
};
</script>)");
  RefPtr<RecordingClient> client;
  RefPtr<engine::Browser> b = Open("vidavo://webapps/rorivivozu/media.html", &client);
  RefPtr<engine::ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  // The rows follow the page's calls. "900-1200" is cut at the last byte, leaving 900-999, and
  // "-10" means the last ten bytes, 990-999. A reversed range, two ranges at once and a start at
  // 1000, just past the end, give 416 with an empty body.
  struct Case {
    int status;
    // Empty stands for no Content-Range header, as the page puts "" in its place.
    const char* content_range;
    int length;
    // The first three letters prove the offset, not just the length: 990 % 26 = 2, so the last ten
    // bytes begin with "cde".
    const char* head;
  } cases[] = {
      {206, "bytes 0-999/1000", 1000, "abc"},
      {206, "bytes 100-199/1000", 100, "wxy"},
      {206, "bytes 900-999/1000", 100, "qrs"},
      {206, "bytes 990-999/1000", 10, "cde"},
      {416, "bytes */1000", 0, ""},
      {416, "bytes */1000", 0, ""},
      {416, "bytes */1000", 0, ""},
      {200, "", 1000, "abc"},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(*cases); ++i) {
    engine::ListValue r = done->args().GetList(i);
    EXPECT_EQ(r.GetInt(0), cases[i].status) << "case " << i;
    EXPECT_EQ(r.GetString(1), cases[i].content_range) << "case " << i;
    EXPECT_EQ(r.GetInt(2), cases[i].length) << "case " << i;
    EXPECT_EQ(r.GetString(3), cases[i].head) << "case " << i;
  }
  b->CloseBrowser();
}

// An answer handed out at most `step` bytes a read; every `pause`-th read (0: never) is
// pending and resumes from the FILE thread, and a `late` one continues its request from there.
class ShapedHandler : public engine::ResourceHandler {
 public:
  // A negative `declared` means the length of the body. It is taken from the member `body_`, since
  // the parameter has been moved from by then; this needs `body_` to be declared before
  // `declared_`, because members are initialised in the order of their declaration.
  ShapedHandler(std::string mime, std::string body, size_t step, int pause, bool late,
                int64_t declared = -1)
      : mime_(std::move(mime)),
        body_(std::move(body)),
        step_(step),
        pause_(pause),
        late_(late),
        declared_(declared < 0 ? static_cast<int64_t>(body_.size()) : declared) {}
  bool ProcessRequest(RefPtr<engine::Request>, RefPtr<engine::Callback> callback) override {
    // A late answer returns from here first and continues afterwards from another thread. The task
    // captures the callback by value, so its reference keeps it alive until it runs.
    if (late_)
      engine::PostTask(engine::ThreadId::FILE, [callback] { callback->Continue(); });
    else
      callback->Continue();
    return true;
  }
  void GetResponseHeaders(engine::Response* response, int64_t* length, std::string*) override {
    response->mime_type = mime_;
    *length = declared_;
  }
  // There are three results: true with bytes in `got`, true with `got` at 0 for a read that is
  // pending until the callback continues, and false at the end of the body.
  bool ReadResponse(void* out, int want, int* got, RefPtr<engine::Callback> callback) override {
    *got = 0;
    // Tested before the pause, so an empty body ends on its first read and a finished one does not
    // go pending again.
    if (pos_ >= body_.size()) return false;
    // The zero test comes first and so guards the division. Pending reads are counted too: with a
    // pause of 5, reads 5, 10 and 15 are pending and the one after each delivers. A pause of 1
    // would leave every read pending and never hand out a byte, so use 0 or at least 2.
    if (pause_ && ++reads_ % pause_ == 0) {
      // The position has not moved, so the read that follows Continue picks up at the same byte.
      engine::PostTask(engine::ThreadId::FILE, [callback] { callback->Continue(); });
      return true;
    }
    // The smallest of three bounds: the room in the buffer, the step, and what is left. With 5000
    // bytes and a step of 7, a big enough buffer gets 714 reads of 7 bytes and a last one of 2.
    size_t n = std::min({static_cast<size_t>(want), step_, body_.size() - pos_});
    memcpy(out, body_.data() + pos_, n);
    pos_ += n;
    *got = static_cast<int>(n);
    return true;
  }

 private:
  const std::string mime_, body_;
  const size_t step_;
  const int pause_;
  const bool late_;
  const int64_t declared_;
  // The position and the read count belong to one answer, so a handler can't be reused; the
  // factory makes a new one for each request.
  size_t pos_ = 0;
  int reads_ = 0;
};

// The i / 1000 term shifts the letters by one every 1000 bytes, so a block that is lost, repeated
// or moved changes the text. Byte 1000 is (7000 + 1) % 26 = 7, "h", where the plain sequence would
// have "g". Being ASCII, the text has as many characters in the page as it has bytes here.
std::string PatternBytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
  return bytes;
}

// The page's hash of a text: h = h * 31 + c in 32 bits.
int32_t TextHash(const std::string& text) {
  // Unsigned, so that overflow wraps by definition, as Math.imul does in the page. "ab" gives 97 *
  // 31 + 98 = 3105. The final cast matches the signed result of the page's `| 0`.
  uint32_t h = 0;
  for (unsigned char c : text) h = h * 31 + c;
  return static_cast<int32_t>(h);
}

struct AnswerShape {
  const char* path;
  // `size` is both the length of the generated body and the length the page must report; `step`
  // caps what a single read hands out.
  size_t size, step;
  int pause;
  bool late;
  int64_t declared;  // the length the handler announces; -1: its size
};
// Small answers are read out whole before WebKit gets them, larger ones stream: both must
// arrive byte for byte, through pending reads, trickles, a late start and the size between.
const AnswerShape kAnswerShapes[] = {
    {"/trickle", 5000, 7, 5, false},
    {"/late", 3000, 1 << 20, 0, true},
    {"/empty", 0, 1, 0, false},
    {"/at-limit", 512 * 1024, 100000, 2, false},
    {"/past-limit", 512 * 1024 + 1, 1 << 20, 0, false},
    {"/big", 3 << 20, 65536, 3, true},
};

class ShapesFactory : public engine::SchemeHandlerFactory {
 public:
  // Serves both the test page and the answers it fetches. The page's list of paths is written from
  // the same table, so a new row in kAnswerShapes is fetched and checked without touching the
  // script.
  RefPtr<engine::ResourceHandler> Create(RefPtr<engine::Browser>, RefPtr<engine::Frame>,
                                         const std::string&,
                                         RefPtr<engine::Request> request) override {
    std::string path, query;
    SplitPageUrl(request->GetURL(), &path, &query);
    if (path == "/page.html") {
      std::string page = "<script>\nvar paths = [";
      // This leaves a comma after the last path; a JavaScript array literal ignores it, so it adds
      // no entry.
      for (const AnswerShape& a : kAnswerShapes) page += std::string("\"") + a.path + "\",";
      page += R"(];
function hash(t) { var h = 0; for (var i = 0; i < t.length; i++) h = (Math.imul(h, 31) + t.charCodeAt(i)) | 0; return h; }
window.onload = function() {
  testapp.send("Test.Done", paths.map(function(p) {
    var x = new XMLHttpRequest();
    x.open("GET", "vidavo://shapes" + p, false);
    x.send();
    return [x.status, x.responseText.length, hash(x.responseText)];
  }));
};
</script>)";
      // The page itself goes out without pauses or a late start, in steps of up to 1 MiB.
      return new ShapedHandler("text/html", page, 1 << 20, 0, false);
    }
    for (const AnswerShape& a : kAnswerShapes)
      if (path == a.path)
        return new ShapedHandler("text/plain", PatternBytes(a.size), a.step, a.pause, a.late,
                                 a.declared);
    // A path that is neither the page nor in the table gets no handler.
    return nullptr;
  }
};

TEST_F(PageServerWebkit, AnswersArriveWholeWhateverTheirSizeAndPace) {
  ASSERT_TRUE(engine::RegisterSchemeHandlerFactory("vidavo", "shapes", new ShapesFactory()));
  RefPtr<RecordingClient> client;
  RefPtr<engine::Browser> b = Open("vidavo://shapes/page.html", &client);
  RefPtr<engine::ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  // The count is asserted first because the loop uses one index for both the results and the
  // table.
  ASSERT_EQ(done->args().GetSize(), sizeof kAnswerShapes / sizeof *kAnswerShapes);
  for (size_t i = 0; i < done->args().GetSize(); ++i) {
    const AnswerShape& a = kAnswerShapes[i];
    engine::ListValue r = done->args().GetList(i);
    EXPECT_EQ(r.GetInt(0), 200) << a.path;
    EXPECT_EQ(r.GetInt(1), static_cast<int>(a.size)) << a.path;
    // The hash depends on the order of the characters, so it catches damage that leaves the length
    // right.
    EXPECT_EQ(r.GetInt(2), TextHash(PatternBytes(a.size))) << a.path;
  }
  b->CloseBrowser();
  engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 2000);
}

// The page reports in stages: "Test.Native" with the results of the native calls, then thirty
// numbered "Test.Seq", then "Test.Ready". "Test.Done" follows only after forty messages have
// reached the page from the browser.
TEST_F(PageServerWebkit, NativesAndProcessMessagesBothWaysInOrder) {
  dir_->WriteFile("rorivivozu/frame.html", "<body>framed</body>");
  dir_->WriteFile("rorivivozu/msg.html", R"(<iframe name=kid src="frame.html"></iframe><script>
var got = [];
function onTestMessage(name, args) {
  got.push(args[0]);
  if (got.length == 40) testapp.send("Test.Done", [got]);
}
window.onload = function() {
  var sum = testapp.add(20, 22), err = "";
  try { testapp.add("x"); } catch (e) { err = String(e); }
  var p = testapp.probe({i: 3, d: 2.5, n: null, u: undefined, b: "x", list: [1, 2, 3]},
                        function(x) { return this.k + x; },
                        function() { throw new Error("boom"); });
  testapp.send("Test.Native", [sum + (testapp.nativeLike == "native functional();" ? 0 : 1000),
                               err, 1.5, true, null, ["nested", 7],
                               [p.keys, p.has, p.nested, p.called, p.threw, p.exception, p.types]]);
  for (var i = 0; i < 30; i++) testapp.send("Test.Seq", [i]);
  testapp.send("Test.Ready", [testapp.early()]);
};
</script>)");
  // Open() is no use here, since it waits for "Test.Done", and this page can't send that before
  // the test has sent its own messages.
  auto client = RefPtr<RecordingClient>(new RecordingClient());
  SetupResourceManager(client->GetResourceManager(), dir_->path());
  engine::WindowInfo window;
  RefPtr<engine::Browser> b =
      engine::CreateBrowser(client, window, "http://webapps/rorivivozu/msg.html");
  // Sent before the page's web process exists: it must still arrive.
  b->SendProcessMessage(engine::ProcessMessage::Create("Test.Early"));
  RecordingClient* c = client.get();
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->Find("Test.Ready") != nullptr; }, 15000));

  EXPECT_EQ(client->Find("Test.Ready")->args().GetInt(0), 1) << "an early message was lost";
  RefPtr<engine::ProcessMessage> native = client->Find("Test.Native");
  ASSERT_TRUE(native);
  // 20 + 22; the page adds 1000 if the native function's text is not the expected one, so 1042
  // would point at that text and not at the sum.
  EXPECT_EQ(native->args().GetInt(0), 42);
  EXPECT_NE(native->args().GetString(1).find("Invalid method arguments"), std::string::npos);
  // Here and below, each value must keep its type on the way: 1.5 stays a double, and null holds
  // its place in the list instead of shifting the later ones.
  EXPECT_EQ(native->args().GetType(2), engine::ValueType::kDouble);
  EXPECT_TRUE(native->args().GetBool(3));
  EXPECT_EQ(native->args().GetType(4), engine::ValueType::kNull);
  EXPECT_EQ(native->args().GetList(5).GetString(0), "nested");
  EXPECT_EQ(native->args().GetList(5).GetInt(1), 7);
  engine::ListValue probe = native->args().GetList(6);
  // The names come in the order the page wrote them, and those holding null and undefined are
  // listed too.
  EXPECT_EQ(probe.GetString(0), "i,d,n,u,b,list,");
  EXPECT_TRUE(probe.GetBool(1));
  EXPECT_EQ(probe.GetInt(2), 3);
  // The page's function returns `this.k + x`, so the expected text can't come out unless both the
  // object and the argument are passed.
  EXPECT_EQ(probe.GetString(3), "this-5") << "a call carries its this";
  EXPECT_TRUE(probe.GetBool(4));
  EXPECT_NE(probe.GetString(5).find("boom"), std::string::npos);
  EXPECT_EQ(probe.GetString(6), "idnufa");
  std::vector<int> seq;
  // `messages` is in arrival order, so picking out one name keeps the order in which they came.
  for (auto& m : client->messages)
    if (m->GetName() == "Test.Seq") seq.push_back(m->args().GetInt(0));
  ASSERT_EQ(seq.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(seq[i], i);

  // Browser to page: 20 from the IO thread, then 20 from the UI thread; each thread's keep
  // their order.
  std::atomic<bool> posted{false};
  // The task refers to the local `posted`, which is fine because the test doesn't go on until it
  // is set. The UI thread spins without running its message loop, so sending from the IO thread
  // must not depend on that loop.
  engine::PostTask(engine::ThreadId::IO, [b, &posted] {
    for (int i = 0; i < 20; ++i) {
      auto m = engine::ProcessMessage::Create("Test.ToPage");
      m->GetArgumentList()->SetInt(0, i);
      b->SendProcessMessage(m);
    }
    posted = true;
  });
  while (!posted) std::this_thread::yield();
  // These start only once the IO thread has handed over 0 to 19, which is why the page can be
  // expected to see 0 to 39 in one unbroken run.
  for (int i = 20; i < 40; ++i) {
    auto m = engine::ProcessMessage::Create("Test.ToPage");
    m->GetArgumentList()->SetInt(0, i);
    b->SendProcessMessage(m);
  }
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 10000));
  engine::ListValue got = client->Find("Test.Done")->args().GetList(0);
  ASSERT_EQ(got.GetSize(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(got.GetInt(i), i);

  auto all = engine::ProcessMessage::Create("Test.ToAll");
  all->GetArgumentList()->SetString(0, "everyone");
  ASSERT_TRUE(engine::SendProcessMessageToAllRenderers(all));
  ASSERT_TRUE(
      engine::RunMessageLoopUntil([c] { return c->Find("Test.AllReceived") != nullptr; }, 5000));
  EXPECT_EQ(client->Find("Test.AllReceived")->args().GetString(0), "everyone");

  // A new document releases the old contexts: the main frame's and its child's.
  EXPECT_FALSE(client->Find("Test.Released"));
  b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/frame.html");
  // Finds the release notice by its first argument, true for the main frame and false for a child.
  // Both are awaited together, so their order doesn't matter.
  auto released = [c](bool main) {
    for (auto& m : c->messages)
      if (m->GetName() == "Test.Released" && m->args().GetBool(0) == main) return m;
    // A typed null, because a lambda's return type is deduced and both returns must agree on it.
    return RefPtr<engine::ProcessMessage>();
  };
  ASSERT_TRUE(
      engine::RunMessageLoopUntil([&] { return released(true) && released(false); }, 10000));
  EXPECT_EQ(released(false)->args().GetString(1), "kid");

  b->CloseBrowser();
  // The refusal below holds for a closed browser, and closing is completed in the message loop, so
  // it has to run first.
  engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 2000);
  // A closed browser takes no more messages.
  EXPECT_FALSE(b->SendProcessMessage(engine::ProcessMessage::Create("Test.ToPage")));
}

std::string g_caught;  // UI thread
// A plain function with a global behind it, installed as the engine's sink for caught exceptions;
// it joins the place and the exception's text with a colon.
void RecordCaught(const char* where, const char* what) {
  g_caught = std::string(where) + ": " + what;
}

// The close notice is the client's; its failure must not keep the browser or its window.
TEST_F(PageServerWebkit, BrowserClosesWhenTheCloseHandlerThrows) {
  class ThrowingClient : public RecordingClient {
   public:
    void OnBeforeClose(RefPtr<engine::Browser>) override { throw std::runtime_error("close"); }
  };
  dir_->WriteFile("rorivivozu/plain.html", "<body>plain</body>");
  RefPtr<ThrowingClient> client(new ThrowingClient());
  engine::WindowInfo window;
  RefPtr<engine::Browser> b =
      engine::CreateBrowser(client, window, "http://webapps/rorivivozu/plain.html");
  ASSERT_TRUE(b);
  // The number is kept to ask the engine whether it still knows the browser. The object itself
  // can't tell, since `b` keeps it alive.
  const int id = b->GetIdentifier();
  // Installed before the close, so that the throw from OnBeforeClose is recorded, and taken out
  // again before the result is checked.
  engine::SetCaughtSink(RecordCaught);
  b->CloseBrowser();
  EXPECT_TRUE(engine::RunMessageLoopUntil([id] { return !engine::GetBrowserById(id); }, 2000));
  engine::SetCaughtSink(nullptr);
  EXPECT_TRUE(b->IsClosed());
  EXPECT_EQ(g_caught, "close handler: close") << "the failure was swallowed";
}

TEST_F(PageServerWebkit, SignOnLandingPageShowsTheLocalPageAndKeepsTheCode) {
  // The settings are shared by the whole process, so they are saved here and put back at the end
  // for the tests that follow.
  BuildSettings saved = GetBuildSettings();
  BuildSettings ours = saved;
  ours.web_site = "http://127.0.0.1:18080/";
  SetBuildSettings(ours);
  // Created before the page is opened, because the code from the frame's address is read back from
  // this object afterwards.
  ZavRunner runner;
  dir_->WriteFile("rorivivozu/sso_success.html", "<body>signed in</body>");
  dir_->WriteFile("rorivivozu/sso.html", R"(<iframe name=popup_boxsso_ifm
  src="http://127.0.0.1:18080/new_download.html?uid=3&code=AbC%2B1"></iframe>
<script>
window.onload = function() {
  testapp.send("Test.Done", [frames[0].document.body.textContent, frames[0].location.href]);
};
</script>)");
  RefPtr<RecordingClient> client;
  RefPtr<engine::Browser> b = Open("http://webapps/rorivivozu/sso.html", &client);
  RefPtr<engine::ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  // The page can read the frame's text only if the frame counts as its own origin, so the local
  // page must really have taken the place of the outside address. On failure the message shows
  // where the frame ended up.
  EXPECT_EQ(done->args().GetString(0), "signed in") << done->args().GetString(1);
  // The code is kept just as it stood in the address: %2B is not turned into a plus sign.
  EXPECT_EQ(runner.GetDovToken(), "AbC%2B1");
  b->CloseBrowser();
  SetBuildSettings(saved);
}

// A server whose certificate nobody vouches for: the handler hears of it once, as a
// certificate error with the certificate's details, and the request goes no further.
TEST_F(PageServerWebkit, RefusedCertificateIsReportedOnceWithItsDetails) {
  class CertificateClient : public RecordingClient {
   public:
    void OnCertificateError(RefPtr<engine::Browser>, RefPtr<engine::Frame> frame,
                            const std::string& url, int code,
                            const engine::CertificateInfo& info) override {
      // Counted and not just noted, so that a second report for the same load would show.
      ++errors;
      main = frame && frame->IsMain();
      // The parameter hides the member of the same name, hence the `this->`.
      this->url = url;
      problems = code;
      certificate = info;
    }
    void OnLoadError(RefPtr<engine::Browser>, RefPtr<engine::Frame>, int, const std::string&,
                     const std::string&) override {
      ++load_errors;
    }
    int errors = 0, load_errors = 0, problems = 0;
    bool main = false;
    std::string url;
    engine::CertificateInfo certificate;
  };
  zavtest::FakeService tls;
  ASSERT_TRUE(tls.StartTls(zavtest::kTestServerKeyPem, zavtest::kTestServerCertPem));
  tls.SetRequireProof(false);
  RefPtr<CertificateClient> client(new CertificateClient());
  const std::string url = tls.BaseUrl() + "index.html";
  RefPtr<engine::Browser> b = engine::CreateBrowser(client, engine::WindowInfo(), url);
  CertificateClient* c = client.get();
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->errors > 0; }, 15000));
  // A marker page after it: by then a second report or a load error would have come.
  dir_->WriteFile("rorivivozu/plain.html", "<body>plain</body>");
  // Taken before the marker page is loaded, so the wait below looks for a new load end and is not
  // satisfied by one already counted.
  const int loads = c->loads;
  b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/plain.html");
  ASSERT_TRUE(engine::RunMessageLoopUntil([c, loads] { return c->loads > loads; }, 15000));
  EXPECT_EQ(c->errors, 1);
  EXPECT_EQ(c->load_errors, 0) << "the certificate error was reported as a load error too";
  EXPECT_TRUE(c->main);
  EXPECT_EQ(c->url, url);
  // `problems` is a set of bits, so only the unknown authority is tested and other bits may be set
  // beside it.
  EXPECT_TRUE(c->problems & engine::CertificateInfo::kUnknownAuthority) << c->problems;
  EXPECT_EQ(c->certificate.subject, "Zav Test Server");
  // The serial number is compared as its six raw bytes, not as hexadecimal text.
  EXPECT_EQ(c->certificate.serial, std::string("\x01\x23\x45\x67\x89\xab", 6));
  EXPECT_EQ(c->certificate.valid_start, zavtest::kTestServerCertStart);
  ASSERT_EQ(c->certificate.pem_chain.size(), 1u);
  EXPECT_EQ(c->certificate.pem_chain[0], zavtest::kTestServerCertPem);
  // The server saw no request at all, so the refusal came during the TLS handshake or right after
  // it, before any HTTP was sent.
  EXPECT_TRUE(tls.Requests().empty()) << "a request went past the refused certificate";
  b->CloseBrowser();
  engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 2000);
}

// Back to a page of the program: it is the page again, natives and all (WebKit's history
// cache would bring it back without a new document, so without a context).
TEST_F(PageServerWebkit, PageComingBackByHistoryStillHasTheNatives) {
  // pageshow fires on the first load and again when the page comes back, unlike load, which a page
  // restored from the history cache doesn't repeat.
  dir_->WriteFile("rorivivozu/first.html", R"(<body><script>
window.addEventListener('pageshow', function() { testapp.send('Test.Shown', [history.length]); });
</script></body>)");
  // Goes back by itself once loaded and sends nothing, so a second "Test.Shown" can come only from
  // the first page.
  dir_->WriteFile("rorivivozu/second.html",
                  "<body><script>window.onload = function() { history.back(); };</script>");
  RefPtr<RecordingClient> client(new RecordingClient());
  SetupResourceManager(client->GetResourceManager(), dir_->path());
  RefPtr<engine::Browser> b =
      engine::CreateBrowser(client, engine::WindowInfo(), "http://webapps/rorivivozu/first.html");
  RecordingClient* c = client.get();
  // Adds up the matches, each comparison counting as 0 or 1. Find would not do here, as it can't
  // tell one message from two.
  auto shown = [c] {
    int n = 0;
    for (auto& m : c->messages) n += m->GetName() == "Test.Shown";
    return n;
  };
  // The first showing must have arrived before the second page is loaded; otherwise there would be
  // no entry to go back to and the count of 2 would prove nothing.
  ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return shown() == 1; }, 15000));
  b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/second.html");
  EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return shown() == 2; }, 15000))
      << "the page that came back no longer reaches the browser";
  b->CloseBrowser();
  engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 2000);
}

}  // namespace
}  // namespace zavenko
