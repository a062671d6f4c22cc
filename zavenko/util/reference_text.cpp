#include "zavenko/util/reference_text.h"

#include "zavenko/util/string_util.h"

namespace zavenko {

std::string NormalizeRefText(const std::string& text) {
  // The order matters: the labels go before the full-width colon turns into ":", so a label
  // written with a full-width colon stays.
  static const struct {
    const char* from;
    const char* to;
  } kSteps[] = {
      {"!", " "},  {"?", " "}, {".", " "},  {"，", " "},     {"。", " "}, {"？", " "}, {"！", " "},
      {"\"", " "}, {"M:", ""}, {"W:", ""},  {"-", " "},      {"\t", ""},  {"\n", ""},  {"\b", ""},
      {"\f", ""},  {"\r", ""}, {"：", ":"}, {"￥", "yuan "}, {"(", ""},   {")", ""},   {"[", ""},
      {"]", ""},   {"…", ""},  {"‘", ""},   {"’", ""},       {"“", ""},   {"”", ""},
  };
  std::string out = text;
  for (const auto& step : kSteps) out = ReplaceAll(out, step.from, step.to, true);
  return out;
}

}  // namespace zavenko
