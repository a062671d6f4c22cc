// The grade table (grade_words.h).
#include "zavenko/util/grade_words.h"

namespace zavenko {
namespace {

// In grade order: the key of a word is "g" and its place counted from 1.
const char* const kGradeWords[] = {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级",
                                   "七年级", "八年级", "九年级", "高一",   "高二",   "高三"};
constexpr int kGradeCount = sizeof(kGradeWords) / sizeof(kGradeWords[0]);

}  // namespace

std::string GradeKeyOf(const std::string& grade_word) {
  for (int i = 0; i < kGradeCount; ++i)
    if (grade_word == kGradeWords[i]) return "g" + std::to_string(i + 1);
  return "";
}

std::string GradeWordOfKey(const std::string& key) {
  for (int i = 0; i < kGradeCount; ++i)
    if (key == "g" + std::to_string(i + 1)) return kGradeWords[i];
  return "";
}

}  // namespace zavenko
