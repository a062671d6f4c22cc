/*
 * Turns words into phone sequences, from a fixed table of names, a memory-mapped dictionary and
 * espeak-ng. Lookup gathers candidates per word from the first two sources, and only a word still
 * without any goes through EspeakPhones and PhonesOfIpa. Text from every source passes
 * SplitPhones, which rejects a whole sequence over one unknown phone, so what Lookup returns holds
 * model phones only. PronunciationsOf then works on such a map, joining words into readings and
 * picking a limited, varied set. The espeak-ng state is shared by the whole process and guarded by
 * one lock, while a lexicon's mapping is only read after construction.
 */
#include "zavenko/eval/speech_lexicon.h"

#include <espeak-ng/speak_lib.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "platform/unique_fd.h"

namespace zavenko {
namespace {

// Names of the textbooks' characters and places, with the pinyin reading a teacher expects
// beside the dictionary's English one.
const struct {
  const char* word;
  const char* phones;
} kTextbookNames[] = {
    {"meimei", "M EY M EY"},
    {"yifan", "IY F AA N"},
    {"binbin", "B IH N B IH N"},
    {"zhang", "JH AA NG"},
    {"wang", "W AA NG"},
    {"zhou", "JH OW"},
    {"chen", "CH AH N"},
    {"peng", "P AH NG"},
    {"hong", "HH UH NG"},
    {"xiaoling", "SH AW L IH NG"},
    {"xiaoming", "SH AW M IH NG"},
    {"lingling", "L IH NG L IH NG"},
    {"daming", "D AA M IH NG"},
    {"sanmu", "S AA N M UW"},
    {"yangyang", "Y AA NG Y AA NG"},
    {"zhongshan", "JH UH NG SH AA N"},
    {"pinyin", "P IH N Y IH N"},
    {"jiaozi", "JH AW Z IY"},
    {"tao", "T AW"},
    {"jie", "JH IY EH"},
    {"wu", "W UW"},
};

const std::vector<std::string> kPhones = {
    "AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D", "DH", "EH", "ER", "EY",
    "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M", "N",  "NG", "OW", "OY",
    "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V", "W",  "Y",  "Z",  "ZH"};

// Splits at spaces and tabs, runs of them counting as one. The result is all or nothing: "K AE T"
// gives three phones, but "K AE1 T" gives none because "AE1" is not in kPhones.
Phones SplitPhones(std::string_view text) {
  Phones out;
  std::string cur;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  for (const std::string& p : out)
    if (!IsModelPhone(p)) return {};
  return out;
}

// IPA symbols (longest first where one is a prefix of another) and their phones.
const struct {
  const char* ipa;
  const char* phones;
} kIpa[] = {
    {"tʃ", "CH"},
    {"dʒ", "JH"},
    {"aɪə", "AY ER"},
    {"aɪ", "AY"},
    {"aʊ", "AW"},
    {"ɔɪ", "OY"},
    {"eɪ", "EY"},
    {"oʊ", "OW"},
    {"əʊ", "OW"},
    {"ɜː", "ER"},
    {"ɚ", "ER"},
    {"ɝ", "ER"},
    {"iə", "IY AH"},
    {"eə", "EH R"},
    {"ʊə", "UH R"},
    {"iː", "IY"},
    {"i", "IY"},
    {"ɪ", "IH"},
    {"ᵻ", "IH"},
    {"ɛ", "EH"},
    {"e", "EH"},
    {"æ", "AE"},
    {"a", "AA"},
    {"ɑː", "AA"},
    {"ɑ", "AA"},
    {"ɒ", "AA"},
    {"ɔː", "AO"},
    {"ɔ", "AO"},
    {"o", "OW"},
    {"ʌ", "AH"},
    {"ə", "AH"},
    {"ɐ", "AH"},
    {"ʊ", "UH"},
    {"uː", "UW"},
    {"u", "UW"},
    {"p", "P"},
    {"b", "B"},
    {"t", "T"},
    {"d", "D"},
    {"k", "K"},
    {"ɡ", "G"},
    {"g", "G"},
    {"f", "F"},
    {"v", "V"},
    {"θ", "TH"},
    {"ð", "DH"},
    {"s", "S"},
    {"z", "Z"},
    {"ʃ", "SH"},
    {"ʒ", "ZH"},
    {"h", "HH"},
    {"x", "HH"},
    {"m", "M"},
    {"n", "N"},
    {"ŋ", "NG"},
    {"l", "L"},
    {"ɫ", "L"},
    {"ɹ", "R"},
    {"r", "R"},
    {"w", "W"},
    {"j", "Y"},
    {"ɾ", "T"},
    // Marks that carry no phone of their own.
    {"ˈ", ""},
    {"ˌ", ""},
    {"ː", ""},
    {"ʔ", ""},
    {"_", ""},
    {" ", ""},
    {"\xcc\xa9", ""},
};

std::mutex& EspeakLock() {
  static std::mutex lock;
  return lock;
}

// Guarded by EspeakLock(): espeak-ng keeps its translator in globals.
bool espeak_ready = false;
// Set once and never cleared, so after a failed start every later word returns at once without
// another attempt.
bool espeak_failed = false;

Phones EspeakPhones(const std::string& word) {
  std::lock_guard<std::mutex> hold(EspeakLock());
  if (espeak_failed) return {};
  if (!espeak_ready) {
    // With the DONT_EXIT option, missing espeak-ng data comes back as an error here instead of
    // ending the process.
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) < 0 ||
        espeak_SetVoiceByName("en-us") != EE_OK) {
      espeak_failed = true;
      return {};
    }
    espeak_ready = true;
  }
  std::string ipa;
  const void* p = word.c_str();
  // Bounded by the text: each call consumes at least one clause.
  for (int guard = 0; p && guard < 64; ++guard) {
    // Moves p on to the text not yet read and sets it to null at the end, which stops the loop.
    // The returned buffer belongs to espeak-ng and is reused, so it is copied before the next
    // call.
    const char* part = espeak_TextToPhonemes(&p, espeakCHARS_UTF8, espeakPHONEMES_IPA);
    if (part) ipa += part;
  }
  return PhonesOfIpa(ipa);
}

}  // namespace

