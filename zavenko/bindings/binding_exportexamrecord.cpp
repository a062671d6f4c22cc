#include "zavenko/bindings/binding_exportexamrecord.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace binding_exportexamrecord {
namespace {

using namespace handler_frame;

const char kExportExamRecord[] = "JsExt.ExportExamRecord";
const char kChooserTitle[] = "选择考试录音保存文件夹";
const char kExamBackupFolder[] = "exam_backup";
const char kExportFolder[] = "zavenko";

// On FILE: copies the backup into a new folder below `chosen` and answers.
void CopyAndReply(const RefPtr<Browser>& browser, const std::string& name,
                  const std::string& chosen) {
  bool copied = false;
  std::string target;
  ZavRunner* runner = ZavRunner::Get();
  if (runner && !chosen.empty()) {
    const std::string source = JoinPath(runner->GetAppDir(), kExamBackupFolder);
    target = JoinPath(JoinPath(chosen, kExportFolder), NewUuidText());
    copied = CreateDirectoryTree(target) && CopyDirectoryTree(source, target);
  }
  ListValue reply;
  reply.SetBool(0, copied);
  reply.SetString(1, copied ? target : std::string());
  Reply(browser, name, reply);
}

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kExportExamRecord)) return false;
    if (HasLayout(m->args(), {})) On_ExportExamRecord(browser, m);
    return true;
  }

  void On_ExportExamRecord(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    const std::string name = m->GetName();
    if (!browser) {
      // No window to own the chooser, and nobody to answer.
      return;
    }
    // The chooser answers on UI; the copy then goes to FILE.
    browser->ChooseFolder(kChooserTitle, [browser, name](const std::string& chosen) {
      engine::PostTask(engine::ThreadId::FILE,
                       [browser, name, chosen] { CopyAndReply(browser, name, chosen); });
    });
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_exportexamrecord
}  // namespace zavenko
