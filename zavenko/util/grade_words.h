// The twelve grade words of the user's grade name and of the catalogues' `gradeName`
// columns ("一年级" ... "九年级", "高一" ... "高三") and the keys "g1" ... "g12" that stand
// for them, in one table for the pages and the runner alike. Texts compare whole and
// case-sensitively: no trimming, no partial match. Pure functions, any thread.
#pragma once

#include <string>

namespace zavenko {

// "g1" for "一年级" ... "g12" for "高三"; "" for any other text.
std::string GradeKeyOf(const std::string& grade_word);

// "一年级" for "g1" ... "高三" for "g12"; "" for any other text ("G1", "g13", "g01").
std::string GradeWordOfKey(const std::string& key);

}  // namespace zavenko
