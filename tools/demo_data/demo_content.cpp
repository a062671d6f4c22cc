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

DemoSet Build() {
  const std::string g3 = "三年级", g7 = "七年级";
  DemoSet s;
  s.userNames = "演示老师";
  s.gradeName = g3;
  s.stamp = "20260901080000";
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
  s.libraries.push_back(
      {"ListenLib",
       101,
       "听力练习 入门",
       grades,
       {"Daily life", "School"},
       1,
       "Listening Book 1",
       {{"1",
         "Where is the cat? It is under the desk.",
         {"under the desk", "on the bed"},
         "Daily life"},
        {"2", "What time is it? It is seven o'clock.", {"six", "seven"}, "School"}}});
  s.libraries.push_back({"LexiconLib",
                         201,
                         "词汇练习 入门",
                         grades,
                         {"Animals", "Colours"},
                         1,
                         "Word Book 1",
                         {{"1", "rabbit", {"兔子", "老虎"}, "Animals"},
                          {"2", "yellow", {"黄色", "紫色"}, "Colours"}}});
  s.libraries.push_back({"GrammarLib",
                         301,
                         "语法练习 入门",
                         grades,
                         {"Be verbs", "Plurals"},
                         1,
                         "Grammar Book 1",
                         {{"1", "She is my friend.", {"is", "are"}, "Be verbs"},
                          {"2", "I have two apples.", {"apple", "apples"}, "Plurals"}}});

  s.wordEx = {15,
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
  s.tasks.push_back(
      {9001, "20260901080000", "20261231235900", "第一课：单词跟读和课文朗读", {300111, 300112}});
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
      "<item id=\"5\" url=\"main_trainingSpecial.tpl?bookType=0&amp;mode=0\">专项训练</item>";
  return s;
}

}  // namespace

const DemoSet& Demo() {
  static const DemoSet set = Build();
  return set;
}

}  // namespace zavdemo
