// The claim rule of the request delegates and the set that offers a message to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zavenko/bridge/zav_message_delegate_set.h"

namespace zavenko {
namespace {

using engine::ProcessMessage;
using engine::RefPtr;

// The name must match in full, case included, and may be followed only by '#' and a key, which can
// be empty. "JsExt.SpeechEvalPlus#k" has a '#', but "Plus" stands before it, so "JsExt.SpeechEval"
// does not claim it. With exact_only even a proper key is refused, and an empty request name
// claims nothing, not even an empty message.
TEST(ClaimRule, BareNameOrNameWithKey) {
  struct Case {
    const char* message;
    const char* request;
    bool exact_only;
    bool claimed;
  } cases[] = {
      {"JsExt.SyncTaskList", "JsExt.SyncTaskList", false, true},
      {"JsExt.SyncTaskList#0f8e", "JsExt.SyncTaskList", false, true},
      {"JsExt.SyncTaskList#", "JsExt.SyncTaskList", false, true},
      {"JsExt.SyncTaskListX", "JsExt.SyncTaskList", false, false},
      {"JsExt.SyncTask", "JsExt.SyncTaskList", false, false},
      {"JsExt.SpeechEvalPlus#k", "JsExt.SpeechEval", false, false},
      {"JsExt.SpeechEvaluation", "JsExt.SpeechEval", false, false},
      {"JsExt.UzfDownload", "JsExt.UzfDownload", true, true},
      {"JsExt.UzfDownload#k", "JsExt.UzfDownload", true, false},
      {"JsExt.Recording#k", "JsExt.Recording", true, false},
      {"jsext.synctasklist", "JsExt.SyncTaskList", false, false},
      {"", "", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.claimed, ClaimsRequest(c.message, c.request, c.exact_only)) << c.message;
}

// Claims the names it is given and counts what it was offered.
class NamedDelegate : public BrowserMessageDelegate {
 public:
  // The counter belongs to the test and is shared by its delegates, so it must outlive them.
  NamedDelegate(std::vector<std::string> names, int* offers) : names_(names), offers_(offers) {}
  bool OnProcessMessageReceived(RefPtr<engine::Browser>, RefPtr<ProcessMessage> m) override {
    // Counted before the names are compared, so an offer that is turned down counts too.
    ++*offers_;
    for (auto& n : names_)
      if (ClaimsRequest(m->GetName(), n, false)) {
        // Keeps the full name with its key, which shows that the set passes the message on
        // unchanged.
        claimed.push_back(m->GetName());
        return true;
      }
    return false;
  }
  std::vector<std::string> claimed;

 private:
  std::vector<std::string> names_;
  int* offers_;
};

class TestSet : public MessageDelegateSet {
 public:
  // Starts from Empty(), so a test's set holds just what the test inserts.
  TestSet() : MessageDelegateSet(Empty()) {}
};

TEST(DelegateSet, FirstClaimerTakesTheMessage) {
  int offers = 0;
  RefPtr<NamedDelegate> tasks(new NamedDelegate({"JsExt.SyncTaskList"}, &offers));
  RefPtr<NamedDelegate> eval(new NamedDelegate({"JsExt.SpeechEval", "JsExt.SaveAudio"}, &offers));
  TestSet set;
  set.Insert(tasks);
  set.Insert(eval);
  // Inserted a second time on purpose: the set keeps one entry for a delegate, so the size stays 2
  // and it is not offered a message twice.
  set.Insert(eval);
  EXPECT_EQ(2u, set.size());

  // Each message has one claimer among the two. The lists below show that it reached that one and
  // was not claimed by the other.
  EXPECT_TRUE(set.OnProcessMessageReceived(nullptr, ProcessMessage::Create("JsExt.SaveAudio#u")));
  EXPECT_TRUE(set.OnProcessMessageReceived(nullptr, ProcessMessage::Create("JsExt.SyncTaskList")));
  EXPECT_EQ(std::vector<std::string>{"JsExt.SaveAudio#u"}, eval->claimed);
  EXPECT_EQ(std::vector<std::string>{"JsExt.SyncTaskList"}, tasks->claimed);

  // Forgets the offers made for the two claimed messages, so the count below covers only the
  // unclaimed ones: two messages times two delegates make 4. With the second insert of eval kept
  // it would be 6.
  offers = 0;
  for (const char* unclaimed : {"ClientRenderer.FocusedNodeChanged", "JsExt.NoSuchRequest"})
    EXPECT_FALSE(set.OnProcessMessageReceived(nullptr, ProcessMessage::Create(unclaimed)));
  EXPECT_EQ(4, offers);  // both delegates saw both messages
}

}  // namespace
}  // namespace zavenko
