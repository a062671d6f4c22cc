// The practice libraries' pages for real: WebKitGTK under a display, the program's renderer
// in the web process, the browser's delegate set with its download pool, and the fake
// resource server on 127.0.0.1. One road downloads the listening library from its catalogue
// page, narrows it to a tag, opens an item test, plays the item's recording (fetched on first
// play) and answers; a table of the three libraries shows each list and test over
// downloaded fixture data with hostile texts. Screenshots stay in build/page-shots/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/page_engine.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/support/zip_maker.h"
#include "tests/zavenko/pages/service_page_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/audio/mp3_encoder.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

// An option text that is a data URL instead of words. The table test gives it to option B of item
// 1 and counts img.option-picture, which separates the lexicon pages (one picture) from the
// grammar and listening pages (none).
const char kPicture[] =
    "data:image/"
    "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
    "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

// Builds one item file as the package holds it. The texts go in unescaped, so a caller who wants
// markup inside a text must write it as entities such as &lt;b&gt;; a bare tag would become part
// of the XML tree. The analysis is fixed and carries one escaped bold, which the table test looks
// for under #answer-tip.
std::string ItemXml(const std::string& content, const std::string& answer,
                    const std::vector<std::string>& options) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><content>" + content +
                    "</content><answer>" + answer + "</answer><analysis>&lt;b&gt;因为&lt;/b&gt;" +
                    "</analysis><options>";
  // Options get their letters by position: {"six", "seven"} become values A and B, so the answer
  // argument has to name a letter within that range.
  char label = 'A';
  for (const std::string& option : options)
    xml += "<option><text>" + option + "</text><value>" + std::string(1, label++) +
           "</value></option>";
  return xml + "</options></xml>";
}

// The engine, the runner and the program folder belong to the suite, so rows that one test writes
// into sys.db are still there for the next. That is why the later tests delete catalogue rows
// before they insert their own.
class LibraryPagesWebkit : public zavtest::ServicePageFixture {
 protected:
  static void SetUpTestSuite() {
    StartSuite();
    // The grade decides which catalogue rows count as the user's; the rows below carry g7 in
    // gradRange to fit it. The runner is touched only if the suite's start left ok_ true.
    if (ok_) runner_->SetCurUserGradeName("七年级");
  }

  // Opens a harness around `page` running `script` (zavtest::HarnessPage, with done(list));
  // answers the report and keeps the screenshot as page-shots/<shot>.png.
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& script) {
    // The helpers go in front of the script. done turns its values into strings, so the C++ side
    // compares "true" or "3" as text. ready accepts a null document and answers false, and
    // frameDoc gives a false value while the page has no items-frame; both can therefore be polled
    // while pages are still loading.
    const std::string html(zavtest::HarnessPage(page, R"(
function done(values) { app.sendMessage('Test.Done', values.map(String)); }
function ready(d) { return !!d && d.documentElement.dataset.ready === '1'; }
function frameDoc() { var f = doc().getElementById('items-frame'); return f && f.contentDocument; }
)" + script));
    return OpenHarness(shot, html);
  }
};

