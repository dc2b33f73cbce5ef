#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Data/Json.h"
#include "Platform/Engine/SceneObject.h"
#include "Platform/Ui/Widgets.h"
#include "Scripts/Main/LauncherTexts.h"

// The one dialog: a title, a message, Ok, No and a customer-service button. Closed dialogs are kept
// and shown again. Set `onComplete` for the answer, or `co_await` the dialog. Main thread only.
class MessageBox : public FrameIterator, public std::enable_shared_from_this<MessageBox> {
 public:
  enum class EventId : int32_t { Ok, No };

  static const std::string& emailAddr;

  // These two throw when the dialog template is missing, incomplete or cannot be answered.
  static void CheckTemplate();
  static std::shared_ptr<MessageBox> Show(const std::string& title, const std::string& content,
                                          const std::string& ok = "确定",
                                          const std::string& no = "取消");
  // Closing calls no callback.
  void Close();
  static void CloseAll();
  // Destroys the panels of all dialogs, shown or hidden.
  static void Dispose();

  // Whether the last answer was Ok.
  bool isOk() const { return _isOk; }
  // Receives the answer once. `Show` clears it, so set it right afterwards.
  std::function<void(EventId)> onComplete;

  // True while the dialog is on screen.
  bool Advance() override { return _visible && panel; }
  std::any Current() const override { return {}; }
  void Reset() override {}

 private:
  MessageBox() = default;

  static const Json& _template();
  static std::shared_ptr<MessageBox> Construct(const std::string& title);
  void FindParts();
  template <class Part>
  Part& FindChild(const std::string& path) const;
  void Bind(const std::string& buttonPath, void (MessageBox::*handler)());
  void ShowHelpText();
  void Init(const std::string& title, const std::string& content, const std::string& ok,
            const std::string& no);

  void OnClickOk() { HandleEvent(EventId::Ok); }
  void OnClickNo() { HandleEvent(EventId::No); }
  void ToServersBtnClick() { OpenSupportMail(emailAddr, multiLanguage); }
  void HandleEvent(EventId id);
  void Hide();
  void Destroy();

  // Each in the order in which its dialogs entered it.
  static std::vector<std::shared_ptr<MessageBox>> _showed;
  static std::vector<std::shared_ptr<MessageBox>> _hidden;

  Ref<SceneObject> panel;
  Ref<Label> _title, _content, _textOk, _textNo, serversText;
  LauncherTexts multiLanguage;
  bool _visible = true;
  bool _isOk = false;
};
