// The phonics unit pages' shared steps (phonics_unit.h).
#include "zavenko/pages/phonics/phonics_unit.h"

#include <sys/stat.h>

#include <atomic>
#include <utility>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/util/content_keyed_cache.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace phonics {
namespace {

// Turns a unit's XML file into a parsed Unit that renders can share, and supplies the address,
// word and shuffle helpers around it. LoadUnit reads the file's bytes on each call and asks the
// cache for the unit parsed from them. A new parse goes through ReadItem, which passes an item's
// texts to JsonBody, PictureFile, SoundFile and SplitWords. The views it gathers point into the
// unit's own document or its escaped texts, so they must not outlive the Unit. The two atomics
// here hold the test seed for RenderGenerator.
std::atomic<bool> g_seed_pinned{false};
std::atomic<uint64_t> g_pinned_seed{0};

// Every byte but the unreserved ones as "%XX": a name's "#", "?", "%" or blank can then
// only be part of the name.
std::string PercentEncoded(const std::string& part) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : part) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The byte is unsigned, so both indexes stay within 0 to 15; a blank, 32, gives 2 and 0,
      // hence "%20".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// `text` as part of a JSON string: the text itself when it needs no escape, else its escaped
// copy kept in `escaped`.
std::string_view JsonBody(std::string_view text, std::deque<std::string>* escaped) {
  if (page_kit::IsScriptJsonPlain(text.data(), text.size())) return text;
  // A deque does not move its elements when it grows at the end, so views handed out earlier stay
  // valid. In a vector, short strings held inside the string object would move away from their
  // views.
  std::string& copy = escaped->emplace_back();
  page_kit::AppendScriptJsonStringPart(text.data(), text.size(), &copy);
  return copy;
}

// An item's texts found in one walk over its children rather than a search per field.
UnitItem ReadItem(const pugi::xml_node& item, std::deque<std::string>* escaped) {
  std::string_view sid = "", content = "", image = "", play_url = "", choices = "",
                   choice_wavs = "";
  unsigned seen = 0;
  for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
    const std::string_view name = child.name();
    std::string_view* field = nullptr;
    unsigned bit = 0;
    // The length picks the few names worth comparing, so a child of another length costs no string
    // comparison.
    switch (name.size()) {
      case 3:
        if (name == "sid") field = &sid, bit = 1;
        break;
      case 5:
        if (name == "image") field = &image, bit = 2;
        break;
      case 7:
        if (name == "content")
          field = &content, bit = 4;
        else if (name == "choices")
          field = &choices, bit = 8;
        else if (name == "playUrl")
          field = &play_url, bit = 16;
        break;
      case 10:
        if (name == "choiceWavs") field = &choice_wavs, bit = 32;
        break;
      default:
        break;
    }
    // The first child of a name wins, even when it is empty: a second "image" finds bit 2 set and
    // is passed over.
    if (field && !(seen & bit)) {
      seen |= bit;
      // The first text or CDATA child's value, as text().get() reads it.
      *field = child.child_value();
    }
  }
  UnitItem read;
  read.sid = page_kit::ReadDecimal(std::string(sid));
  read.content = JsonBody(content, escaped);
  read.image = PictureFile(image, escaped);
  read.sound = SoundFile(play_url, escaped);
  std::vector<std::string_view> words;
  SplitWords(choices, &words);
  read.choices.reserve(words.size());
  for (std::string_view word : words) read.choices.push_back(JsonBody(word, escaped));
  // Refilling `words` does not harm `read.choices`, whose views point at the texts and not into
  // this vector.
  SplitWords(choice_wavs, &words);
  read.choice_sounds.reserve(words.size());
  // A refused sound is still added, as a file that is nowhere, so the positions keep matching
  // those of the choices.
  for (std::string_view sound : words) read.choice_sounds.push_back(SoundFile(sound, escaped));
  return read;
}

}  // namespace

std::shared_ptr<const Unit> LoadUnit(const std::string& app_dir, int32_t unit_type,
                                     int32_t unit_id) {
  // One look at the file, which stands inside "unit_zip_dl" and so is missing with it: a
  // folder or a file too big to read is no unit.
  const std::string path = page_kit::UnitListPath(app_dir, unit_type, unit_id);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > kMaxUnitListBytes)
    return nullptr;
  std::string text;
  // The size is checked again because the file can grow between the stat and the read.
  if (!ReadFileToString(path, text) || text.size() > kMaxUnitListBytes) return nullptr;
  static ContentKeyedCache<std::shared_ptr<const Unit>> kept(16, 1u << 20);
  return kept.Get(path, text, [](const std::string& bytes) {
    auto unit = std::make_shared<Unit>();
    // pugixml parses a copy of its own here, so the unit's views do not depend on `bytes`, which
    // may go away after the call.
    if (!unit->doc.load_buffer(bytes.data(), bytes.size())) return std::shared_ptr<const Unit>();
    // A missing element comes back as a null node, so a well-formed file without "xml" gives a
    // unit with no name and no items, not a null pointer.
    const pugi::xml_node root = unit->doc.child("xml");
    unit->name = JsonBody(root.child("unitName").text().get(), &unit->escaped);
    for (const pugi::xml_node& item : root.child("items").children("item"))
      unit->items.push_back(ReadItem(item, &unit->escaped));
    return std::shared_ptr<const Unit>(std::move(unit));
  });
}