// The script reports 19 values in the order of its push calls, and the checks below read them by
// index. Adding or moving a push shifts every later index and the expected size with it.
TEST_F(LibraryPagesWebkit, DownloadFilterOpenAnItemHearItAndAnswer) {
  // The resource server's library: its package and the first item's recording.
  const std::string items =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><libId>101</libId><book><bookId>1</bookId>"
      "<bookName>B</bookName><list>"
      "<item><itemId>1</itemId><itemCnt>ListenLib/101/1/i1.xml</itemCnt>"
      "<itemMp3>ListenLib/101/1/mp3/i1.mp3</itemMp3><itemTags>日常生活@家庭</itemTags></item>"
      "<item><itemId>2</itemId><itemCnt>ListenLib/101/1/i2.xml</itemCnt>"
      "<itemMp3>ListenLib/101/1/mp3/i2.mp3</itemMp3><itemTags>校园</itemTags></item>"
      "<item><itemId>3</itemId><itemCnt>ListenLib/101/1/i3.xml</itemCnt>"
      "<itemMp3>ListenLib/101/1/mp3/i3.mp3</itemMp3><itemTags>日常生活@家庭</itemTags></item>"
      "</list></book></xml>";
  // The tree comes first because both the package and the mp3 are written into it.
  CreateDirectoryTree(dir_->Join("res/ListenLib/101/1/mp3"));
  // Paths inside the package start below the library's folder: 1/i3.xml is expected later as
  // unit_zip_dl/ListenLib/101/1/i3.xml. Recordings are left out of it, so playing item 1 needs a
  // request of its own. In item 1 the \\n is a backslash and an n in the file, not a line break;
  // the test page has to turn that pair into a <br>.
  zavtest::MakeZip(
      dir_->Join("res/ListenLib/101/listen_101.zip"),
      {{"listen_101.xml", items},
       {"1/i1.xml", ItemXml("Where is the &lt;b&gt;cat&lt;/b&gt;?\\nUnder the desk.", "A",
                            {"under the desk", "on the bed"})},
       {"1/i2.xml", ItemXml("What time is it?", "B", {"six", "seven"})},
       {"1/i3.xml", ItemXml("&lt;img src=x onerror=alert(1)&gt;&lt;script&gt;x()&lt;/script&gt;",
                            "A", {"&lt;i&gt;yes&lt;/i&gt;", "no"})}});
  zavtest::MakeWav(dir_->Join("i1.wav"), 16000, 8000);
  Mp3EncodeSettings settings;
  // Input and output rates are equal, so the encoder is asked for no change of rate.
  settings.inSampleRate = 16000;
  settings.outSampleRate = 16000;
  ASSERT_EQ(Mp3Encoder().EncodeFile(dir_->Join("i1.wav"),
                                    dir_->Join("res/ListenLib/101/1/mp3/i1.mp3"), settings),
            Mp3Encoder::kOk);
  // An empty libXml_old beside a filled libXml is the state of a library still to be fetched; the
  // table test sets the two equal and gets a usable library without a download. The scheme lists
  // three paths, one of them a child written with @, and the name carries tags that must show as
  // plain text.
  Sys("insert into zav_listenLibCatalog (libId, libName, gradRange, schemeId, libXml, libZip, "
      "libXml_old, tagScheme) values (101, '听力练习 <b>入门</b>', 'g7,g8', 1, "
      "'ListenLib/101/listen_101.xml', 'ListenLib/101/listen_101.zip', '', "
      "'[{\"name\":\"日常生活\"},{\"name\":\"日常生活@家庭\"},{\"name\":\"校园\"}]')");

  // Each step waits for a different document object, not just for a ready one. After a click the
  // old page still has data-ready set to 1, so without tests such as doc() !== first or frameDoc()
  // !== list the next step would run at once on the page that is about to go. The tag title is
  // read from the outer page, which stays while its frame is replaced.
  const std::vector<std::string> report = Run("listenlib_road", "listenlib_list.tpl", R"(
var got = [];
when(function() { return ready(doc()); }, function() {
  var first = doc();
  got.push(first.querySelectorAll('.lib-download').length,
           first.querySelector('.lib-download .name').textContent,
           first.getElementById('library-body').hidden);
  first.querySelector('.lib-download .btn').click();
  // The page comes again once the library is in, with its tags and items.
  when(function() { return doc() !== first && ready(doc()) && ready(frameDoc()); }, function() {
    var page = doc(), list = frameDoc();
    got.push(page.querySelectorAll('.lib-download').length, page.querySelectorAll('#tags .tag').length,
             list.querySelectorAll('.lib-item').length);
    var family = [].filter.call(page.querySelectorAll('#tags .tag'),
                                function(b) { return b.textContent === '家庭'; })[0];
    family.click();
    when(function() { return frameDoc() !== list && ready(frameDoc()); }, function() {
      var d = frameDoc();
      got.push(page.getElementById('tag-title').textContent, d.querySelectorAll('.lib-item').length,
               d.querySelector('.lib-item .tag-title').textContent,
               d.querySelectorAll('.item-content b').length,
               d.querySelectorAll('.lib-item img, .lib-item script').length);
      d.querySelector('.lib-item .open-test').click();
      when(function() { var t = frameDoc(); return t !== d && ready(t) && t.getElementById('test'); },
           function() {
        var t = frameDoc(), root = t.getElementById('test');
        got.push(t.querySelector('#content').innerHTML, t.querySelectorAll('.test-option').length);
        t.getElementById('play').click();
        when(function() {
          return root.dataset.played === '1' || t.getElementById('sound-error').textContent;
        }, function() {
          got.push(root.dataset.played === '1' ? 'played' : t.getElementById('sound-error').textContent);
          t.querySelectorAll('.test-option')[1].click();
          got.push(t.getElementById('verdict').hidden, t.getElementById('verdict-text').textContent,
                   t.querySelector('.test-option.right .option-value').textContent,
                   t.querySelector('.test-option.wrong .option-value').textContent);
          // The item counts as used; a library kind the program lacks is refused.
          when(function() { return root.dataset.counted === '1'; }, function() {
            t.defaultView.zav.query('Library.HitItem', {kind: 'Other', libItemID: 2}).then(
                function() { got.push('taken'); done(got); },
                function() { got.push('refused'); done(got); });
          });
        });
      });
    });
  });
});
)");
  // The joined report goes into the size check's message, so a road that stopped early shows how
  // far it came. The check is an ASSERT because the lines after it index up to 18.
  std::string all;
  for (const std::string& part : report) all += part + "\n";
  ASSERT_EQ(report.size(), 19u) << all;
  EXPECT_EQ(report[0], "1");
  EXPECT_EQ(report[1], "听力练习 <b>入门</b>");  // a name shown as text
  // The library body stays hidden while there is no downloaded library to show.
  EXPECT_EQ(report[2], "true");
  EXPECT_EQ(report[3], "0");  // nothing left to download
  EXPECT_EQ(report[4], "3");  // 日常生活, 家庭 below it, 校园
  EXPECT_EQ(report[5], "3");
  // The outer page joins the path with spaces around the slash, whereas the item's own label in
  // the frame (report[8]) has none and adds brackets. Both come from the one stored tag 日常生活@家庭.
  EXPECT_EQ(report[6], "日常生活 / 家庭");
  EXPECT_EQ(report[7], "2");  // items 1 and 3
  EXPECT_EQ(report[8], "[日常生活/家庭]");
  EXPECT_EQ(report[9], "1");   // the bold of item 1
  EXPECT_EQ(report[10], "0");  // item 3's picture and script are text
  // The escaped bold arrives as a real element and the written \n as a <br>, so the content is
  // handled as limited markup, not as plain text.
  EXPECT_EQ(report[11], "Where is the <b>cat</b>?<br>Under the desk.");
  EXPECT_EQ(report[12], "2");
  EXPECT_EQ(report[13], "played");
  // This is the hidden property of the verdict: "false" means that it is on show.
  EXPECT_EQ(report[14], "false");
  // The script clicks the option at index 1, which is B, while item 1's answer is A. The page
  // therefore marks A as right and B as wrong in the next two values.
  EXPECT_EQ(report[15], "回答错误");
  EXPECT_EQ(report[16], "A");
  EXPECT_EQ(report[17], "B");
  // The query's promise was rejected for the kind Other. It is sent after data-counted is set, so
  // it cannot get mixed up with the count for item 1.
  EXPECT_EQ(report[18], "refused");
  // What the road left: the package's items, the recording converted beside them, and the
  // item counted as used with its recording remembered.
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/ListenLib/101/1/i3.xml")));
  // The server holds an mp3 for item 1, yet the file checked here is a wav of the same base name:
  // playing leaves a converted copy in the download folder.
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/ListenLib/101/1/mp3/i1.wav")));
  // A second connection straight to the database file checks what was stored, independent of what
  // the page displayed.
  zavtest::RawSqlite sys(dir_->Join("sys.db"));
  // One answer gives one hit. itemMp3_old was filled in along the way and now equals the item's
  // itemMp3 path, which marks the recording as fetched.
  EXPECT_EQ(sys.One("select hitCount || '|' || itemMp3_old from zav_listenLibItem "
                    "where itemId = '1'"),
            "1|ListenLib/101/1/mp3/i1.mp3");
  // The server saw the recording's path exactly once over the whole road: one play makes one
  // download.
  EXPECT_EQ(fake_->RequestsFor("ListenLib/101/1/mp3/i1.mp3").size(), 1u);
}

