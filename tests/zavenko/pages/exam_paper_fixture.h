// An exam paper at scale for its level-2 frame: `sections` sections of `items` items, each
// item with its text, its points and one recording in the schedule, and an evaluation of
// three levels, written as the download leaves it under unit type 8 and the test's id in the
// program folder `app_dir` (which ends in "/"). Used by the paper's benchmark.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace zavtest {

inline std::string ExamClock(int seconds) {
  return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
         std::to_string(seconds % 60);
}

inline bool FillExamPaperFixture(const std::string& app_dir, int test_id, int sections, int items) {
  std::string list =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><unitName>高三 英语听说考试 模拟卷"
      "</unitName><videoUrl>paper.mp3</videoUrl><answerUrl>answer.html</answerUrl>"
      "<reportUrl>report.html</reportUrl><playBeep>1</playBeep><sections>";
  int at = 0;
  for (int s = 1; s <= sections; ++s) {
    const std::string sec = std::to_string(s);
    std::string body;
    const int sec_start = at;
    for (int i = 1; i <= items; ++i) {
      const std::string item = std::to_string(i);
      body += "<item><itemId>" + item + "</itemId><itemName>Part " + sec + ", question " + item +
              ": tell us what you did last weekend and why you enjoyed it.</itemName><stime>" +
              ExamClock(at) + "</stime><etime>" + ExamClock(at + 12) +
              "</etime><itemScore>2.5</itemScore><mp3Recs><mp3Rec><recId>r1</recId><stime>" +
              ExamClock(at + 4) + "</stime><etime>" + ExamClock(at + 12) +
              "</etime></mp3Rec></mp3Recs></item>";
      at += 12;
    }
    list += "<section><secId>" + sec + "</secId><secName>第 " + sec +
            " 部分 回答问题</secName><stime>" + ExamClock(sec_start) + "</stime><etime>" +
            ExamClock(at) + "</etime><items>" + body + "</items></section>";
  }
  list +=
      "</sections><evaluation><requirement>听到提示音后开始作答，语音清楚，内容完整。"
      "</requirement>";
  for (const char* level : {"优秀", "良好", "需努力"})
    list += std::string("<item><level>") + level +
            "</level><proposals><proposal>发音清楚，语调自然。</proposal><proposal>回答完整，"
            "条理清楚。</proposal></proposals></item>";
  list += "</evaluation></xml>";
  const std::string folder = app_dir + "unit_zip_dl/8/" + std::to_string(test_id) + "/";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::ofstream out(folder + "list.xml", std::ios::binary);
  out << list;
  return static_cast<bool>(out);
}

}  // namespace zavtest
