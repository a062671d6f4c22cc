// A unit's texts clause by clause, each word in a span the reading pages colour after
// scoring. The display text (what the pupil reads) is aligned with the sentence text the
// local engine scores against (from the unit's form file); "dcn" of a span is the number of
// engine words its display word stands for. Free functions of the caller's thread.
#pragma once

#include <string>

namespace zavenko {

// The span HTML of one display text over its sentence text; the two patterns (both empty,
// or both given) are regular expressions whose groups pair a display word with engine
// words. "" when the texts cannot be aligned.
std::string FormatWordSpans(const std::string& display, const std::string& display_pattern,
                            const std::string& sentence, const std::string& sentence_pattern);
std::u16string FormatWordSpansW(const std::u16string& display,
                                const std::u16string& display_pattern,
                                const std::u16string& sentence,
                                const std::u16string& sentence_pattern);

// All clauses of a unit (type 1 only) or an activity resource through the fragment template
// at `template_path` (loop "CLAUSE_INFO"); "" on any failure.
std::string GetUnitItemClauses(const std::string& template_path, const std::string& app_dir,
                               int unit_id, int unit_type);
std::string GetActivityItemClauses(const std::string& template_path, const std::string& app_dir,
                                   const std::string& file_id);
// The span HTML of the clause whose id is `clause_id`; "" on any failure.
std::string GetUnitItemText(const std::string& app_dir, int unit_id, int clause_id, int unit_type);
std::string GetActivityItemText(const std::string& app_dir, const std::string& file_id,
                                int clause_id);

}  // namespace zavenko
