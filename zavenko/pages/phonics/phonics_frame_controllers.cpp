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
// large, and its page is asked for whole. The JSON's punctuation and keys are written as
// literals around the unit's texts, which were escaped when the unit was read.
class DataWriter {
 public:
  DataWriter(std::string* out, const UnitRef& unit) : sink_(out), folder_(unit.type, unit.id) {}
  // Punctuation and keys; literals, so that each copy's size is known here.
  template <size_t N>
  void Put(const char (&json)[N]) {
    sink_.Raw(std::string_view(json, N - 1));
  }
  void Char(char c) { sink_.Char(c); }
  void Int(int32_t value) { sink_.Int(value); }
  // A text of the unit, escaped when it was read.
  void UnitText(std::string_view json) { sink_.Raw(json); }
  void File(const phonics::UnitFile& file) { folder_.Write(file, sink_); }
  // The text ends in the output string.
  void Finish() { sink_.Flush(); }

 private:
  phonics::JsonSink sink_;
  const phonics::UnitFolder folder_;
};

// `{"sid":…,"content":"…"`, with which every form's item opens.
void ItemHead(const phonics::UnitItem& item, DataWriter& w) {
  w.Put("{\"sid\":");
  w.Int(item.sid);
  w.Put(",\"content\":\"");
  w.UnitText(item.content);
  w.Char('"');
}

// `,"image":"…","playUrl":"…"`
void ItemPictureAndSound(const phonics::UnitItem& item, DataWriter& w) {
  w.Put(",\"image\":\"");
  w.File(item.image);
  w.Put("\",\"playUrl\":\"");
  w.File(item.sound);
  w.Char('"');
}

// `,"choices":"…"`: the item's words in the drawn `order`, joined with single spaces.
void ShuffledChoices(const phonics::UnitItem& item, const std::vector<size_t>& order,
                     DataWriter& w) {
  w.Put(",\"choices\":\"");
  for (size_t k = 0; k < order.size(); ++k) {
    if (k) w.Char(' ');
    w.UnitText(item.choices[order[k]]);
  }
  w.Char('"');
}

void CardItem(const phonics::UnitItem& item, DataWriter& w) {
  ItemHead(item, w);
  ItemPictureAndSound(item, w);
  w.Char('}');
}

// The choices in a drawn order, each still with its own sound (as many of each). `order`
// keeps its room from item to item.
void GameItem(const phonics::UnitItem& item, std::mt19937_64& generator,
              std::vector<size_t>& order, DataWriter& w) {
  phonics::ShuffledOrder(item.choices.size(), generator, &order);
  ItemHead(item, w);
  ItemPictureAndSound(item, w);
  ShuffledChoices(item, order, w);
  // Joined as they stand: a sound that may not be played keeps its place as an empty part.
  w.Put(",\"choiceAudios\":\"");
  for (size_t k = 0; k < order.size(); ++k) {
    if (k) w.Char(' ');
    w.File(item.choice_sounds[order[k]]);
  }
  w.Put("\"}");
}

void SentenceItem(const phonics::UnitItem& item, std::mt19937_64& generator,
                  std::vector<size_t>& order, DataWriter& w) {
  phonics::ShuffledOrder(item.choices.size(), generator, &order);
  ItemHead(item, w);
  ShuffledChoices(item, order, w);
  w.Put(",\"playUrl\":\"");
  w.File(item.sound);
  w.Put("\"}");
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
  w.Put("{\"partId\":");
  w.Int(unit.id);
  w.Put(",\"partName\":\"");
  w.UnitText(unit.read->name);
  w.Put("\",\"grade\":\"*\",\"unitType\":");
  w.Int(unit.type);
  if (form == Form::kCard)
    w.Put(",\"layoutType\":0");
  else
    w.Put(",\"content\":\"\"");
  // One generator for the whole render: items of equal size draw orders of their own.
  std::mt19937_64 generator = form == Form::kCard ? std::mt19937_64() : phonics::RenderGenerator();
  std::vector<size_t> order;
  w.Put(",\"items\":[");
  bool first = true;
  for (const phonics::UnitItem& item : unit.read->items) {
    // The game leaves out an item whose choices and sounds do not pair up.
    if (form == Form::kGame && item.choices.size() != item.choice_sounds.size()) continue;
    if (!first) w.Char(',');
    first = false;
    if (form == Form::kCard)
      CardItem(item, w);
    else if (form == Form::kSentence)
      SentenceItem(item, generator, order, w);
    else
      GameItem(item, generator, order, w);
  }
  w.Put("]}");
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
