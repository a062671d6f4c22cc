// The frames of the phonics card, game and sentence units (phonics_controllers.h): each
// hands its script the unit as one JSON text, "LIST_XMLDATA", set only when the unit's
// "list.xml" could be read. Texts stay UTF-8 as the file holds them.
#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/phonics/phonics_controllers.h"
#include "zavenko/pages/phonics/phonics_json_sink.h"
#include "zavenko/pages/phonics/phonics_unit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PhonicsCardIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(PhonicsGameIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(PhonicsSentenceIfmController);

struct Unit {
  int32_t id = 0;
  int32_t type = 0;
  std::shared_ptr<const pugi::xml_document> doc;
};

enum class Form { kCard, kGame, kSentence };

// The text of the first child element `name` of `node`, as the document holds it.
std::string_view ChildChars(const pugi::xml_node& node, const char* name) {
  return node.child(name).text().get();
}

// An item's texts, each that of its first child of that name ("" when it has none), found in
// one walk over its children rather than a search per field.
struct ItemTexts {
  std::string_view sid = "", content = "", image = "", play_url = "", choices = "",
                   choice_wavs = "";
};

ItemTexts ReadItem(const pugi::xml_node& item) {
  ItemTexts texts;
  unsigned seen = 0;
  for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
    const std::string_view name = child.name();
    std::string_view* field = nullptr;
    unsigned bit = 0;
    switch (name.size()) {
      case 3:
        if (name == "sid") field = &texts.sid, bit = 1;
        break;
      case 5:
        if (name == "image") field = &texts.image, bit = 2;
        break;
      case 7:
        if (name == "content")
          field = &texts.content, bit = 4;
        else if (name == "choices")
          field = &texts.choices, bit = 8;
        else if (name == "playUrl")
          field = &texts.play_url, bit = 16;
        break;
      case 10:
        if (name == "choiceWavs") field = &texts.choice_wavs, bit = 32;
        break;
      default:
        break;
    }
    if (field && !(seen & bit)) {
      seen |= bit;
      // The first text or CDATA child's value, as text().get() reads it.
      *field = child.child_value();
    }
  }
  return texts;
}

// The unit's data as JSON text, written as the unit is read: a unit of hundreds of items is
// large, and its page is asked for whole.
class DataWriter {
 public:
  DataWriter(std::string* out, const Unit& unit) : sink_(out), files_(unit.type, unit.id) {}
  void Open() {
    Separate();
    sink_.Char('{');
    first_ = true;
  }
  void Close() {
    sink_.Char('}');
    first_ = false;
  }
  template <size_t N>
  void OpenList(const char (&key)[N]) {
    Key(key);
    sink_.Char('[');
    first_ = true;
  }
  void CloseList() {
    sink_.Char(']');
    first_ = false;
  }
  template <size_t N>
  void Text(const char (&key)[N], std::string_view text) {
    OpenText(key);
    sink_.TextPart(text);
    CloseText();
  }
  template <size_t N>
  void Number(const char (&key)[N], int32_t value) {
    Key(key);
    sink_.Int(value);
  }
  // A string written in parts: OpenText, then TextPart, Picture or Sound, then CloseText.
  template <size_t N>
  void OpenText(const char (&key)[N]) {
    Key(key);
    sink_.Char('"');
  }
  void CloseText() { sink_.Char('"'); }
  void TextPart(std::string_view text) { sink_.TextPart(text); }
  void Space() { sink_.Char(' '); }
  void Picture(std::string_view picture) { files_.Picture(picture, sink_); }
  void Sound(std::string_view sound) { files_.Sound(sound, sink_); }
  // The text ends in the output string.
  void Finish() { sink_.Flush(); }

 private:
  void Separate() {
    if (!first_) sink_.Char(',');
    first_ = false;
  }
  // Keys are literals: their copies have a size known here.
  template <size_t N>
  void Key(const char (&key)[N]) {
    Separate();
    sink_.Char('"');
    sink_.Raw(std::string_view(key, N - 1));
    sink_.Raw("\":");
  }

  phonics::JsonSink sink_;
  bool first_ = true;
  phonics::UnitFileWriter files_;
};

void CardFields(const ItemTexts& item, DataWriter& w) {
  w.Number("sid", page_kit::ReadDecimal(std::string(item.sid)));
  w.Text("content", item.content);
  w.OpenText("image");
  w.Picture(item.image);
  w.CloseText();
  w.OpenText("playUrl");
  w.Sound(item.play_url);
  w.CloseText();
}

