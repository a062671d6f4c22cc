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

// The unit a frame is asked for.
struct UnitRef {
  int32_t id = 0;
  int32_t type = 0;
  std::shared_ptr<const phonics::Unit> read;
};

enum class Form { kCard, kGame, kSentence };

// The unit's data as JSON text, written as the unit is read: a unit of hundreds of items is
// large, and its page is asked for whole.
class DataWriter {
 public:
  DataWriter(std::string* out, const UnitRef& unit) : sink_(out), folder_(unit.type, unit.id) {}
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
  // A text of the unit, escaped when it was read.
  template <size_t N>
  void UnitText(const char (&key)[N], std::string_view json) {
    OpenText(key);
    sink_.Raw(json);
    CloseText();
  }
  template <size_t N>
  void Number(const char (&key)[N], int32_t value) {
    Key(key);
    sink_.Int(value);
  }
  // A string written in parts: OpenText, then UnitTextPart, Space or File, then CloseText.
  template <size_t N>
  void OpenText(const char (&key)[N]) {
    Key(key);
    sink_.Char('"');
  }
  void CloseText() { sink_.Char('"'); }
  void UnitTextPart(std::string_view json) { sink_.Raw(json); }
  void Space() { sink_.Char(' '); }
  void File(const phonics::UnitFile& file) { folder_.Write(file, sink_); }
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
  const phonics::UnitFolder folder_;
};

void CardFields(const phonics::UnitItem& item, DataWriter& w) {
  w.Number("sid", item.sid);
  w.UnitText("content", item.content);
  w.OpenText("image");
  w.File(item.image);
  w.CloseText();
  w.OpenText("playUrl");
  w.File(item.sound);
  w.CloseText();
}

// "choices": the item's words in the drawn `order`, joined with single spaces.
void ShuffledChoices(const phonics::UnitItem& item, const std::vector<size_t>& order,
                     DataWriter& w) {
  w.OpenText("choices");
  for (size_t k = 0; k < order.size(); ++k) {
    if (k) w.Space();
    w.UnitTextPart(item.choices[order[k]]);
  }
  w.CloseText();
}

// The choices in a drawn order, each still with its own sound; false for an item whose
// choices and sounds do not pair up, which the game leaves out.
// `order` keeps its room from item to item.
bool GameItem(const phonics::UnitItem& item, std::mt19937_64& generator,
              std::vector<size_t>& order, DataWriter& w) {
  if (item.choices.size() != item.choice_sounds.size()) return false;
  phonics::ShuffledOrder(item.choices.size(), generator, &order);
  w.Open();
  CardFields(item, w);
  ShuffledChoices(item, order, w);
  // Joined as they stand: a sound that may not be played keeps its place as an empty part.
  w.OpenText("choiceAudios");
  for (size_t k = 0; k < order.size(); ++k) {
    if (k) w.Space();
    w.File(item.choice_sounds[order[k]]);
  }
  w.CloseText();
  w.Close();
  return true;
}

void SentenceItem(const phonics::UnitItem& item, std::mt19937_64& generator,
                  std::vector<size_t>& order, DataWriter& w) {
  phonics::ShuffledOrder(item.choices.size(), generator, &order);
  w.Open();
  w.Number("sid", item.sid);
  w.UnitText("content", item.content);
  ShuffledChoices(item, order, w);
  w.OpenText("playUrl");
  w.File(item.sound);
  w.CloseText();
  w.Close();
}

std::string RenderFrame(const std::string& template_path, const std::string& query, Form form) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  UnitRef unit;
  unit.id = page_kit::ReadDecimal(params["unitId"]);
  unit.type = page_kit::ReadDecimal(params["unitType"]);
  tmpl::Template page(template_path);
  ZavRunner* runner = ZavRunner::Get();
  if (runner) unit.read = phonics::LoadUnit(runner->GetAppDir(), unit.type, unit.id);
  if (!unit.read) return page.process();

  std::string data;
  // Room for a unit of some hundreds of items at once.
  data.reserve(1 << 17);
  DataWriter w(&data, unit);
  w.Open();
  w.Number("partId", unit.id);
  w.UnitText("partName", unit.read->name);
  w.Text("grade", "*");
  w.Number("unitType", unit.type);
  if (form == Form::kCard)
    w.Number("layoutType", 0);
  else
    w.Text("content", "");
  // One generator for the whole render: items of equal size draw orders of their own.
  std::mt19937_64 generator = form == Form::kCard ? std::mt19937_64() : phonics::RenderGenerator();
  std::vector<size_t> order;
  w.OpenList("items");
  for (const phonics::UnitItem& item : unit.read->items) {
    if (form == Form::kCard) {
      w.Open();
      CardFields(item, w);
      w.Close();
    } else if (form == Form::kSentence) {
      SentenceItem(item, generator, order, w);
    } else {
      GameItem(item, generator, order, w);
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
