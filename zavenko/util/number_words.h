// English words for numbers written as digits, for reference texts of speech evaluation
// ("105" is read "one hundred five"; no "and" is inserted). Any thread may call these.
#pragma once

#include <string>
#include <vector>

namespace zavenko {

// The words of a text made only of the digits 0-9, or "invalid input". A single "0" gives
// "zero"; leading zeros say nothing, so "" and "00" give "".
std::string DigitsToWords(const std::string& text);

// The words of a number given as digit values, least significant first: groups of three
// digits, each with its scale word (thousand ... sexdecillion), joined by single blanks.
// "too long input" for more than 52 digits, "invalid input" for a value outside 0-9.
std::string NumberToWords(const std::vector<int>& digits);

}  // namespace zavenko
