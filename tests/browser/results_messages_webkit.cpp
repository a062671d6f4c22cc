// The personal centre and the message centre on the real shell (the program's pages, its
// web-process extension, its request handlers and query dispatcher) against the fake service
// on 127.0.0.1 seeded with the demo data. Signed in as demo/demo through the sign-in page:
// the shell brings the demo's results down and the centre lists the listen-and-say practice
// with its score; a result the service turned away waits on the upload page until 重新上传 sends
// it; opening an unread notice tells the service, and the shell's count drops. Screens are kept in
// page-shots/.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "tests/browser/demo_shell_fixture.h"
#include "tests/fake_service/fake_seed.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/raw_sqlite.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

using engine::RefPtr;

class ResultsAndMessages : public DemoShellTest {};

TEST_F(ResultsAndMessages, TheCentreListsTheDemosPracticeAndAWaitingResultIsSentAgain) {
  RefPtr<engine::Browser> b = SignIn();
  ASSERT_TRUE(b);
  // The textbooks and the results kept on the service come down as the shell opens.
  ASSERT_EQ(Report(b, "synced", "document.documentElement.dataset.results === '1' ? 'in' : null"),
            "in");
  Run(b, "window.zavShell.show('main_center.tpl');");
  // The demo's two listen-and-say practices of Lesson 1, the newest first, with their scores
  // in their colours.
  EXPECT_EQ(Ask(b, "results",
                "content() && content().documentElement.dataset.ready === '1' && pane() &&"
                " pane().documentElement.dataset.ready === '1' ?"
                " Array.from(pane().querySelectorAll('#result-list tbody tr')).map(function(r) {"
                "   return r.querySelector('.result-unit').textContent + '|' +"
                "     r.querySelector('.result-score').textContent + '|' +"
                "     r.querySelector('.result-score').className; }).join(';') : null"),
            "Words: Hello[单词听说]|86.5|result-score score-high;"
            "Words: Hello[单词听说]|72|result-score score-mid")
      << Console();
  EXPECT_TRUE(Shot(b, "centre_results"));

  // A result of Lesson 2's words kept here: the fake turns its first sending away.
  {
    zavtest::RawSqlite db(UserDb());
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "insert into zav_resultlist (resultUuid, objId, unitId, type, "
                           "actionType, fraction, taskTime, isLocalOnly, isReady, state, fileNo) "
                           "values ('9f1d2c3b-0000-4000-8000-000000000001', 0, 300121, 0, 1, 64, "
                           "'20260904090000', 1, 1, 1, 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  Run(b, "content().querySelector('#center-nav a[data-pane=\"upload_info.tpl\"]').click();");
  const char kUploads[] =
      "pane() && /upload_info/.test(pane().location.href) &&"
      " pane().documentElement.dataset.ready === '1' ?"
      " pane().querySelectorAll('#waiting-list tbody tr').length + '|' +"
      " pane().getElementById('status').textContent : null";
  EXPECT_EQ(Ask(b, "waiting", kUploads), "1|");
  const size_t sent_before = store_->Results().size();
  // Refused once: it stays, marked as turned away; sent again, it is taken and leaves.
  Run(b, "pane().getElementById('retry').click();");
  EXPECT_EQ(Ask(b, "refused",
                "pane() && /last=failed/.test(pane().location.href) &&"
                " pane().documentElement.dataset.ready === '1' ?"
                " pane().querySelectorAll('#waiting-list tr.refused').length + '|' +"
                " pane().getElementById('status').textContent : null"),
            "1|部分成绩未能上传，请稍后重试");
  EXPECT_TRUE(Shot(b, "upload_info_refused"));
  Run(b, "pane().getElementById('retry').click();");
  EXPECT_EQ(Ask(b, "sent",
                "pane() && /last=sent/.test(pane().location.href) &&"
                " pane().documentElement.dataset.ready === '1' ?"
                " pane().querySelectorAll('#waiting-list tbody tr').length + '|' +"
                " pane().getElementById('status').textContent + '|' +"
                " !!pane().getElementById('no-waiting') : null"),
            "0|全部成绩已上传|true");
  ASSERT_EQ(store_->Results().size(), sent_before + 1);
  EXPECT_EQ(store_->Results().back().unitId, 300121);
  EXPECT_EQ(store_->Results().back().uuid, "9f1d2c3b-0000-4000-8000-000000000001");
}

TEST_F(ResultsAndMessages, ReadingANoticeTellsTheServiceAndTheCountDrops) {
  RefPtr<engine::Browser> b = SignIn();
  ASSERT_TRUE(b);
  // The notices come down as the shell opens: three, none read yet.
  EXPECT_EQ(Report(b, "count",
                   "document.getElementById('message-count').textContent === '3' ? '3' : null"),
            "3");
  Run(b, "document.getElementById('messages').click();");
  const char kList[] =
      "content() && /main_msgcentre/.test(content().location.href) &&"
      " content().documentElement.dataset.ready === '1' ?"
      " Array.from(content().querySelectorAll('.notice')).map(function(n) {"
      "   return n.dataset.id + (n.classList.contains('unread') ? 'u' : 'r'); }).join(',') +"
      " '|' + content().getElementById('unread').textContent : null";
  EXPECT_EQ(Ask(b, "list", kList), "3u,2u,1u|未读 3 条");
  const size_t read_before = service_->RequestsFor("index.do?action=readNotice").size();
  // The second notice opened: its text shows, the service is told, the count follows.
  Run(b, "content().querySelectorAll('.notice-head')[1].click();");
  EXPECT_EQ(Ask(b, "read",
                "document.getElementById('message-count').textContent === '2' &&"
                " content().querySelectorAll('.notice.read').length === 1 ?"
                " content().querySelector('.notice.read').dataset.id + '|' +"
                " !content().querySelector('.notice.read .notice-body').hidden + '|' +"
                " content().querySelector('.notice.read .notice-text').textContent.trim() + '|' +"
                " content().getElementById('unread').textContent : null"),
            "2|true|请完成第一课的单词跟读和课文朗读。|未读 2 条")
      << Console();
  EXPECT_TRUE(Shot(b, "msgcentre_read"));
  const std::vector<zavtest::FakeRequest> reads =
      service_->RequestsFor("index.do?action=readNotice");
  ASSERT_EQ(reads.size(), read_before + 1);
  EXPECT_EQ(reads.back().Param("msgId"), "2");
  EXPECT_EQ(zavtest::RawSqlite(UserDb()).Rows("select isRead from zav_noticelist where msgId = 2"),
            std::vector<std::string>{"1"});
  // Closed and opened again, a read notice is not sent again.
  Run(b, "var h = content().querySelectorAll('.notice-head')[1]; h.click(); h.click();");
  EXPECT_EQ(
      Ask(b, "reopened", "!content().querySelectorAll('.notice-body')[1].hidden ? 'open' : null"),
      "open");
  EXPECT_EQ(service_->RequestsFor("index.do?action=readNotice").size(), read_before + 1);
}

}  // namespace
}  // namespace zavenko