// Words and positions kept from item to item, so that a unit's items reuse them.
struct Scratch {
  std::vector<std::string_view> choices, sounds;
  std::vector<size_t> order;
};

// "choices": the item's words in the drawn order, joined with single spaces.
void ShuffledChoices(const Scratch& s, DataWriter& w) {
  w.OpenText("choices");
  for (size_t k = 0; k < s.order.size(); ++k) {
    if (k) w.Space();
    w.TextPart(s.choices[s.order[k]]);
  }
  w.CloseText();
}

// The choices in a drawn order, each still with its own sound; false for an item whose
// choices and sounds do not pair up, which the game leaves out.
bool GameItem(const ItemTexts& item, std::mt19937_64& generator, Scratch& s, DataWriter& w) {
  phonics::SplitWords(item.choices, &s.choices);
  phonics::SplitWords(item.choice_wavs, &s.sounds);
  if (s.choices.size() != s.sounds.size()) return false;
  phonics::ShuffledOrder(s.choices.size(), generator, &s.order);
  w.Open();
  CardFields(item, w);
  ShuffledChoices(s, w);
  // Joined as they stand: a sound that may not be played keeps its place as an empty part.
  w.OpenText("choiceAudios");
  for (size_t k = 0; k < s.order.size(); ++k) {
    if (k) w.Space();
    w.Sound(s.sounds[s.order[k]]);
  }
  w.CloseText();
  w.Close();
  return true;
}

void SentenceItem(const ItemTexts& item, std::mt19937_64& generator, Scratch& s,
                  DataWriter& w) {
  phonics::SplitWords(item.choices, &s.choices);
  phonics::ShuffledOrder(s.choices.size(), generator, &s.order);
  w.Open();
  w.Number("sid", page_kit::ReadDecimal(std::string(item.sid)));
  w.Text("content", item.content);
  ShuffledChoices(s, w);
  w.OpenText("playUrl");
  w.Sound(item.play_url);
  w.CloseText();
  w.Close();
}

std::string RenderFrame(const std::string& template_path, const std::string& query, Form form) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  Unit unit;
  unit.id = page_kit::ReadDecimal(params["unitId"]);
  unit.type = page_kit::ReadDecimal(params["unitType"]);
  tmpl::Template page(template_path);
  ZavRunner* runner = ZavRunner::Get();
  if (runner) unit.doc = phonics::LoadUnit(runner->GetAppDir(), unit.type, unit.id);
  if (!unit.doc) return page.process();

  const pugi::xml_node root = unit.doc->child("xml");
  std::string data;
  // Room for a unit of some hundreds of items at once.
  data.reserve(1 << 17);
  DataWriter w(&data, unit);
  w.Open();
  w.Number("partId", unit.id);
  w.Text("partName", ChildChars(root, "unitName"));
  w.Text("grade", "*");
  w.Number("unitType", unit.type);
  if (form == Form::kCard)
    w.Number("layoutType", 0);
  else
    w.Text("content", "");
  // One generator for the whole render: items of equal size draw orders of their own.
  std::mt19937_64 generator = form == Form::kCard ? std::mt19937_64() : phonics::RenderGenerator();
  Scratch scratch;
  w.OpenList("items");
  for (const pugi::xml_node& node : root.child("items").children("item")) {
    const ItemTexts item = ReadItem(node);
    if (form == Form::kCard) {
      w.Open();
      CardFields(item, w);
      w.Close();
    } else if (form == Form::kSentence) {
      SentenceItem(item, generator, scratch, w);
    } else {
      GameItem(item, generator, scratch, w);
    }
  }
  w.CloseList();
  w.Close();
  w.Finish();
  phonics::SetUnitData(page, std::move(data));
  page.process();
  return page.takeOutput();
}

}  // namespace

std::string PhonicsCardIfmController::render(const std::string& query) {
  return RenderFrame(templatePath, query, Form::kCard);
}

std::string PhonicsGameIfmController::render(const std::string& query) {
  return RenderFrame(templatePath, query, Form::kGame);
}

std::string PhonicsSentenceIfmController::render(const std::string& query) {
  return RenderFrame(templatePath, query, Form::kSentence);
}

}  // namespace zavenko