// Each library's list and test over downloaded data: the tree, the items with their options
// (a picture only where the library has them), the test with its answer and explanation.
TEST_F(LibraryPagesWebkit, EachLibraryListsItsItemsAndTestsOne) {
  // Each expected string is the two reports joined. The first six values are from the list page:
  // tags, items, option pictures, bolds in contents, images in contents, first option's text. The
  // last four are from the test page: option pictures, bolds in the content, bolds in the answer
  // tip, verdict. For the lexicon, 2|2|1|1|0|兔子 is the list and 1|1|0|回答正确 the test; the grammar
  // test alone expects the bold of the explanation in its tip.
  const struct {
    const char* kind;
    const char* table;
    const char* list;
    const char* test;
    const char* expected;
  } cases[] = {
      {"LexiconLib", "lexicon", "lexionlib_list.tpl", "pop_lexiontest.tpl",
       "2|2|1|1|0|兔子|1|1|0|回答正确"},
      {"GrammarLib", "grammar", "grammarlib_list.tpl", "pop_grammartest.tpl",
       "2|2|0|1|0|兔子|0|1|1|回答正确"},
      {"ListenLib", "listen", "listenlib_list.tpl", "pop_listentest.tpl",
       "2|2|0|1|0|兔子|0|1|0|回答正确"},
  };
  // Incremented before use, so the three libraries get the ids 501, 502 and 503 and their files
  // lie in separate folders such as LexiconLib/501/8/.
  int lib = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ++lib;
    const std::string folder = std::string(c.kind) + "/" + std::to_string(lib) + "/8/";
    // Clears what other tests of the suite left in these tables, for instance library 101 and its
    // items from the download road. Such rows would change the tag and item counts and could
    // collide with the fixed _ID values 1 and 2.
    Sys(std::string("delete from zav_") + c.table + "LibItem");
    Sys(std::string("delete from zav_") + c.table + "LibCatalog");
    // libXml_old equals libXml, so the page treats the library as already downloaded and x.zip is
    // not needed. The second tag ends in </script>: a page that wrote it raw into a script block
    // would break there and not become ready.
    Sys(std::string("insert into zav_") + c.table + "LibCatalog (libId, libName, gradRange, " +
        "schemeId, libXml, libZip, libXml_old, tagScheme) values (" + std::to_string(lib) +
        ", 'L', 'g7', 1, 'x.xml', 'x.zip', 'x.xml', "
        "'[{\"name\":\"动物\"},{\"name\":\"动物@</script>\"}]')");
    // The _ID is set by hand because the test page is opened with libItemID=1 and has to meet item
    // 1. Item 1 takes the parent tag and item 2 the child.
    for (int i = 1; i <= 2; ++i)
      Sys(std::string("insert into zav_") + c.table + "LibItem (_ID, libId, bookId, itemId, " +
          "itemCnt, itemCnt_old, itemMp3, itemMp3_old, hitCount, itemTags) values (" +
          std::to_string(i) + ", " + std::to_string(lib) + ", 8, '" + std::to_string(i) + "', '" +
          folder + std::to_string(i) + ".xml', '" + folder + std::to_string(i) +
          ".xml', '', '', 0, " + (i == 1 ? "'动物'" : "'动物@</script>'") + ")");
    // The item files go where a download would have unpacked them, at the path that itemCnt names
    // below unit_zip_dl. Item 1 supplies the single bold and the picture option.
    dir_->WriteFile("unit_zip_dl/" + folder + "1.xml",
                    ItemXml("&lt;b&gt;rabbit&lt;/b&gt;", "A", {"兔子", kPicture}));
    // Item 2's content is an image tag written as entities. It has to appear as characters, which
    // is why the count of images inside .item-content is 0 in all three rows.
    dir_->WriteFile("unit_zip_dl/" + folder + "2.xml",
                    ItemXml("&lt;img src=x onerror=alert(1)&gt;", "B", {"一", "二"}));
    // Both documents are awaited because the tags are on the outer page and the items in its
    // frame. The option text is that of the first option found, item 1's 兔子.
    const std::vector<std::string> list = Run(std::string(c.table) + "lib_list", c.list, R"(
when(function() { return ready(doc()) && ready(frameDoc()); }, function() {
  var d = frameDoc();
  done([doc().querySelectorAll('#tags .tag').length, d.querySelectorAll('.lib-item').length,
        d.querySelectorAll('img.option-picture').length, d.querySelectorAll('.item-content b').length,
        d.querySelectorAll('.item-content img').length,
        d.querySelector('.item-option .option-text').textContent]);
});
)");
    // The test page is opened directly, without the list. The first option is A, item 1's answer,
    // so the verdict is the one for a right answer. The tip is read after the click.
    const std::vector<std::string> test =
        Run(std::string("pop_") + c.table + "test", std::string(c.test) + "?libItemID=1", R"(
when(function() { return ready(doc()); }, function() {
  var d = doc();
  var got = [d.querySelectorAll('img.option-picture').length, d.querySelectorAll('#content b').length];
  d.querySelector('.test-option').click();
  got.push(d.querySelectorAll('#answer-tip b').length, d.getElementById('verdict-text').textContent);
  done(got);
});
)");
    // Comparing one joined string instead of single indexes means that a short or empty report
    // fails as a plain difference and reads nothing out of range. Each part adds a trailing bar,
    // hence the extra one on the expected side.
    std::string seen;
    for (const auto& part : list) seen += part + "|";
    for (const auto& part : test) seen += part + "|";
    EXPECT_EQ(seen, std::string(c.expected) + "|");
  }
}

