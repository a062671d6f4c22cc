// The frames of the phonics card, game and sentence units (phonics_controllers.h): each
// hands its script the unit as one JSON text, "LIST_XMLDATA", set only when the unit's
// "list.xml" could be read. Texts stay UTF-8 as the file holds them.
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/phonics/phonics_controllers.h"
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

// The unit's data as JSON text, written as the unit is read: a unit of hundreds of items is
// large, and its page is asked for whole.
class DataWriter {
 public:
  DataWriter(std::string* out, const Unit& unit) : out_(out), files_(unit.type, unit.id) {}
  void Open() {
    Separate();
    out_->push_back('{');
    first_ = true;
  }
  void Close() {
    out_->push_back('}');
    first_ = false;
  }
  void OpenList(const char* key) {
    Key(key);
    out_->push_back('[');
    first_ = true;
  }
  void CloseList() {
    out_->push_back(']');
    first_ = false;
  }
  void Text(const char* key, std::string_view text) {
    Key(key);
    page_kit::AppendScriptJsonString(text.data(), text.size(), out_);
  }
  void Number(const char* key, int32_t value) {
    Key(key);
    page_kit::AppendScriptJsonInt(value, out_);
  }
  // A string written in parts: OpenText, then TextPart, Picture or Sound, then CloseText.
  void OpenText(const char* key) {
    Key(key);
    out_->push_back('"');
  }
  void CloseText() { out_->push_back('"'); }
  void TextPart(std::string_view text) {
    page_kit::AppendScriptJsonStringPart(text.data(), text.size(), out_);
  }
  void Picture(std::string_view picture) { files_.Picture(picture, out_); }
  void Sound(std::string_view sound) { files_.Sound(sound, out_); }

 private:
  void Separate() {
    if (!first_) out_->push_back(',');
    first_ = false;
  }
  void Key(const char* key) {
    Separate();
    out_->push_back('"');
    out_->append(key);
    out_->append("\":");
  }

  std::string* out_;
  bool first_ = true;
  phonics::UnitFileWriter files_;
};

void CardFields(const pugi::xml_node& item, DataWriter& w) {
  w.Number("sid", page_kit::ReadDecimal(std::string(ChildChars(item, "sid"))));
  w.Text("content", ChildChars(item, "content"));
  w.OpenText("image");
  w.Picture(ChildChars(item, "image"));
  w.CloseText();
  w.OpenText("playUrl");
  w.Sound(ChildChars(item, "playUrl"));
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
    if (k) w.TextPart(" ");
    w.TextPart(s.choices[s.order[k]]);
  }
  w.CloseText();
}

// The choices in a drawn order, each still with its own sound; false for an item whose
// choices and sounds do not pair up, which the game leaves out.
bool GameItem(const pugi::xml_node& item, std::mt19937_64& generator, Scratch& s,
              DataWriter& w) {
  phonics::SplitWords(ChildChars(item, "choices"), &s.choices);
  phonics::SplitWords(ChildChars(item, "choiceWavs"), &s.sounds);
  if (s.choices.size() != s.sounds.size()) return false;
  s.order = phonics::ShuffledOrder(s.choices.size(), generator);
  w.Open();
  CardFields(item, w);
  ShuffledChoices(s, w);
  // Joined as they stand: a sound that may not be played keeps its place as an empty part.
  w.OpenText("choiceAudios");
  for (size_t k = 0; k < s.order.size(); ++k) {
    if (k) w.TextPart(" ");
    w.Sound(s.sounds[s.order[k]]);
  }
  w.CloseText();
  w.Close();
  return true;
}

void SentenceItem(const pugi::xml_node& item, std::mt19937_64& generator, Scratch& s,
                  DataWriter& w) {
  phonics::SplitWords(ChildChars(item, "choices"), &s.choices);
  s.order = phonics::ShuffledOrder(s.choices.size(), generator);
  w.Open();
  w.Number("sid", page_kit::ReadDecimal(std::string(ChildChars(item, "sid"))));
  w.Text("content", ChildChars(item, "content"));
  ShuffledChoices(s, w);
  w.OpenText("playUrl");
  w.Sound(ChildChars(item, "playUrl"));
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
  data.reserve(1 << 16);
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
  for (const pugi::xml_node& item : root.child("items").children("item")) {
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
