#include "tools/demo_data/demo_content.h"

namespace zavdemo {
namespace {

DemoUnit Words(int id, std::string name, std::vector<DemoItem> items) {
  return DemoUnit{id, kWordsUnit, std::move(name), std::move(items)};
}

DemoUnit Reading(int id, std::string name, std::vector<DemoItem> items) {
  return DemoUnit{id, kReadingUnit, std::move(name), std::move(items)};
}

// A book of two lessons, each with a words unit and a reading unit; unit ids are the book id
// followed by the lesson and unit numbers.
DemoBook Book(
    int64_t id, std::string name, std::string grade, bool exercise,
    std::vector<std::pair<std::string, std::pair<std::vector<DemoItem>, std::vector<DemoItem>>>>
        lessons) {
  DemoBook book{id, std::move(name), std::move(grade), exercise, {}};
  int n = 1;
  for (auto& lesson : lessons) {
    const int base = static_cast<int>(id) * 100 + n * 10;
    DemoLesson l;
    l.lessonId = static_cast<int>(id) * 10 + n;
    l.lessonNo = "Lesson " + std::to_string(n);
    l.lessonName = lesson.first;
    l.units.push_back(Words(base + 1, "Words: " + lesson.first, std::move(lesson.second.first)));
    l.units.push_back(Reading(base + 2, "Text: " + lesson.first, std::move(lesson.second.second)));
    book.lessons.push_back(std::move(l));
    ++n;
  }
  return book;
}

DemoLibItem LibItem(const std::string& id, const std::string& question,
                    std::vector<std::string> options, const std::string& tag,
                    const std::string& answer, const std::string& analysis = "") {
  DemoLibItem item;
  item.itemId = id;
  item.question = question;
  item.options = std::move(options);
  item.tag = tag;
  item.answer = answer;
  item.analysis = analysis;
  return item;
}

// The listening library: twelve items, so that its list has a second page.
DemoLibrary ListenLibrary(const std::string& grades) {
  DemoLibrary lib{"ListenLib",
                  101,
                  "听力练习 入门",
                  grades,
                  {"日常生活", "日常生活@家庭", "日常生活@购物", "校园", "校园@时间"},
                  1,
                  "Listening Book 1",
                  {}};
  const struct {
    const char* question;
    const char* right;
    const char* wrong;
    const char* tag;
  } items[] = {
      {"Where is the <b>cat</b>?\\nIt is under the desk.", "under the desk", "on the bed",
       "日常生活@家庭"},
      {"What time is it?\\nIt is <b>seven</b> o'clock.", "seven", "six", "校园@时间"},
      {"Who is cooking dinner? My mother is cooking dinner.", "mother", "father", "日常生活@家庭"},
      {"How much is the apple? It is two yuan.", "two yuan", "ten yuan", "日常生活@购物"},
      {"What do you want to buy? I want to buy a red pen.", "a red pen", "a blue bag",
       "日常生活@购物"},
      {"When do you get up? I get up at six thirty.", "six thirty", "seven thirty", "校园@时间"},
      {"What is your favourite subject? It is English.", "English", "music", "校园"},
      {"Where is the library? It is next to the classroom.", "next to the classroom",
       "behind the gym", "校园"},
      {"Is your room big? No, it is small but clean.", "small", "big", "日常生活@家庭"},
      {"What is the weather like? It is sunny today.", "sunny", "rainy", "日常生活"},
      {"How many students are there? There are forty students.", "forty", "fourteen", "校园"},
      {"What does Tom have for lunch? He has rice and fish.", "rice and fish", "noodles",
       "日常生活"},
  };
  int n = 0;
  for (const auto& item : items) {
    ++n;
    // The right option is A on odd items and B on even ones.
    const bool first = n % 2 == 1;
    lib.items.push_back(LibItem(std::to_string(n), item.question,
                                {first ? item.right : item.wrong, first ? item.wrong : item.right},
                                item.tag, first ? "A" : "B"));
  }
  return lib;
}

DemoLibrary LexiconLibrary(const std::string& grades) {
  DemoLibrary lib{"LexiconLib",  201, "词汇练习 入门", grades, {"动物", "颜色", "水果"}, 1,
                  "Word Book 1", {}};
  lib.items.push_back(LibItem("1", "<b>rabbit</b>", {"兔子", "老虎"}, "动物", "A"));
  lib.items.push_back(LibItem("2", "yellow", {"紫色", "黄色"}, "颜色", "B"));
  // The answer is the picture, the last option.
  DemoLibItem apple = LibItem("3", "apple", {"香蕉", "橙子"}, "水果", "C");
  apple.pictureOption = true;
  lib.items.push_back(apple);
  return lib;
}

DemoLibrary GrammarLibrary(const std::string& grades) {
  DemoLibrary lib{"GrammarLib",
                  301,
                  "语法练习 入门",
                  grades,
                  {"动词", "动词@be动词", "名词", "名词@复数"},
                  1,
                  "Grammar Book 1",
                  {}};
  lib.items.push_back(LibItem("1", "She ___ my friend.", {"is", "are"}, "动词@be动词", "A",
                              "主语 <b>she</b> 是第三人称单数，be 动词用 is。"));
  lib.items.push_back(LibItem("2", "I have two ___.", {"apple", "apples"}, "名词@复数", "B",
                              "two 后接可数名词复数：apples。"));
  lib.items.push_back(LibItem("3", "They ___ students.", {"is", "are"}, "动词@be动词", "B"));
  return lib;
}

// The course books beside the textbooks: a topic book (its text units are what the topic page
// lists), a phonetic book (its word units) and a phonics book whose lessons hold one unit of
// each of the four phonics types. Unit ids follow the textbooks' rule.
void AddCourseBooks(DemoSet& s, const std::string& grade) {
  DemoBook topic = Book(5001, "主题阅读 三年级", grade, false,
                        {{"My Day",
                          {{{"morning", "[ˈmɔːnɪŋ]", "早上"}, {"school", "[skuːl]", "学校"}},
                           {{"I get up at seven.", "", "我七点起床。"},
                            {"I go to school by bus.", "", "我坐公共汽车上学。"}}}},
                         {"The Park",
                          {{{"tree", "[triː]", "树"}, {"flower", "[ˈflaʊə]", "花"}},
                           {{"There are many trees in the park.", "", "公园里有很多树。"},
                            {"The flowers are beautiful.", "", "花很漂亮。"}}}}});
  topic.bookType = kExtensionBook;
  s.books.push_back(std::move(topic));
  DemoBook phonetic =
      Book(6001, "国际音标入门", grade, false,
           {{"Short vowels",
             {{{"sit", "[sɪt]", "坐"}, {"bed", "[bed]", "床"}, {"hot", "[hɒt]", "热的"}},
              {{"Sit on the bed.", "", "坐在床上。"}}}},
            {"Long vowels",
             {{{"see", "[siː]", "看见"}, {"car", "[kɑː]", "汽车"}},
              {{"I see a car.", "", "我看见一辆汽车。"}}}}});
  phonetic.bookType = kPhoneticBook;
  s.books.push_back(std::move(phonetic));

  DemoBook phonics{6101, "自然拼读 第一级", grade, false, {}, kPhonicsBook};
  const struct {
    const char* name;
    std::vector<DemoItem> words;
  } lessons[] = {
      {"Letter A",
       {{"ant", "[ænt]", "蚂蚁"}, {"apple", "[ˈæpl]", "苹果"}, {"axe", "[æks]", "斧子"}}},
      {"Letter B", {{"bag", "[bæɡ]", "包"}, {"bus", "[bʌs]", "公共汽车"}, {"bed", "[bed]", "床"}}},
  };
  // Cards, a game, sentences and a video, in the order of their unit types.
  const char* kinds[] = {"Sounds", "Blending", "Sentences", "Chant"};
  int n = 1;
  for (const auto& lesson : lessons) {
    DemoLesson l;
    l.lessonId = static_cast<int>(phonics.bookId) * 10 + n;
    l.lessonNo = "Lesson " + std::to_string(n);
    l.lessonName = lesson.name;
    for (int k = 0; k < 4; ++k)
      l.units.push_back(DemoUnit{static_cast<int>(phonics.bookId) * 100 + n * 10 + k + 1,
                                 kPhonicsUnit + k, std::string(kinds[k]) + ": " + lesson.name,
                                 lesson.words});
    phonics.lessons.push_back(std::move(l));
    ++n;
  }
  s.books.push_back(std::move(phonics));
}

// What the demo user practised before: listen-and-say of the first lesson's words of the
// first textbook, twice. The service is busy for the second lesson's words once, so their
// first result waits to be sent again.
void AddResults(DemoSet& s) {
  s.results.push_back(
      {"7b0c6a2e-4f1d-4c2a-9e55-0d3f1a6b8c01", 300111, kWordsUnit, 1, 86.5, "20260903101500"});
  s.results.push_back(
      {"7b0c6a2e-4f1d-4c2a-9e55-0d3f1a6b8c02", 300111, kWordsUnit, 1, 72, "20260902163000"});
  s.refuseFirstResultOf.push_back(300121);
}

// The four homework tasks of the demo user, assigned on the textbook 3001.
void AddTasks(DemoSet& s) {
  s.tasks.push_back({kTodayTask,
                     "today@073000",
                     "today@235900",
                     "第一课：单词跟读和课文朗读",
                     {300111, 300112},
                     {}});
  s.tasks.push_back(
      {kOverdueTask, "today-7@080000", "today-2@180000", "第二课：课文朗读", {300122}, {}});
  s.tasks.push_back({kTimedTestTask,
                     "today-1@080000",
                     "today+3@220000",
                     "听说测试：限时完成",
                     {},
                     {{kTimedTestUnit, 11, 0, "三年级 听说测验", "听录音，按要求限时作答。",
                       "/zip/11/9301.zip", ""}}});
  s.tasks.push_back({kCustomTask,
                     "today@080000",
                     "today+5@220000",
                     "自定义作业：两道题",
                     {},
                     {{kCustomUnit, 10, 0, "自定义作业：家庭成员", "看图读文，回答两道题。",
                       "/zip/10/900401.zip", ""}}});
}

// A words unit long enough for a dictation in a drawn order, and a text of three clauses and
// its closing line for reading, recitation and their level 2.
std::pair<std::string, std::pair<std::vector<DemoItem>, std::vector<DemoItem>>> NumbersLesson() {
  return {"Numbers",
          {{{"one", "[wʌn]", "一"},
            {"two", "[tuː]", "二"},
            {"three", "[θriː]", "三"},
            {"four", "[fɔː]", "四"},
            {"five", "[faɪv]", "五"},
            {"six", "[sɪks]", "六"},
            {"seven", "[ˈsevn]", "七"},
            {"eight", "[eɪt]", "八"}},
           {{"I have two hands.", "", "我有两只手。"},
            {"She has three books.", "", "她有三本书。"},
            {"We can count to ten.", "", "我们能数到十。"},
            {"Goodbye, everyone.", "", "再见，大家。"}}}};
}

void AddContests(DemoSet& s) {
  const std::vector<DemoContestResource> resources = {
      {9811, "朗读：My School Day", "zip/activity/9811.zip", 53},
      {9812, "口语测试：Hello and Goodbye", "zip/activity/9812.zip", 55},
      {9813, "配音：Breakfast Time", "zip/activity/9813.zip", 153}};
  DemoContestStage first;
  first.activityId = 9801;
  first.stageId = 9802;
  first.groupId = 9805;
  first.name = "春季英语口语大赛 初赛";
  first.description = "朗读一篇短文，再完成一次口语测试。两项成绩都提交后进入复赛名单。";
  first.organizer = "演示市教研室";
  first.statusDesc = "报名中";
  first.startTime = "today-10@080000";
  first.endTime = "today+20@180000";
  first.hot = true;
  first.joined = true;
  first.actionTwoTitle = "大赛介绍";
  first.actionTwoUrl = "https://contest.example.com/spring";
  first.resources = resources;
  s.contests.push_back(first);
  DemoContestStage second = first;
  second.stageId = 9803;
  second.groupId = 9806;
  second.name = "英语朗读之星 选拔赛";
  second.description = "为全市朗读之星活动选出每校的代表。";
  second.statusDesc = "进行中";
  second.startTime = "today-3@080000";
  second.endTime = "today+30@180000";
  second.hot = false;
  second.joined = false;
  s.contests.push_back(second);
  DemoContestStage past;
  past.activityId = 9807;
  past.stageId = 9808;
  past.name = "秋季英语演讲比赛 决赛";
  past.description = "上一届比赛，成绩已公布。";
  past.organizer = "演示市教研室";
  past.statusDesc = "已结束";
  past.startTime = "today-40@080000";
  // Midnight of today: a past stage of this year, whichever day the demo runs.
  past.endTime = "today@000000";
  past.past = true;
  s.contests.push_back(past);
}

// The test resource 9812 of the contest stages: two items, one recording each.
void AddContestTest(DemoSet& s) {
  s.contestTest = {
      0,
      9812,
      55,
      "口语测试：Hello and Goodbye",
      "听到提示音后开始录音，读清楚每一个单词。",
      {{"t1",
        "第一部分 朗读句子",
        {{"1", "Hello, my name is Amy.", 10, 5}, {"2", "Goodbye, see you tomorrow.", 10, 5}}}},
      {{"优秀", {"读音清楚，语调自然。"}}, {"需努力", {"先听原音，再跟读几遍。"}}}};
}

DemoSet Build() {
  const std::string g3 = "三年级", g7 = "七年级";
  DemoSet s;
  s.userNames = "演示老师";
  s.gradeName = g3;
  s.stamp = "now";  // the fake stamps each list with the time it answers
  s.books.push_back(Book(3001, "快乐英语 三年级上册", g3, true,
                         {{"Hello",
                           {{{"hello", "[həˈləʊ]", "你好"},
                             {"goodbye", "[ɡʊdˈbaɪ]", "再见"},
                             {"teacher", "[ˈtiːtʃə]", "老师"}},
                            {{"Hello, I am Amy.", "", "你好，我是艾米。"},
                             {"Good morning, Tom.", "", "早上好，汤姆。"},
                             {"Nice to meet you.", "", "很高兴见到你。"}}}},
                          {"My Family",
                           {{{"father", "[ˈfɑːðə]", "父亲"},
                             {"mother", "[ˈmʌðə]", "母亲"},
                             {"sister", "[ˈsɪstə]", "姐妹"}},
                            {{"This is my father.", "", "这是我的爸爸。"},
                             {"This is my mother.", "", "这是我的妈妈。"},
                             {"I love my family.", "", "我爱我的家人。"}}}},
                          NumbersLesson()}));
  s.books.push_back(
      Book(3002, "快乐英语 三年级下册", g3, false,
           {{"Animals",
             {{{"cat", "[kæt]", "猫"}, {"dog", "[dɒɡ]", "狗"}, {"bird", "[bɜːd]", "鸟"}},
              {{"I have a cat.", "", "我有一只猫。"},
               {"The dog is big.", "", "这只狗很大。"},
               {"Look at the bird.", "", "看那只鸟。"}}}},
            {"Colours",
             {{{"red", "[red]", "红色"}, {"blue", "[bluː]", "蓝色"}, {"green", "[ɡriːn]", "绿色"}},
              {{"I like red.", "", "我喜欢红色。"},
               {"The sky is blue.", "", "天空是蓝色的。"},
               {"The grass is green.", "", "草是绿色的。"}}}}}));
  s.books.push_back(Book(7001, "新目标英语 七年级上册", g7, true,
                         {{"School",
                           {{{"classroom", "[ˈklɑːsruːm]", "教室"},
                             {"library", "[ˈlaɪbrəri]", "图书馆"},
                             {"playground", "[ˈpleɪɡraʊnd]", "操场"}},
                            {{"Where is the library?", "", "图书馆在哪里？"},
                             {"It is next to the classroom.", "", "它在教室旁边。"},
                             {"We play on the playground.", "", "我们在操场上玩。"}}}},
                          {"Food",
                           {{{"breakfast", "[ˈbrekfəst]", "早餐"},
                             {"noodles", "[ˈnuːdlz]", "面条"},
                             {"vegetables", "[ˈvedʒtəblz]", "蔬菜"}},
                            {{"What do you have for breakfast?", "", "你早餐吃什么？"},
                             {"I have noodles and eggs.", "", "我吃面条和鸡蛋。"},
                             {"Vegetables are good for us.", "", "蔬菜对我们有好处。"}}}}}));
  s.books.push_back(Book(7002, "新目标英语 七年级下册", g7, false,
                         {{"Sports",
                           {{{"basketball", "[ˈbɑːskɪtbɔːl]", "篮球"},
                             {"swimming", "[ˈswɪmɪŋ]", "游泳"},
                             {"running", "[ˈrʌnɪŋ]", "跑步"}},
                            {{"Do you like basketball?", "", "你喜欢篮球吗？"},
                             {"Yes, I do.", "", "是的，我喜欢。"},
                             {"I go swimming every Sunday.", "", "我每个星期天去游泳。"}}}},
                          {"Weather",
                           {{{"sunny", "[ˈsʌni]", "晴朗的"},
                             {"rainy", "[ˈreɪni]", "下雨的"},
                             {"windy", "[ˈwɪndi]", "有风的"}},
                            {{"How is the weather today?", "", "今天天气怎么样？"},
                             {"It is sunny and warm.", "", "天气晴朗温暖。"},
                             {"Take an umbrella, it is rainy.", "", "带把伞，下雨了。"}}}}}));

  const std::string grades = "g3,g4,g5,g6,g7,g8,g9";
  s.libraries.push_back(ListenLibrary(grades));
  s.libraries.push_back(LexiconLibrary(grades));
  s.libraries.push_back(GrammarLibrary(grades));

  AddCourseBooks(s, g3);

  // The word exercises of the second grade-3 textbook: it is the demo's extension book.
  s.wordEx = {3002,
              "单词闯关 三年级",
              "demo-1",
              1,
              "Starter words",
              {{1,
                "Fruit",
                {{"apple", "[ˈæpl]", "苹果"},
                 {"banana", "[bəˈnɑːnə]", "香蕉"},
                 {"orange", "[ˈɒrɪndʒ]", "橙子"}}},
               {2,
                "Numbers",
                {{"one", "[wʌn]", "一"}, {"two", "[tuː]", "二"}, {"three", "[θriː]", "三"}}}}};

  s.notices.push_back(
      {1, "欢迎使用演示版", "这是演示数据：两个年级的课本、练习库和一份作业。", "20260901080000"});
  s.notices.push_back({2, "本周作业", "请完成第一课的单词跟读和课文朗读。", "20260902090000"});
  s.notices.push_back({3, "上传提示",
                       "练习成绩会自动上传；未能上传的成绩可在“个人中心 → 上传信息”里重新上传。",
                       "20260903083000"});
  AddResults(s);
  AddTasks(s);
  s.customUnit = {
      900401,
      "自定义作业：家庭成员",
      {{"1",
        "40",
        "Read the text.\n<b>This is my family.</b> My father is a doctor. My mother is a "
        "teacher. I have a little sister, Lucy.",
        true,
        "",
        {{"1", "My father is a ____.", 0, "doctor", "", "10"},
         {"2", "Who is Lucy?  A. my mother  B. my sister  C. my teacher", 1, "B",
          "填写选项字母，如 A", "10"},
         {"3", "My mother is a teacher.", 3, "1", "", "10"},
         {"4", "Lucy is my brother.", 4, "0", "", "10"}}},
       {"2",
        "20",
        "Listen and choose the <b>two</b> animals you hear.\nA. cat  B. dog  C. bird",
        false,
        "I have a cat and a bird.",
        {{"1", "Which two animals?", 2, "A,C", "填写两个选项字母，如 A,B", "20"}}}}};
  s.cartoon = {131001,
               3,
               4,
               "Good Morning",
               "Say good morning to your friends.",
               {{"Amy", "Good morning, Tom.", "00:00.20", "00:01.80", "00:01.60"},
                {"Tom", "Good morning, Amy.", "00:02.20", "00:03.80", "00:01.60"}}};
  s.trackText = "Good morning, everyone. This is my dubbing.";
  // The shell's navigation: each item names one of the program's pages.
  s.menu =
      "<item id=\"1\" url=\"main_afterlogin.tpl\">首页</item>"
      "<item id=\"2\" url=\"right_selectmaterial.tpl?stageId=3&amp;gradeId=3\">选择教材</item>"
      "<item id=\"3\" url=\"main_training.tpl?bookType=0&amp;mode=0\">同步训练</item>"
      "<item id=\"4\" url=\"main_trainingUnit.tpl?bookType=0&amp;mode=0\">单元练习</item>"
      "<item id=\"5\" url=\"main_trainingSpecial.tpl?bookType=0&amp;mode=0\">专项训练</item>"
      "<item id=\"6\" url=\"main_topic.tpl\">主题阅读</item>"
      "<item id=\"7\" url=\"main_phonics.tpl\">自然拼读</item>"
      "<item id=\"8\" url=\"main_phonetic.tpl\">音标</item>"
      "<item id=\"9\" url=\"listenlib_list.tpl\">听力题库</item>"
      "<item id=\"10\" url=\"lexionlib_list.tpl\">词汇题库</item>"
      "<item id=\"11\" url=\"grammarlib_list.tpl\">语法题库</item>"
      "<item id=\"12\" url=\"main_center.tpl\">个人中心</item>"
      "<item id=\"13\" url=\"main_msgcentre.tpl\">消息中心</item>"
      "<item id=\"14\" url=\"right_simulation.tpl\">口语练习</item>"
      "<item id=\"15\" url=\"content_contestlist.tpl\">竞赛活动</item>"
      "<item id=\"16\" url=\"dub_list.tpl\">卡通配音</item>"
      "<item id=\"17\" url=\"right_pqbklist.tpl\">在线测试</item>"
      "<item id=\"18\" url=\"oraltest_list.tpl\">口语测试</item>";
  // The timed test of task 9003: unit type 11, unit 9301 (its zip is zip/11/9301.zip).
  s.timedTest = {9003,
                 9301,
                 11,
                 "三年级 听说测验",
                 "读音清楚，语调自然，按时完成每一段录音。",
                 {{"s1",
                   "第一节 朗读句子",
                   {{"i1", "Good morning, everyone.", 5, 4}, {"i2", "How are you today?", 5, 4}}},
                  {"s2", "第二节 看图说话", {{"i1", "This is my red apple.", 10, 5}}}},
                 {{"优秀", {"读得很好，继续保持。"}},
                  {"需努力", {"先听原音，再跟读几遍。", "注意每个单词的读音。"}}}};
  // The oral-practice catalogue: one unit of each part, for the senior first grade, in the
  // demo user's area so that the oral test list shows the part A unit to a primary grade.
  s.oralTests = {
      {9701,
       4,
       "高一 口语 Part A 朗读",
       "高一",
       "演示区",
       {{"1",
         "朗读句子",
         {{"1", "I like reading books in the library.", 5, 4},
          {"2", "We often play football after school.", 5, 4}}}}},
      {9702,
       5,
       "高一 口语 Part B 情景问答",
       "高一",
       "演示区",
       {{"1", "听问题，跟读回答", {{"1", "I usually go to the park with my family.", 10, 5}}},
        {"2", "回答问题", {{"1", "My favourite subject is English.", 10, 4}}}}},
      {9703,
       6,
       "高一 口语 Part C 话题简述",
       "高一",
       "演示区",
       {{"1",
         "话题简述",
         {{"1", "Last weekend I visited my grandparents in the country.", 10, 6}}}}}};
  // The exam papers of tests 9501 (the one the road takes) and 9502 (the scored one): a
  // read-aloud item and a question, one recording each, the whole schedule under a minute.
  const std::vector<DemoTestLevel> exam_levels = {{"优秀", {"发音准确，回答完整。"}},
                                                  {"需努力", {"先听清问题，再完整作答。"}}};
  s.examPapers = {
      {0,
       9501,
       8,
       "英语听说测试（一）",
       "听到提示音后开始作答，每段录音的时间到了会自动结束。",
       {{"p1", "第一部分 朗读", {{"1", "I get up at seven o'clock every morning.", 10, 5}}},
        {"p2", "第二部分 回答问题", {{"1", "What do you often do on weekends?", 10, 6}}}},
       exam_levels},
      {0,
       9502,
       8,
       "英语听说测试（二）",
       "听到提示音后开始作答，每段录音的时间到了会自动结束。",
       {{"p1", "第一部分 朗读", {{"1", "My favourite subject at school is English.", 10, 5}}},
        {"p2", "第二部分 回答问题", {{"1", "How do you usually go to school?", 10, 6}}}},
       exam_levels}};
  // The mock exam of oral practice, made of the part A, B and C units 9701 to 9703.
  s.mockExams = {
      {9801,
       "高一 口语模拟考试（一）",
       "高一",
       "",
       {{9701, 4, "/zip/4/9701.zip"}, {9702, 5, "/zip/5/9702.zip"}, {9703, 6, "/zip/6/9703.zip"}}}};
  AddContests(s);
  AddContestTest(s);
  // The reading resource 9811 of the contests' group.
  s.contestReading = {{"I get up at seven.", "", "我七点起床。"},
                      {"I go to school by bus.", "", "我坐公共汽车上学。"},
                      {"We read English in the morning.", "", "我们早上读英语。"},
                      {"I like my school day.", "", "我喜欢我的校园生活。"}};
  // The dubbing catalogue's clips: one with its MP3 background, one with only the WAV.
  s.dubbingClips = {{9901,
                     3,
                     6,
                     "Breakfast Time",
                     "Dub the breakfast talk.",
                     {{"Lily", "I like apples.", "00:00.50", "00:02.00", "00:01.50"},
                      {"Ben", "I like bananas.", "00:02.30", "00:03.80", "00:01.50"},
                      {"Mum", "Let us eat together.", "00:04.10", "00:05.60", "00:01.50"}}},
                    {9902,
                     3,
                     4,
                     "Hello, Friends",
                     "Say hello to new friends.",
                     {{"Tom", "Hello, my name is Tom.", "00:00.30", "00:02.00", "00:01.70"},
                      {"Amy", "Nice to meet you.", "00:02.30", "00:03.70", "00:01.40"}},
                     true}};
  // The dubbing catalogue's clips and the dubbings shared of them: three by other users (one
  // name is markup, as a hostile user could choose) and one by the demo user.
  s.catalogueClips = {{9901, 1, "Breakfast Time", 1}, {9902, 2, "Hello, Friends", 0}};
  s.sharedDubbings = {{1002, 9901, "李小明", "dub_9901_1002.mp4", "20260904093000", 95},
                      {1003, 9901, "<img src=x onerror=alert(1)></script>", "dub_9901_1003.mp4",
                       "20260905101500", 88},
                      {1004, 9902, "王芳", "dub_9902_1004.mp4", "20260906160000", 91.5},
                      {1001, 9902, "我的问候配音", "dub_9902_1001.mp4", "20260907090000", 93}};
  // The exams: one open from yesterday for a year, so that it is open whenever the demo
  // runs, and one taken three days ago and scored.
  s.exams = {
      {kOpenExamTest, 9601, 8, 30, "英语听说测试（一）", "戴好耳机，在安静的地方完成。",
       "today-1@000000", "today+365@000000"},
      {kScoredExamTest, 9602, 8, 30, "英语听说测试（二）", "上周的听说测试。", "today-3@080000",
       "today-3@090000", true, 86.5, "today-3@084500", "朗读流利，回答完整；注意句末语调。"}};
  return s;
}

}  // namespace

const DemoSet& Demo() {
  static const DemoSet set = Build();
  return set;
}

}  // namespace zavdemo