// Without a library of the grade the page says so; with one still to fetch it offers it,
// and a failed download says so in place and may be tried again.
TEST_F(LibraryPagesWebkit, CatalogSaysWhenThereIsNothingAndOffersWhatCanBeFetched) {
  // The table test leaves a grammar library behind, so the empty state has to be made here,
  // whatever ran before.
  Sys("delete from zav_grammarLibCatalog");
  EXPECT_EQ(Run("grammarlib_list_empty", "grammarlib_list.tpl", R"(
when(function() { return ready(doc()); }, function() {
  var d = doc();
  done([d.getElementById('no-library').hidden, d.getElementById('no-library').textContent,
        d.getElementById('library-body').hidden, d.getElementById('downloads-card').hidden]);
});
)"),
            (std::vector<std::string>{"false", "暂无可用的题库", "true", "true"}));
  // The row names a package that this test does not put on the resource server, so the download
  // fails. The 300 letters make the name wider than its box, which the title and width checks
  // below rely on.
  Sys("insert into zav_grammarLibCatalog (libId, libName, gradRange, schemeId, libXml, libZip, "
      "libXml_old, tagScheme) values (77, '语法 " +
      std::string(300, 'x') +
      "', 'g7', 1, 'GrammarLib/77/g.xml', 'GrammarLib/77/missing.zip', '', '')");
  // scrollWidth above clientWidth shows that the name is cut off on screen, and the title has to
  // hold it in full. The script then waits for a non-empty error text; the button's disabled
  // state, read after that, must be false again, or the user could not retry.
  EXPECT_EQ(Run("grammarlib_list_offer", "grammarlib_list.tpl", R"(
when(function() { return ready(doc()); }, function() {
  var d = doc(), name = d.querySelector('.lib-download .name');
  var got = [d.getElementById('no-library').hidden, name.title === name.textContent,
             name.scrollWidth > name.clientWidth];
  d.querySelector('.lib-download .btn').click();
  when(function() { return d.querySelector('.lib-download .error-text').textContent; }, function() {
    got.push(d.querySelector('.lib-download .error-text').textContent,
             d.querySelector('.lib-download .btn').disabled);
    done(got);
  });
});
)"),
            (std::vector<std::string>{"true", "true", "true", "下载失败，请重试", "false"}));
  // Takes the unfetchable library out of the shared database again.
  Sys("delete from zav_grammarLibCatalog");
}

}  // namespace
}  // namespace zavenko
