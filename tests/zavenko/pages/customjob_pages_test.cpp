// The custom homework frames over a real user database and a fixture unit folder: whether the
// task may still be answered, the questions with their material, recordings and answer
// inputs, the answers saved with the last result put back, and hostile unit files (markup,
// "</script>", long texts, NUL, names that leave the folder, links).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/util/base64.h"

namespace zavtest {
namespace {

const char kOuter[] =
    "C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;O=<TMPL_VAR OBJ_ID>"
    ";B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;E=<TMPL_VAR _CANEVAL_>";
const char kQuestions[] =
    "U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;O=<TMPL_VAR OBJ_ID>;B=<TMPL_VAR BOOK_ID>"
    ";L=<TMPL_VAR LESSON_ID>;S=<TMPL_VAR RESULT_SCORE>;R=<TMPL_VAR RESULT_UUID>"
    ";N=<TMPL_VAR RESULT_FILENO>;I=<TMPL_VAR QUESTION_IDS>;Q=<TMPL_LOOP QUESTION_INFO>"
    "[<TMPL_VAR QUESTION_ID>|<TMPL_VAR QUESTION_SCORE>|<TMPL_VAR QUESTION_CONTENT>|"
    "<TMPL_VAR QUESTION_ATTACHMENT>|<TMPL_VAR QUESTION_ANSWERS>]</TMPL_LOOP>";

const char kUnitQuery[] = "unitId=300&unitType=10&objId=4711&bookId=1&lessonId=2";

std::string Base64(const std::string& text) {
  std::string out(zavenko::Base64encodeLength(static_cast<int>(text.size())), '\0');
  zavenko::Base64encode(&out[0], reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
  out.resize(out.find('\0'));
  return out;
}

std::string Between(const std::string& page, const std::string& from, const std::string& to) {
  const size_t start = page.find(from);
  if (start == std::string::npos) return "<missing " + from + ">";
  const size_t end = page.find(to, start + from.size());
  return page.substr(start + from.size(), end - start - from.size());
}

struct Answer {
  std::string id, title;
  int type;
  std::string key, tip;
};

std::string AnswerXml(const Answer& a) {
  return "<answer><answerId>" + a.id + "</answerId><answerTitle>" + a.title +
         "</answerTitle><answerType>" + std::to_string(a.type) + "</answerType><answerKey>" +
         a.key + "</answerKey><answerTip>" + a.tip + "</answerTip></answer>";
}

class CustomjobPages : public PageFixture {
 protected:
  // The unit folder of unit 300, type 10.
  std::string Unit(const std::string& relative) { return "unit_zip_dl/10/300/" + relative; }

  // data.xml with `questions`: each an id, its score and its answers' (id, score) pairs.
  void WriteData(
      const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>&
          questions) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><questions>";
    for (const auto& q : questions) {
      xml += "<question><questionId>" + q.first + "</questionId><score>10</score><answers>";
      for (const auto& a : q.second)
        xml +=
            "<answer><answerId>" + a.first + "</answerId><score>" + a.second + "</score></answer>";
      xml += "</answers></question>";
    }
    dir_.WriteFile(Unit("data.xml"), xml + "</questions></xml>");
  }
  // question.xml of question `id` with its resource items (url, type) and answers.
  void WriteQuestion(const std::string& id, const std::vector<std::pair<std::string, int>>& items,
                     const std::vector<Answer>& answers) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><resource>";
    for (const auto& item : items)
      xml += "<item><itemUrl>" + item.first + "</itemUrl><itemType>" + std::to_string(item.second) +
             "</itemType></item>";
    xml += "</resource><answers>";
    for (const Answer& a : answers) xml += AnswerXml(a);
    dir_.WriteFile(Unit(id + "/question.xml"), xml + "</answers></xml>");
  }
  void AddResult(const std::string& send_data_sql) {
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, sendData, state, fileNo) values ('r-1', 4711, 300, "
        "10, 0, 87.5, '20261229100000', 1, 0, " +
        send_data_sql + ", 1, 2)");
  }
  std::string RenderQuestions(const std::string& query = kUnitQuery) {
    return Render("pop_customjob_ifm.tpl", kQuestions, query);
  }
};

