// The message centre over a real user database: which notices it lists and in what order,
// which one is open, the time and read cells, the service's hostile texts through the real
// template, and the empty page of a missing table.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

const char kTemplate[] =
    "<TMPL_LOOP NOTICE_LIST>[<TMPL_VAR NUM>|<TMPL_VAR NOTICE_ID>|<TMPL_VAR IS_OPEN>|"
    "<TMPL_VAR TITLE>|<TMPL_VAR CONTENT>|<TMPL_VAR MSG_TYPE>|<TMPL_VAR SEND_TIME>|"
    "<TMPL_VAR IS_READ>]</TMPL_LOOP>";

class MessageCentre : public PageFixture {
 protected:
  void Add(int id, const std::string& title, const std::string& read = "0", int deleted = 0,
           const std::string& time = "20260902090000") {
    ExecUser(
        "insert into zav_noticelist (msgId, title, content, type, sendTime, isRead, isDel) "
        "values (" +
        std::to_string(id) + ", " + Quoted(title) + ", 'c" + std::to_string(id) + "', 2, " +
        Quoted(time) + ", " + Quoted(read) + ", " + std::to_string(deleted) + ")");
  }
  std::string Page(const std::string& query) {
    return Render("main_msgcentre.tpl", kTemplate, query);
  }
  static std::string RealTemplate() {
    std::ifstream in(std::string(ZAV_WEBAPPS_DIR) + "/main_msgcentre.tpl");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(MessageCentre, NoticesComeNewestFirstWithTheOpenOneMarked) {
  SignIn();
  Add(3, "三", "1");
  Add(7, "七");
  Add(5, "五", "0", 1);  // deleted: not listed, takes no number
  Add(4, "四", "true");  // only "1" reads as read
  Add(4, "四again", "1");
  const struct {
    const char* query;
    const char* open;  // IS_OPEN of 7, 4, 4, 3
  } cases[] = {
      {"", "0000"},
      {"openMsgId=", "0000"},
      {"openMsgId=abc", "0000"},
      {"openMsgId=7", "1000"},
      {"openMsgId=4", "0110"},  // both notices of that id
      {"openMsgId=3&openMsgId=7", "0001"},
      {"openMsgId=5", "0000"},
  };
  for (const auto& c : cases) {
    const std::string open = c.open;
    EXPECT_EQ(Page(c.query), "[1|7|" + open.substr(0, 1) + "|七|c7|2|2026-09-02 09:00|0]" +
                                 "[2|4|" + open.substr(1, 1) + "|四|c4|2|2026-09-02 09:00|0]" +
                                 "[3|4|" + open.substr(2, 1) + "|四again|c4|2|2026-09-02 09:00|1]" +
                                 "[4|3|" + open.substr(3, 1) + "|三|c3|2|2026-09-02 09:00|1]")
        << c.query;
  }
}

TEST_F(MessageCentre, SendTimesAreCutToFourteenCharacters) {
  SignIn();
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"20260902090000123", "2026-09-02 09:00"},
      {"20260902090000", "2026-09-02 09:00"},
      {"202609020900", "202609020900"},
      {"", ""},
  };
  for (const auto& c : cases) {
    ExecUser("delete from zav_noticelist");
    Add(1, "t", "0", 0, c.stored);
    EXPECT_EQ(Page(""), std::string("[1|1|0|t|c1|2|") + c.shown + "|0]") << c.stored;
  }
}

TEST_F(MessageCentre, NobodySignedInListsNothingAndAMissingTableGivesAnEmptyPage) {
  EXPECT_EQ(Page(""), "");
  EXPECT_NE(Render("main_msgcentre.tpl", "TEXT", ""), "");
  SignIn();
  ExecUser("drop table zav_noticelist");
  EXPECT_EQ(Render("main_msgcentre.tpl", "TEXT", ""), "");
}

// The service's texts are shown as text: no markup of theirs survives into the real page,
// a long one arrives whole, and a NUL ends one.
TEST_F(MessageCentre, HostileNoticeTextsAreEscapedInTheRealPage) {
  SignIn();
  const std::string tpl = RealTemplate();
  ASSERT_NE(tpl.find("NOTICE_LIST"), std::string::npos);
  const std::string long_text(100000, 'L');
  const struct {
    std::string title;
    std::string content;
    std::string must_have;
    std::string must_not_have;
  } cases[] = {
      {"<img src=x onerror=alert(1)>", "<b>bold</b>", "&lt;img src=x onerror=alert(1)&gt;",
       "<img src=x"},
      {"</script><script>alert(1)</script>", "x\" onclick=\"alert(1)",
       "&lt;/script&gt;&lt;script&gt;", "<script>alert"},
      {"t\" autofocus onfocus=\"alert(1)", "&amp;", "t&quot; autofocus", "\" autofocus"},
      {long_text, long_text, "title=\"" + long_text + "\"", "<b>"},
  };
  for (const auto& c : cases) {
    ExecUser("delete from zav_noticelist");
    ExecUser("insert into zav_noticelist (msgId, title, content, isRead, isDel) values (1, " +
             Quoted(c.title) + ", " + Quoted(c.content) + ", '0', 0)");
    const std::string page = Render("main_msgcentre.tpl", tpl, "");
    EXPECT_NE(page.find(c.must_have), std::string::npos) << c.title.substr(0, 40);
    EXPECT_EQ(page.find(c.must_not_have), std::string::npos) << c.title.substr(0, 40);
  }
  ExecUser("delete from zav_noticelist");
  ExecUser(
      "insert into zav_noticelist (msgId, title, content, isRead, isDel) values "
      "(1, 'before' || char(0) || '<script>', 'body' || char(0) || '<b>', '0', 0)");
  const std::string page = Render("main_msgcentre.tpl", tpl, "");
  EXPECT_NE(page.find(">before</span>"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find(std::string(1, '\0')), std::string::npos);
}

}  // namespace
}  // namespace zavtest
