// The shell's wiring of the router and the dispatcher (RouterClient, the window left as it
// is) with stand-ins for the handlers a training or a test page records and scores through:
// a take is ready at once under the name Take gives it, its save writes a quarter second of
// sound to temp/<name>.wav, a reference text gets the scoring Score gives it, and the upload
// succeeds. UI thread only.
#pragma once

#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/router_client.h"

namespace zavenko {

class TrainingStandInClient : public RouterClient {
 public:
  explicit TrainingStandInClient(const std::string& app_dir)
      : RouterClient(app_dir, IgnoreWindowRequests()), app_dir_(app_dir) {}

  std::vector<std::string> saved;       // the names recordings were saved under
  std::vector<std::string> references;  // the reference texts scored, in order
  int uploads = 0;

 protected:
  // What the scorer answers: the overall score and its detail (JSON).
  struct Scoring {
    std::string score;
    std::string detail;
  };
  // The raw take's name for a "JsExt.Recording" request [seconds, key].
  virtual std::string Take(const engine::ListValue& args) = 0;
  virtual Scoring Score(const std::string& reference) = 0;

 private:
  void OnMessage(engine::RefPtr<engine::Browser> browser,
                 engine::RefPtr<engine::ProcessMessage> m) override {
    const std::string name = m->GetName();
    auto is = [&](const char* request) { return name.rfind(request, 0) == 0; };
    const engine::ListValue& args = m->args();
    engine::ListValue reply;
    if (name == "JsExt.Recording") {
      const std::string key = args.GetString(1);
      reply.SetString(0, "ZAV_OK");
      reply.SetString(1, key);
      reply.SetInt(2, 0);
      reply.SetInt(3, 0);
      reply.SetString(4, Take(args));
      reply.SetString(5, "");
      reply.SetInt(6, 16000);
      Reply(browser, key, reply);
    } else if (is("JsExt.RecordSave#")) {
      const std::string wav = args.GetString(2);
      saved.push_back(wav);
      std::filesystem::create_directories(app_dir_ + "/temp");
      zavtest::MakeWav(app_dir_ + "/temp/" + wav + ".wav", 16000, 4000);
      reply.SetString(0, "ZAV_OK");
      reply.SetString(1, wav);
      reply.SetInt(2, 250);
      Reply(browser, name, reply);
    } else if (is("JsExt.SpeechEval#")) {
      rapidjson::Document request;
      request.Parse(args.GetString(0).c_str());
      const std::string text =
          request.IsObject() && request.HasMember("refText") && request["refText"].IsString()
              ? request["refText"].GetString()
              : "";
      references.push_back(text);
      const Scoring scoring = Score(text);
      reply.SetString(0, scoring.score);
      reply.SetString(1, scoring.detail);
      reply.SetString(2, "");
      Reply(browser, name, reply);
    } else if (is("JsExt.SyncResultList#")) {
      ++uploads;
      reply.SetBool(0, true);
      Reply(browser, name, reply);
    }
    // The shell's other requests stay unanswered.
  }

  std::string app_dir_;
};

}  // namespace zavenko