// The permission drops to 0 only for a task row marked submitted; ids are read from their
// leading digits and echoed as given.
TEST_F(CustomjobPages, OuterFrameTellsWhetherTheTaskMayStillBeAnswered) {
  SignIn();
  ExecUser(
      "insert into zav_tasklist (taskId, ftime, etime, isSubmit) values "
      "(4711, '20261201000000', '20261231000000', 1), "
      "(4712, '20261201000000', '20261231000000', 0)");
  const struct {
    const char* query;
    const char* expected;
  } cases[] = {
      {"caller=home&unitId=300&unitType=10&objId=4711&bookId=1&lessonId=2",
       "C=home;U=300;T=10;O=4711;B=1;L=2;E=0"},
      {"objId=4712", "C=;U=;T=;O=4712;B=;L=;E=1"},
      {"objId=4711x", "C=;U=;T=;O=4711x;B=;L=;E=0"},
      {"objId=4713", "C=;U=;T=;O=4713;B=;L=;E=1"},
      {"objId=abc", "C=;U=;T=;O=abc;B=;L=;E=1"},
      {"objId=0", "C=;U=;T=;O=0;B=;L=;E=1"},
      {"objId=-4711", "C=;U=;T=;O=-4711;B=;L=;E=1"},
      {"", "C=;U=;T=;O=;B=;L=;E=1"},
      {"caller=</script>&objId=4711", "C=</script>;U=;T=;O=4711;B=;L=;E=0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Render("pop_customjob.tpl", kOuter, c.query), c.expected) << c.query;
}

TEST_F(CustomjobPages, OuterFrameAllowsAnswersWithoutAUserOrAfterADatabaseError) {
  // Nobody signed in.
  EXPECT_EQ(Render("pop_customjob.tpl", kOuter, "objId=4711"), "C=;U=;T=;O=4711;B=;L=;E=1");
  // A task list the query fails on.
  SignIn();
  ExecUser("drop table zav_tasklist; create table zav_tasklist (other text)");
  EXPECT_EQ(Render("pop_customjob.tpl", kOuter, "objId=4711"), "C=;U=;T=;O=4711;B=;L=;E=1");
}

// Two questions in document order, each with its material, recordings and one answer row per
// answer; the answers saved with the last result are back in their inputs.
TEST_F(CustomjobPages, QuestionsShowTheirMaterialAnswersAndSavedValues) {
  SignIn();
  AddResult("'11@1@5@cat$11@2@0@dog$11@3@x$11@4@a@b@c$11@1@5@kitten'");
  WriteData({{"11", {{"1", "5"}, {"2", "2.5"}}}, {"12", {}}});
  dir_.WriteFile(Unit("11/t.txt"), "A < B");
  dir_.WriteFile(Unit("11/p.png"), "png");
  dir_.WriteFile(Unit("11/a.mp3"), "mp3");
  dir_.WriteFile(Unit("11/a.wav"), "wav");
  dir_.WriteFile(Unit("11/only.mp3"), "mp3");
  WriteQuestion("11", {{"t.txt", 1}, {"p.png", 2}, {"a.mp3", 3}, {"only.mp3", 3}, {"gone.png", 2}},
                {{"1", "Animal 1", 0, "Cat", ""},
                 {"2", "Animal 2", 0, "dog", ""},
                 {"3", "Which?", 5, "", ""}});
  WriteQuestion("12", {}, {{"1", "Pick", 1, Base64("a, b"), "e.g. \"A\" &lt;b&gt;"}});
  const std::string page = RenderQuestions();

  EXPECT_EQ(Between(page, "U=", ";Q="), "300;T=10;O=4711;B=1;L=2;S=87.5;R=r-1;N=4;I=11,12");
  const std::string text = "<div class=\"cnt_text\"><pre style=\"margin:0;\">A &lt; B</pre></div>";
  const std::string picture =
      "<div class=\"cnt_img\"><img src=\"../unit_zip_dl/10/300/11/p.png\"></img></div>";
  const std::string sound =
      "<img class=\"cnt_mp3\" data-mp3=\"../unit_zip_dl/10/300/11/a.wav\" "
      "src=\"images/mp3_icon.png\"></img>";
  const std::string fill =
      "<td class=\"ans_type\">填空题</td><td class=\"ans_input\" style=\"text-align:left; "
      "padding:5px;\"><textarea class=\"_uInput\" data-qid=\"11\" data-ansid=\"";
  const std::string row1 =
      "<tr><td class=\"ans_title\" style=\"text-align:left; padding:5px;\">Animal 1</td>" + fill +
      "1\" data-val=\"kitten\" data-key=\"Cat\" data-type=\"0\" data-score=\"5\" rows=\"3\" "
      "style=\"width:100%;margin: 3px 0;\"></textarea></td></tr>";
  const std::string row2 =
      "<tr><td class=\"ans_title\" style=\"text-align:left; padding:5px;\">Animal 2</td>" + fill +
      "2\" data-val=\"dog\" data-key=\"dog\" data-type=\"0\" data-score=\"2.5\" rows=\"3\" "
      "style=\"width:100%;margin: 3px 0;\"></textarea></td></tr>";
  const std::string row3 =
      "<tr><td class=\"ans_title\" style=\"text-align:left; padding:5px;\">Which?</td></tr>";
  const std::string choice =
      "<tr><td class=\"ans_title\" style=\"text-align:left; padding:5px;\">Pick</td>"
      "<td class=\"ans_type\">单选题</td><td class=\"ans_input\" style=\"text-align:left; "
      "padding:5px;\"><input type=\"text\" class=\"_uInput\" data-qid=\"12\" data-ansid=\"1\" "
      "data-val=\"\" data-key=\"" +
      Base64("A,B") +
      "\" data-type=\"0\" data-score=\"\" placeholder=\"e.g. &quot;A&quot; &lt;b&gt;\" "
      "style=\"width:100%;margin: 3px 0;\"></input></td></tr>";
  EXPECT_EQ(Between(page, ";Q=", "\x01"), "[11|10|" + text + picture + "|" + sound + "|" + row1 +
                                              row2 + row3 + "][12|10|||" + choice + "]");
}

// The answer types' names, inputs and keys: choice keys compare as the page normalises them,
// other keys stay as read.
TEST_F(CustomjobPages, EachAnswerTypeHasItsInputAndKey) {
  SignIn();
  WriteData({{"5", {}}});
  const struct {
    int type;
    std::string key;
    const char* name;
    const char* input;  // the input element's opening
    std::string shown_key;
  } cases[] = {
      {0, "A b，c", "填空题", "<textarea", "A b，c"},
      {1, Base64("a, b"), "单选题", "<input type=\"text\"", Base64("A,B")},
      {1, Base64("A，B"), "单选题", "<input type=\"text\"", Base64("A,B")},
      {2, Base64(std::string("a c\0d", 5)), "多选题", "<input type=\"text\"", Base64("AC")},
      {2, "!!", "多选题", "<input type=\"text\"", ""},
      {3, "1", "对错题", "<select", "1"},
      {4, "0", "是非题", "<select", "0"},
  };
  for (const auto& c : cases) {
    WriteQuestion("5", {}, {{"1", "t", c.type, c.key, ""}});
    const std::string page = RenderQuestions();
    EXPECT_EQ(Between(page, "<td class=\"ans_type\">", "</td>"), c.name) << c.type;
    EXPECT_EQ(Between(page, "class=\"ans_input\" style=\"text-align:left; padding:5px;\">",
                      " class=\"_uInput\""),
              c.input)
        << c.type;
    EXPECT_EQ(Between(page, "data-key=\"", "\""), c.shown_key) << c.type;
  }
  WriteQuestion("5", {}, {{"1", "t", 3, "1", ""}, {"2", "t", 4, "0", ""}});
  const std::string page = RenderQuestions();
  EXPECT_NE(page.find("style=\"width:30%;margin: 3px 0;\"><option value=\"-1\">--请选择--</option>"
                      "<option value=\"1\">T</option><option value=\"0\">F</option></select></td>"),
            std::string::npos);
  EXPECT_NE(page.find("<option value=\"1\">&radic;</option><option value=\"0\">&Chi;</option>"
                      "</select></td>"),
            std::string::npos);
}

// Without a stored result, with one whose list is NULL, or with a result of another task or
// action, no input shows a saved value; the score and id show only for the task's own result.
TEST_F(CustomjobPages, NoSavedValuesWithoutTheTasksOwnResult) {
  SignIn();
  WriteData({{"11", {}}});
  WriteQuestion("11", {}, {{"1", "t", 0, "k", ""}});
  EXPECT_EQ(Between(RenderQuestions(), "S=", ";N="), "0;R=");
  ExecUser(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, sendData, state, fileNo) values "
      "('other-task', 4712, 300, 10, 0, 50, '', 1, 0, '11@1@0@no', 1, 1), "
      "('other-action', 4711, 300, 10, 1, 60, '', 1, 0, '11@1@0@no', 1, 1)");
  EXPECT_EQ(Between(RenderQuestions(), "S=", ";N="), "0;R=");
  AddResult("NULL");
  const std::string page = RenderQuestions();
  EXPECT_EQ(Between(page, "S=", ";N="), "87.5;R=r-1");
  EXPECT_EQ(Between(page, "data-val=\"", "\""), "");
  // The task id decides whether any result is looked for.
  EXPECT_EQ(Between(RenderQuestions("unitId=300&unitType=10&objId=abc"), "S=", ";N="), "0;R=");
  // A result list the query fails on: no result, the questions all the same.
  ExecUser("drop table zav_resultlist; create table zav_resultlist (other text)");
  const std::string after_error = RenderQuestions();
  EXPECT_EQ(Between(after_error, "S=", ";Q="), "0;R=;N=1;I=11");
  EXPECT_EQ(Between(after_error, "data-val=\"", "\""), "");
}

// Unit files missing or broken: only the query and the result, or a bare row for the
// question that lacks its file, the others unaffected.
TEST_F(CustomjobPages, MissingOrBrokenUnitFilesLeaveOnlyWhatWasRead) {
  SignIn();
  EXPECT_EQ(Between(RenderQuestions(), "S=", "\x01"), "0;R=;N=;I=;Q=");
  dir_.WriteFile(Unit("data.xml"), "<xml><questions><question>");
  EXPECT_EQ(Between(RenderQuestions(), "S=", "\x01"), "0;R=;N=;I=;Q=");
  WriteData({{"11", {}}, {"12", {}}, {"13", {}}});
  WriteQuestion("11", {}, {{"1", "One", 0, "k", ""}});
  dir_.WriteFile(Unit("12/question.xml"), "<xml><answers>");  // not XML
  const std::string page = RenderQuestions();
  EXPECT_EQ(Between(page, "N=", ";Q="), "1;I=11,12,13");
  EXPECT_EQ(Between(page, "][", "\x01"), "12|10|||][13|10|||]");
}

// Hostile unit content: markup and "</script>" in material and answers come out as text (the
// formatting tags aside) and a web link in them is no link, a saved answer cannot leave its
// attribute, a NUL cuts nothing open, and a name that leaves the question's folder,
// absolutely, upwards or through a symbolic link, reads nothing.
TEST_F(CustomjobPages, HostileUnitContentIsEscapedAndStaysInItsFolder) {
  SignIn();
  dir_.WriteFile("secret.txt", "SECRET");
  dir_.WriteFile("unit_zip_dl/10/secret.txt", "SECRET");
  WriteData({{"11", {}}, {"../12", {}}, {"&lt;/script&gt;", {}}});
  const std::string long_text(100000, 'x');
  dir_.WriteFile(Unit("11/markup.txt"),
                 "<b>bold</b> <script>alert(1)</script><img src=x onerror=alert(2)>"
                 "<a href=\"javascript:alert(4)\">go</a>");
  dir_.WriteFile(Unit("11/long.txt"), long_text);
  dir_.WriteFile(Unit("11/nul.txt"), std::string("before\0<after>", 14));
  dir_.WriteFile(Unit("11/a b#c.png"), "png");
  dir_.WriteFile(Unit("11/x\"onerror=\"y.png"), "png");
  ASSERT_EQ(symlink(dir_.Join("secret.txt").c_str(), dir_.Join(Unit("11/link.txt")).c_str()), 0);
  ASSERT_EQ(symlink(dir_.Join("unit_zip_dl").c_str(), dir_.Join(Unit("11/up")).c_str()), 0);
  WriteQuestion("11",
                {{"markup.txt", 1},
                 {"long.txt", 1},
                 {"nul.txt", 1},
                 {"../../secret.txt", 1},
                 {"..\\..\\secret.txt", 1},
                 {dir_.Join("secret.txt"), 1},
                 {"link.txt", 1},
                 {"up/10/secret.txt", 1},
                 {"a b#c.png", 2},
                 {"x&quot;onerror=&quot;y.png", 2}},
                {{"1", "&lt;/script&gt;&lt;i&gt;it&lt;/i&gt;", 0, "&quot;&gt;&lt;x", ""},
                 {"2&quot;&gt;", "t", 1, "", "&lt;/answerTip&gt;&lt;x"}});
  AddResult("'11@1@0@\"><script>alert(3)</script>$11@2\">@0@a\nb'");
  const std::string page = RenderQuestions();

  EXPECT_EQ(page.find("SECRET"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  EXPECT_EQ(page.find("<a "), std::string::npos);
  EXPECT_EQ(page.find('\0'), std::string::npos);
  EXPECT_NE(page.find("<pre style=\"margin:0;\"><b>bold</b> &lt;script&gt;alert(1)&lt;/script&gt;"
                      "&lt;img src=x onerror=alert(2)&gt;&lt;a href=&quot;javascript:alert(4)&quot;"
                      "&gt;go&lt;/a&gt;</pre>"),
            std::string::npos);
  EXPECT_NE(page.find("<pre style=\"margin:0;\">" + long_text + "</pre>"), std::string::npos);
  EXPECT_NE(page.find("<pre style=\"margin:0;\">before</pre>"), std::string::npos);
  EXPECT_NE(page.find("src=\"../unit_zip_dl/10/300/11/a%20b%23c.png\""), std::string::npos);
  EXPECT_NE(page.find("src=\"../unit_zip_dl/10/300/11/x%22onerror%3D%22y.png\""),
            std::string::npos);
  // Only the three texts of the question's own folder and the two pictures.
  const std::string material = Between(page, "[11|10|", "||<tr>");
  size_t texts = 0;
  for (size_t at = material.find("cnt_text"); at != std::string::npos;
       at = material.find("cnt_text", at + 1))
    ++texts;
  EXPECT_EQ(texts, 3u);
  EXPECT_NE(page.find(">&lt;/script&gt;<i>it</i></td>"), std::string::npos);
  EXPECT_NE(page.find("data-val=\"&quot;&gt;&lt;script&gt;alert(3)&lt;/script&gt;\" "
                      "data-key=\"&quot;&gt;&lt;x\""),
            std::string::npos);
  EXPECT_NE(page.find("data-qid=\"11\" data-ansid=\"2&quot;&gt;\" data-val=\"a&#10;b\""),
            std::string::npos);
  EXPECT_NE(page.find("placeholder=\"&lt;/answerTip&gt;&lt;x\""), std::string::npos);
  // The question ids that are no plain names read no folder but still show, as text.
  EXPECT_EQ(Between(page, "I=", ";Q="), "11,../12,</script>");
  EXPECT_NE(page.find("[../12|10|||]"), std::string::npos);
}

}  // namespace
}  // namespace zavtest
