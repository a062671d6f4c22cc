// Whether a stage's group list is meant for a grade (page_kit::GroupListMeantForGrade), kept
// under the very text and grade key it was read from: a list page asks it of every stage at
// every render, and a text is hashed and compared far faster than it is parsed. Any change of
// the text or the key misses and reads it again, so no answer can be stale. Bounded: past
// kKeptBytes of texts it starts over, and a text over kLargestKept is read each time. Any
// thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zavenko {
namespace contest {

constexpr size_t kKeptBytes = 4u << 20;
constexpr size_t kLargestKept = 64u << 10;

bool KeptGroupListMeantForGrade(std::string_view res_group_list, const std::string& grade_key);

}  // namespace contest
}  // namespace zavenko
