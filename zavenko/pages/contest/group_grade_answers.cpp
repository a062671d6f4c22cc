// Kept answers of the join rule's group test (group_grade_answers.h).
#include "zavenko/pages/contest/group_grade_answers.h"

#include <functional>
#include <mutex>
#include <unordered_map>

#include "zavenko/pages/contest_rules.h"

namespace zavenko {
namespace contest {

namespace {

struct KeptAnswer {
  std::string grade_key, text;
  bool meant = false;
};

class KeptAnswers {
 public:
  bool Answer(std::string_view text, const std::string& grade_key) {
    // Hashed as it stands: no text of its own is made to look it up.
    const size_t hash = std::hash<std::string_view>{}(text);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto range = kept_.equal_range(hash);
      for (auto it = range.first; it != range.second; ++it)
        if (it->second.text == text && it->second.grade_key == grade_key) return it->second.meant;
    }
    const bool meant = page_kit::GroupListMeantForGrade(text, grade_key);
    if (text.size() > kLargestKept) return meant;
    const size_t size = text.size() + grade_key.size();
    std::lock_guard<std::mutex> lock(mutex_);
    if (bytes_ + size > kKeptBytes) {
      kept_.clear();
      bytes_ = 0;
    }
    kept_.emplace(hash, KeptAnswer{grade_key, std::string(text), meant});
    bytes_ += size;
    return meant;
  }

 private:
  std::mutex mutex_;  // guards kept_ and bytes_
  std::unordered_multimap<size_t, KeptAnswer> kept_;
  size_t bytes_ = 0;
};

}  // namespace

bool KeptGroupListMeantForGrade(std::string_view res_group_list, const std::string& grade_key) {
  static KeptAnswers* const answers = new KeptAnswers;  // never destroyed: any thread, any time
  return answers->Answer(res_group_list, grade_key);
}

}  // namespace contest
}  // namespace zavenko