bool IsModelPhone(const std::string& phone) {
  for (const std::string& p : kPhones)
    if (p == phone) return true;
  return false;
}

const std::vector<std::string>& ModelPhones() { return kPhones; }

Phones PhonesOfIpa(const std::string& ipa) {
  Phones out;
  size_t i = 0;
  while (i < ipa.size()) {
    size_t best = 0;
    const char* phones = nullptr;
    // The whole table is searched for the longest match in bytes, so "tʃ" becomes CH and not T
    // followed by SH.
    for (const auto& m : kIpa) {
      const size_t n = std::strlen(m.ipa);
      if (n > best && ipa.compare(i, n, m.ipa) == 0) {
        best = n;
        phones = m.phones;
      }
    }
    // Marks mapped to "" still have a length and are stepped over; only a symbol absent from the
    // table gets here, and it discards the whole word rather than leaving a gap in it.
    if (!best) return {};
    for (const std::string& p : SplitPhones(phones)) out.push_back(p);
    i += best;
  }
  return out;
}

std::vector<Phones> PronunciationsOf(const std::vector<std::vector<std::string>>& readings,
                                     const std::map<std::string, std::vector<Phones>>& prons,
                                     size_t most) {
  // Each reading's pronunciations, its words' multiplied out (at most `most` of them).
  std::vector<std::vector<Phones>> each;
  for (const std::vector<std::string>& reading : readings) {
    // One empty pronunciation seeds the product; starting from an empty list, no word could ever
    // extend it.
    std::vector<Phones> partial = {Phones()};
    for (const std::string& w : reading) {
      auto it = prons.find(w);
      if (it == prons.end()) {
        partial.clear();
        break;
      }
      std::vector<Phones> next;
      for (const Phones& head : partial)
        for (const Phones& tail : it->second) {
          // Ends only the inner loop, but every later head stops here at once too. Since the last
          // word varies fastest, entry 0 always joins the first pronunciation of each word.
          if (next.size() >= most) break;
          Phones p = head;
          p.insert(p.end(), tail.begin(), tail.end());
          next.push_back(p);
        }
      partial.swap(next);
    }
    // The second test drops a reading without words, which would otherwise leave the empty seed as
    // a pronunciation.
    if (!partial.empty() && !partial[0].empty()) each.push_back(partial);
  }
  std::vector<Phones> out;
  // Takes entry 0 of every reading, then entry 1, and so on. With readings {a1, a2, a3} and {b1}
  // and `most` 3 the result is a1, b1, a2. Duplicates use up no place.
  for (size_t rank = 0; out.size() < most; ++rank) {
    bool any = false;
    for (const std::vector<Phones>& r : each) {
      if (rank >= r.size()) continue;
      any = true;
      if (out.size() < most && std::find(out.begin(), out.end(), r[rank]) == out.end())
        out.push_back(r[rank]);
    }
    if (!any) break;
  }
  return out;
}