std::string ChildText(const pugi::xml_node& node, const char* name) {
  return node.child(name).text().get();
}

UnitFile PictureFile(std::string_view picture, std::deque<std::string>* escaped) {
  UnitFile file;
  const size_t dot = picture.rfind('.');
  // Something must follow the dot: "a.png" has its dot at 1 and 2 < 5, so it is a folder file,
  // while in "a." 2 < 2 fails and the name stays as it stands.
  if (dot != std::string_view::npos && dot + 1 < picture.size()) {
    if (!IsSafeRelativePath(picture)) return file;
    file.place = UnitFile::Place::kInFolder;
  } else if (picture.empty() || IsSafeRelativePath(picture)) {
    file.place = UnitFile::Place::kAsItStands;
  } else {
    return file;
  }
  file.json = JsonBody(picture, escaped);
  return file;
}

UnitFile SoundFile(std::string_view sound, std::deque<std::string>* escaped) {
  static constexpr std::string_view kWav = ".wav";
  UnitFile file;
  // Without a dot rfind gives npos and the whole name is the stem, so "a.mp3" and "a" both end as
  // "a.wav".
  const std::string_view stem = sound.substr(0, sound.rfind('.'));
  if (!IsSafeRelativePath(std::string(stem).append(kWav))) return file;
  file.place = UnitFile::Place::kInFolder;
  // Escaped apart from its ".wav": no escape reaches across a ".".
  file.json = JsonBody(stem, escaped);
  file.wav = true;
  return file;
}

UnitFolder::UnitFolder(int32_t unit_type, int32_t unit_id) {
  std::string quoted;
  page_kit::AppendScriptJsonString(page_kit::UnitFolderAddress(unit_type, unit_id), &quoted);
  // Drops the quotes around the JSON string, since Write puts the folder inside a string that is
  // already open.
  folder_ = quoted.substr(1, quoted.size() - 2);
}

std::string VideoAddress(int32_t unit_type, int32_t unit_id, const std::string& file) {
  if (!IsSafeRelativePath(file)) return "";
  std::string address = page_kit::UnitFolderAbsoluteAddress(unit_type, unit_id);
  size_t start = 0;
  for (;;) {
    const size_t slash = file.find('/', start);
    // Encoding goes part by part because PercentEncoded would turn "/" into "%2F"; "a b/c.mp4"
    // becomes "a%20b/c.mp4". For the last part the count is too large and substr stops at the end
    // of the name.
    address += PercentEncoded(file.substr(start, slash - start));
    if (slash == std::string::npos) break;
    address += '/';
    start = slash + 1;
  }
  return address;
}

void SplitWords(std::string_view text, std::vector<std::string_view>* parts) {
  parts->clear();
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    // Only the blank separates, so a tab stays within its word; "a  b " gives "a" and "b".
    if (*at == ' ') {
      ++at;
      continue;
    }
    const char* const start = at;
    while (at < end && *at != ' ') ++at;
    parts->emplace_back(start, static_cast<size_t>(at - start));
  }
}

std::mt19937_64 RenderGenerator() {
  // Each render starts anew from the pinned seed, so the same unit repeats its orders.
  if (g_seed_pinned.load()) return std::mt19937_64(g_pinned_seed.load());
  std::random_device entropy;
  std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
  return std::mt19937_64(seed);
}

void SetShuffleSeedForTesting(std::optional<uint64_t> seed) {
  // The seed is stored before the flag, so a render that sees the flag newly set does not read the
  // earlier seed.
  g_pinned_seed.store(seed.value_or(0));
  g_seed_pinned.store(seed.has_value());
}

std::vector<size_t> ShuffledOrder(size_t n, std::mt19937_64& generator) {
  std::vector<size_t> order;
  ShuffledOrder(n, generator, &order);
  return order;
}

void ShuffledOrder(size_t n, std::mt19937_64& generator, std::vector<size_t>* order) {
  order->resize(n);
  size_t* const at = order->data();
  // The positions are written afresh because `order` still holds the previous item's shuffle.
  for (size_t k = 0; k < n; ++k) at[k] = k;
  // Fisher-Yates from the back, each draw unbiased over its range.
  for (size_t k = n; k > 1; --k) {
    // The range includes k - 1, so an element may stay where it is. For n = 3 the draws are from
    // 0..2 and then 0..1; for n of 0 or 1 nothing is drawn.
    std::uniform_int_distribution<size_t> pick(0, k - 1);
    std::swap(at[k - 1], at[pick(generator)]);
  }
}

void SetUnitData(tmpl::Template& page, std::string unit) { page["LIST_XMLDATA"] = std::move(unit); }

}  // namespace phonics
}  // namespace zavenko
