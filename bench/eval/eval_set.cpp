/*
 * Holds the fixed tables of the evaluation set and derives from each sentence the two misread
 * texts, one with a word replaced and one with it dropped. Both go the same way: the text is split
 * at blanks, the word at changed_word is edited, and the words are joined again with single
 * blanks. Punctuation travels as part of a word, so it is split off and put back around the edit.
 * The tables are built on first use and handed out by reference, so callers share one unchanging
 * copy.
 */
#include "bench/eval/eval_set.h"

namespace evalbench {

const std::vector<EvalSentence>& Sentences() {
  static const std::vector<EvalSentence> s = {
      {"Good morning, my name is Li Ming.", 1, "evening"},
      {"I like apples and bananas very much.", 2, "oranges"},
      {"This is my new school bag.", 4, "pencil"},
      {"What colour is your jacket?", 4, "ruler"},
      {"My father is a doctor in a big hospital.", 4, "teacher"},
      {"There are four people in my family.", 2, "seven"},
      {"We have English and maths on Monday.", 2, "music"},
      {"Can you help me carry this box, please?", 6, "desk"},
      {"The cat is sleeping under the table.", 3, "running"},
      {"It is sunny and warm today.", 4, "cold"},
      {"Let us go to the park after school.", 5, "zoo"},
      {"How many birds can you see in the tree?", 2, "kites"},
      {"She often reads books in the library.", 3, "letters"},
      {"I usually get up at six thirty.", 2, "wake"},
      {"Whose pen is this? It is Tom's.", 1, "cup"},
      {"My favourite season is autumn.", 4, "winter"},
      {"Please open the window, it is hot.", 3, "door"},
      {"We are going to visit the museum tomorrow.", 6, "market"},
      {"Danny likes playing football with his friends.", 3, "basketball"},
      {"The supermarket is next to the bank.", 1, "cinema"},
      {"Don't run in the classroom.", 1, "shout"},
      {"He was born in a small village.", 6, "town"},
      {"Jenny is drawing a picture of her mother.", 7, "father"},
      {"I would like a glass of milk.", 6, "water"},
      {"Turn left at the second crossing.", 1, "right"},
      {"The little boy lost his red kite.", 5, "blue"},
      {"Do you want to come to my birthday party?", 7, "dinner"},
      {"Mike can swim very fast.", 2, "run"},
      {"We should protect the environment.", 2, "clean"},
      {"Lucy has long hair and big eyes.", 2, "short"},
      {"Our teacher is kind and friendly.", 1, "doctor"},
      {"They planted trees on the hill last spring.", 2, "flowers"},
      {"Wang Hong plays the piano every evening.", 4, "violin"},
      {"I am good at singing and dancing.", 4, "reading"},
      {"The train leaves at eight o'clock.", 1, "plane"},
      {"Please be quiet in the reading room.", 2, "careful"},
      {"My grandmother lives in the countryside.", 1, "uncle"},
      {"There is a beautiful lake near our city.", 4, "river"},
      {"Kate wants to be a scientist in the future.", 5, "pilot"},
      {"Eating vegetables is good for your health.", 0, "drinking"},
      {"The weather report says it will rain.", 6, "snow"},
      {"Han Meimei is my best friend.", 5, "sister"},
      {"He takes the bus to work every day.", 3, "subway"},
      {"Wash your hands before you eat.", 2, "face"},
  };
  return s;
}

// The espeak-ng labels end in the same number as the entry's last field, so a changed speed needs
// a changed label too.
const std::vector<std::pair<std::string, zavtest::SpeechVoice>>& Voices() {
  static const std::vector<std::pair<std::string, zavtest::SpeechVoice>> v = {
      {"flite-slt", {"flite", "slt", 0}},
      {"flite-rms", {"flite", "rms", 0}},
      {"flite-awb", {"flite", "awb", 0}},
      {"flite-kal16", {"flite", "kal16", 0}},
      {"espeak-us-150", {"espeak-ng", "en-us", 150}},
      {"espeak-us-120", {"espeak-ng", "en-us", 120}},
      {"espeak-gb-165", {"espeak-ng", "en-gb", 165}},
      {"espeak-usf3-140", {"espeak-ng", "en-us+f3", 140}},
  };
  return v;
}

const std::vector<std::string>& Conditions() {
  static const std::vector<std::string> c = {"clean", "white", "pink"};
  return c;
}

// Empty pieces are skipped, so leading, trailing or doubled blanks yield no empty words and do not
// shift the indices. Only the blank character separates; a tab would stay inside a word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == ' ') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

namespace {
// Keeps the punctuation that followed the changed word.
std::string Tail(const std::string& word) {
  // Walks back over closing marks only: "box," gives "," and "jacket?" gives "?", while the
  // apostrophe in "Tom's." stays with the word and "." is returned. A word without such marks
  // gives an empty string.
  size_t e = word.size();
  while (e > 0 &&
         (word[e - 1] == '.' || word[e - 1] == ',' || word[e - 1] == '?' || word[e - 1] == '!'))
    --e;
  return word.substr(e);
}
}  // namespace

std::string Replaced(const EvalSentence& s) {
  std::vector<std::string> w = Words(s.text);
  // The tail is read from the old word before the assignment overwrites it: "morning," becomes
  // "evening,". The replacement goes in as written, without adapting its case to the position.
  w[s.changed_word] = s.replacement + Tail(w[s.changed_word]);
  return Join(w);
}

std::string Dropped(const EvalSentence& s) {
  std::vector<std::string> w = Words(s.text);
  // Taken before the erase, after which this index refers to the next word or to the end.
  const std::string tail = Tail(w[s.changed_word]);
  w.erase(w.begin() + s.changed_word);
  // The mark moves to the word before, so dropping "morning," gives "Good, my name is Li Ming." A
  // first word has none before it, and its mark goes with it.
  if (!tail.empty() && s.changed_word > 0) w[s.changed_word - 1] += tail;
  return Join(w);
}

}  // namespace evalbench
