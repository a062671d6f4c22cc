// The frames of the phonics card, game and sentence units (phonics_controllers.h): each
// hands its script the unit as one JSON text, "LIST_XMLDATA", set only when the unit's
// "list.xml" could be read. Texts stay UTF-8 as the file holds them.
#include <map>
#include <random>
#include <string>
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

// The unit's data as JSON text, written as the unit is read: a unit of hundreds of items is
// large, and its page is asked for whole.
class DataWriter {
 public:
  explicit DataWriter(std::string* out) : out_(out) {}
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
  void Text(const char* key, const std::string& text) {
    Key(key);
    page_kit::AppendScriptJsonString(text, out_);
  }
  void Number(const char* key, int32_t value) {
    Key(key);
    out_->append(std::to_string(value));
  }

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
};

void CardFields(const Unit& unit, const pugi::xml_node& item, DataWriter& w) {
  w.Number("sid", page_kit::ReadDecimal(phonics::ChildText(item, "sid")));
  w.Text("content", phonics::ChildText(item, "content"));
  w.Text("image", phonics::PictureAddress(unit.type, unit.id, phonics::ChildText(item, "image")));
  w.Text("playUrl", phonics::SoundAddress(unit.type, unit.id, phonics::ChildText(item, "playUrl")));
}

// The choices in a drawn order, each still with its own sound; false for an item whose
// choices and sounds do not pair up, which the game leaves out.
bool GameItem(const Unit& unit, const pugi::xml_node& item, std::mt19937_64& generator,
              DataWriter& w) {
  const std::vector<std::string> choices = phonics::SplitWords(phonics::ChildText(item, "choices"));
  const std::vector<std::string> sounds =
      phonics::SplitWords(phonics::ChildText(item, "choiceWavs"));
  if (choices.size() != sounds.size()) return false;
  std::string shown, audios;
  bool first = true;
  for (size_t p : phonics::ShuffledOrder(choices.size(), generator)) {
    // Joined as they stand: a sound that may not be played keeps its place as an empty part.
    if (!first) {
      shown += ' ';
      audios += ' ';
    }
    first = false;
    shown += choices[p];
    audios += phonics::SoundAddress(unit.type, unit.id, sounds[p]);
  }
  w.Open();
  CardFields(unit, item, w);
  w.Text("choices", shown);
  w.Text("choiceAudios", audios);
  w.Close();
  return true;
}

void SentenceItem(const Unit& unit, const pugi::xml_node& item, std::mt19937_64& generator,
                  DataWriter& w) {
  const std::vector<std::string> words = phonics::SplitWords(phonics::ChildText(item, "choices"));
  std::vector<std::string> shown;
  for (size_t p : phonics::ShuffledOrder(words.size(), generator)) shown.push_back(words[p]);
  w.Open();
  w.Number("sid", page_kit::ReadDecimal(phonics::ChildText(item, "sid")));
  w.Text("content", phonics::ChildText(item, "content"));
  w.Text("choices", phonics::JoinWords(shown));
  w.Text("playUrl", phonics::SoundAddress(unit.type, unit.id, phonics::ChildText(item, "playUrl")));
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
  DataWriter w(&data);
  w.Open();
  w.Number("partId", unit.id);
  w.Text("partName", phonics::ChildText(root, "unitName"));
  w.Text("grade", "*");
  w.Number("unitType", unit.type);
  if (form == Form::kCard)
    w.Number("layoutType", 0);
  else
    w.Text("content", "");
  // One generator for the whole render: items of equal size draw orders of their own.
  std::mt19937_64 generator = form == Form::kCard ? std::mt19937_64() : phonics::RenderGenerator();
  w.OpenList("items");
  for (const pugi::xml_node& item : root.child("items").children("item")) {
    if (form == Form::kCard) {
      w.Open();
      CardFields(unit, item, w);
      w.Close();
    } else if (form == Form::kSentence) {
      SentenceItem(unit, item, generator, w);
    } else {
      GameItem(unit, item, generator, w);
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