SpeechLexicon::SpeechLexicon(const std::string& dictionary_path) {
  platform::UniqueFd fd(open(dictionary_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return;
  struct stat st;
  // An empty file cannot be mapped, and files of 64 MiB or more are refused. In either case data_
  // stays null, which Lookup and the destructor both check.
  if (fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      st.st_size < (64 << 20)) {
    void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (m != MAP_FAILED) {
      data_ = static_cast<const char*>(m);
      size_ = static_cast<size_t>(st.st_size);
    }
  }
}

SpeechLexicon::~SpeechLexicon() {
  if (data_) munmap(const_cast<char*>(data_), size_);
}

std::map<std::string, std::vector<Phones>> SpeechLexicon::Lookup(
    const std::set<std::string>& words) const {
  std::map<std::string, std::vector<Phones>> out;
  // Returns before touching `out` when there are no phones, so a word has an entry only if it has
  // a pronunciation; the espeak-ng fallback below relies on that. Names are added before
  // dictionary lines and therefore come first in a word's list.
  auto add = [&out](const std::string& word, Phones phones) {
    if (phones.empty()) return;
    std::vector<Phones>& list = out[word];
    for (const Phones& p : list)
      if (p == phones) return;
    list.push_back(std::move(phones));
  };
  for (const auto& name : kTextbookNames)
    if (words.count(name.word)) add(name.word, SplitPhones(name.phones));

  // One pass over the dictionary, keeping only the lines of the words asked for; a line is
  // "word phones" or "word(2) phones", possibly with a "#" comment after the phones.
  std::unordered_set<std::string_view> wanted(words.begin(), words.end());
  const char* p = data_;
  const char* end = data_ + size_;
  while (p && p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    // The last line may lack a newline.
    if (!eol) eol = end;
    const char* key_end = p;
    while (key_end < eol && *key_end != ' ' && *key_end != '(' && *key_end != '\t') ++key_end;
    std::string_view key(p, static_cast<size_t>(key_end - p));
    if (!key.empty() && wanted.count(key)) {
      const char* ph = key_end;
      // Steps over a variant number, so "read(2) R EH D" is added under "read" as a further
      // pronunciation.
      if (ph < eol && *ph == '(') {
        while (ph < eol && *ph != ')') ++ph;
        if (ph < eol) ++ph;
      }
      std::string_view rest(ph, static_cast<size_t>(eol - ph));
      // Left in, the comment's words would fail the phone check and cost the line its
      // pronunciation.
      const size_t hash = rest.find('#');
      if (hash != std::string_view::npos) rest = rest.substr(0, hash);
      add(std::string(key), SplitPhones(rest));
    }
    p = eol + 1;
  }
  for (const std::string& w : words)
    if (!out.count(w)) add(w, EspeakPhones(w));
  return out;
}

}  // namespace zavenko
