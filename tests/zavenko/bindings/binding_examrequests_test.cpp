// The exam pages' requests over the layer's test double: the message to the exam-lockdown
// program (its byte count clamped to the buffer), the export of the exam recordings into a
// folder the user picks (the chooser answering later on UI, with a folder or a cancel), and
// the acknowledgement of the system buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/exam_window_receiver.h"
#include "tests/zavenko/bindings/handler_fixture.h"
#include "zavenko/bindings/binding_exportexamrecord.h"
#include "zavenko/bindings/binding_sendexammessage.h"
#include "zavenko/bindings/binding_showsysbtn.h"

namespace zavtest {
namespace {

namespace fs = std::filesystem;

class ExamRequests : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    zavenko::binding_sendexammessage::createBindingDelegates(set_.get());
    zavenko::binding_exportexamrecord::createBindingDelegates(set_.get());
    zavenko::binding_showsysbtn::createBindingDelegates(set_.get());
  }
  void Write(const std::string& relative, const std::string& text) {
    const fs::path p = dir_.Join(relative);
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  std::vector<std::string> ExportFolders(const std::string& chosen) {
    std::vector<std::string> out;
    const fs::path root = fs::path(chosen) / "zavenko";
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::directory_iterator(root)) out.push_back(e.path().string());
    return out;
  }
};

TEST_F(ExamRequests, TheMessageIsCutToTheBufferAndTheCountClamped) {
  ExamWindowReceiver window;
  ASSERT_TRUE(window.listening());
  const std::string text(2000, 'a');
  EXPECT_EQ(Ask("JsExt.SendExamMessage#1", Args(5000, text)),
            std::vector<std::string>{"JsExt.SendExamMessage#1=b:1"});
  EXPECT_EQ(Ask("JsExt.SendExamMessage", Args(3, std::string("hello"))),
            std::vector<std::string>{"JsExt.SendExamMessage=b:1"});
  auto got = window.WaitFor(2, std::chrono::seconds(10));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].code, 2024u);
  ASSERT_EQ(got[0].bytes.size(), 1024u);
  EXPECT_EQ(got[0].bytes.substr(0, 1023), text.substr(0, 1023));
  EXPECT_EQ(got[0].bytes[1023], '\0');
  EXPECT_EQ(got[1].bytes, "hel");
}

// Whether the program is absent cannot be known here: other test programs may run a window
// of the same name meanwhile.
TEST_F(ExamRequests, OtherArgumentListsGetNoReply) {
  EXPECT_TRUE(Ask("JsExt.SendExamMessage", Args(std::string("hello"), 5)).empty());
  EXPECT_TRUE(Ask("JsExt.SendExamMessage", Args(5, std::string("a"), 1)).empty());
}

TEST_F(ExamRequests, TheBackupIsCopiedIntoANewFolderOfTheChosenOne) {
  Write("exam_backup/a.wav", "A");
  Write("exam_backup/sub/b.wav", "B");
  const std::string chosen = dir_.Join("picked");
  fs::create_directories(chosen);
  browser_->SetFolderChoice(chosen);

  ASSERT_TRUE(Offer("JsExt.ExportExamRecord#e"));
  // The chooser was asked for on UI and answers later there; FILE holds nothing meanwhile.
  EXPECT_EQ(browser_->folder_chooser_titles(), std::vector<std::string>{"选择考试录音保存文件夹"});
  EXPECT_EQ(browser_->folder_chooser_on_ui(), std::vector<bool>{true});
  EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 0u);
  EXPECT_EQ(tasks_.PendingCount(ThreadId::UI), 1u);
  tasks_.RunPending(ThreadId::UI);
  EXPECT_TRUE(browser_->sent().empty());
  EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 1u);
  tasks_.RunUntilIdle();

  auto folders = ExportFolders(chosen);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(fs::path(folders[0]).filename().string().size(), 36u);
  EXPECT_EQ(Sent(), std::vector<std::string>{"JsExt.ExportExamRecord#e=b:1|s:" + folders[0]});
  EXPECT_TRUE(fs::exists(fs::path(folders[0]) / "a.wav"));
  EXPECT_TRUE(fs::exists(fs::path(folders[0]) / "sub" / "b.wav"));

  // A second export goes to a folder of its own.
  Ask("JsExt.ExportExamRecord");
  EXPECT_EQ(ExportFolders(chosen).size(), 2u);
}

TEST_F(ExamRequests, ACancelOrNothingToCopyAnswersFalse) {
  const std::string chosen = dir_.Join("picked");
  fs::create_directories(chosen);
  // Cancelled (the double's default answer).
  EXPECT_EQ(Ask("JsExt.ExportExamRecord"),
            std::vector<std::string>{"JsExt.ExportExamRecord=b:0|s:"});
  EXPECT_TRUE(ExportFolders(chosen).empty());
  // No backup folder.
  browser_->SetFolderChoice(chosen);
  EXPECT_EQ(Ask("JsExt.ExportExamRecord"),
            std::vector<std::string>{"JsExt.ExportExamRecord=b:0|s:"});
  // With an argument: no chooser, no reply.
  EXPECT_TRUE(Ask("JsExt.ExportExamRecord", Args(1)).empty());
  EXPECT_EQ(browser_->folder_chooser_titles().size(), 2u);
}

TEST_F(ExamRequests, SystemButtonsAreAcknowledgedWithFalse) {
  EXPECT_EQ(Ask("JsExt.ShowSysBtn", Args(true)), std::vector<std::string>{"JsExt.ShowSysBtn=b:0"});
  EXPECT_EQ(Ask("JsExt.ShowSysBtn#2", Args(false)),
            std::vector<std::string>{"JsExt.ShowSysBtn#2=b:0"});
  EXPECT_TRUE(Ask("JsExt.ShowSysBtn").empty());
  EXPECT_TRUE(Ask("JsExt.ShowSysBtn", Args(1)).empty());
}

}  // namespace
}  // namespace zavtest
