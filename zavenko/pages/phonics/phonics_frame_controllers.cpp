// The frames of the phonics card, game and sentence units (phonics_controllers.h): each
// hands its script the unit as one JSON text, "LIST_XMLDATA", set only when the unit's
// "list.xml" could be read. Texts stay UTF-8 as the file holds them.
#include <rapidjson/document.h>

#include <map>
#include <string>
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

using Allocator = rapidjson::Document::AllocatorType;

struct Unit {
  int32_t id = 0;
  int32_t type = 0;
  pugi::xml_document doc;
};

enum class Form { kCard, kGame, kSentence };

rapidjson::Value Text(const std::string& text, Allocator& a) {
  return page_kit::JsonString(text, a);
}

rapidjson::Value CardItem(const Unit& unit, const pugi::xml_node& item, Allocator& a) {
  rapidjson::Value out(rapidjson::kObjectType);
  out.AddMember("sid", page_kit::ReadDecimal(phonics::ChildText(item, "sid")), a);
  out.AddMember("content", Text(phonics::ChildText(item, "content"), a), a);
  out.AddMember(
      "image",
      Text(phonics::PictureAddress(unit.type, unit.id, phonics::ChildText(item, "image")), a), a);
  out.AddMember(
      "playUrl",
      Text(phonics::SoundAddress(unit.type, unit.id, phonics::ChildText(item, "playUrl")), a), a);
  return out;
}

// The choices in a drawn order, each still with its own sound; false for an item whose
// choices and sounds do not pair up, which the game leaves out.
bool GameItem(const Unit& unit, const pugi::xml_node& item, std::mt19937_64& generator,
              Allocator& a, rapidjson::Value* out) {
  const std::vector<std::string> choices = phonics::SplitWords(phonics::ChildText(item, "choices"));
  const std::vector<std::string> sounds =
      phonics::SplitWords(phonics::ChildText(item, "choiceWavs"));
  if (choices.size() != sounds.size()) return false;
  std::vector<std::string> shown, audios;
  for (size_t p : phonics::ShuffledOrder(choices.size(), generator)) {
    shown.push_back(choices[p]);
    audios.push_back(phonics::SoundAddress(unit.type, unit.id, sounds[p]));
  }
  *out = CardItem(unit, item, a);
  out->AddMember("choices", Text(phonics::JoinWords(shown), a), a);
  // Joined as they stand: a sound that may not be played keeps its place as an empty part.
  std::string joined;
  for (size_t k = 0; k < audios.size(); ++k) joined += (k ? " " : "") + audios[k];
  out->AddMember("choiceAudios", Text(joined, a), a);
  return true;
}

rapidjson::Value SentenceItem(const Unit& unit, const pugi::xml_node& item,
                              std::mt19937_64& generator, Allocator& a) {
  const std::vector<std::string> words = phonics::SplitWords(phonics::ChildText(item, "choices"));
  std::vector<std::string> shown;
  for (size_t p : phonics::ShuffledOrder(words.size(), generator)) shown.push_back(words[p]);
  rapidjson::Value out(rapidjson::kObjectType);
  out.AddMember("sid", page_kit::ReadDecimal(phonics::ChildText(item, "sid")), a);
  out.AddMember("content", Text(phonics::ChildText(item, "content"), a), a);
  out.AddMember("choices", Text(phonics::JoinWords(shown), a), a);
  out.AddMember(
      "playUrl",
      Text(phonics::SoundAddress(unit.type, unit.id, phonics::ChildText(item, "playUrl")), a), a);
  return out;
}

std::string RenderFrame(const std::string& template_path, const std::string& query, Form form) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  Unit unit;
  unit.id = page_kit::ReadDecimal(params["unitId"]);
  unit.type = page_kit::ReadDecimal(params["unitType"]);
  tmpl::Template page(template_path);
  ZavRunner* runner = ZavRunner::Get();
  if (!runner || !phonics::LoadUnit(runner->GetAppDir(), unit.type, unit.id, &unit.doc))
    return page.process();

  const pugi::xml_node root = unit.doc.child("xml");
  rapidjson::Document json(rapidjson::kObjectType);
  Allocator& a = json.GetAllocator();
  json.AddMember("partId", unit.id, a);
  json.AddMember("partName", Text(phonics::ChildText(root, "unitName"), a), a);
  json.AddMember("grade", "*", a);
  json.AddMember("unitType", unit.type, a);
  if (form == Form::kCard)
    json.AddMember("layoutType", 0, a);
  else
    json.AddMember("content", "", a);
  // One generator for the whole render: items of equal size draw orders of their own.
  std::mt19937_64 generator = form == Form::kCard ? std::mt19937_64() : phonics::RenderGenerator();
  rapidjson::Value items(rapidjson::kArrayType);
  for (const pugi::xml_node& item : root.child("items").children("item")) {
    if (form == Form::kCard) {
      items.PushBack(CardItem(unit, item, a), a);
    } else if (form == Form::kSentence) {
      items.PushBack(SentenceItem(unit, item, generator, a), a);
    } else {
      rapidjson::Value built;
      if (GameItem(unit, item, generator, a, &built)) items.PushBack(built, a);
    }
  }
  json.AddMember("items", items, a);
  phonics::SetUnitData(page, json);
  return page.process();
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
