#include "Scripts/Main/MessageBox.h"

#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Engine/SceneLoader.h"
#include "Scripts/Main/AppSettings.h"

namespace {

constexpr const char* templatePath = "Dialogs/MessageBox";

}  // namespace

const std::string& MessageBox::emailAddr = AppSettings::Current().emailAddr;
std::vector<std::shared_ptr<MessageBox>> MessageBox::_showed;
std::vector<std::shared_ptr<MessageBox>> MessageBox::_hidden;

void MessageBox::CheckTemplate() {
  WithContext(templatePath, [] {
    const std::shared_ptr<SceneObject> offStage = SceneLoader::BuildTemplate(_template());
    MessageBox trial;
    trial.panel = offStage->Children().front().get();
    trial.FindParts();
  });
}

std::shared_ptr<MessageBox> MessageBox::Show(const std::string& title, const std::string& content,
                                             const std::string& ok, const std::string& no) {
  const auto wentWithItsScene = [](const auto& dialog) { return !dialog->panel; };
  std::erase_if(_showed, wentWithItsScene);
  std::erase_if(_hidden, wentWithItsScene);

  std::shared_ptr<MessageBox> dialog;
  if (_hidden.empty()) {
    dialog = Construct(title);
  } else {
    dialog = _hidden.front();
    _hidden.erase(_hidden.begin());
    dialog->panel->BringToFront();
  }
  dialog->Init(title, content, ok, no);
  return dialog;
}

void MessageBox::Close() {
  const std::shared_ptr<MessageBox> self = shared_from_this();
  Hide();
  if (std::erase(_showed, self) > 0) _hidden.push_back(self);
}

void MessageBox::CloseAll() {
  while (!_showed.empty()) _showed.front()->Close();
}

void MessageBox::Dispose() {
  for (const auto& dialog : std::exchange(_hidden, {})) dialog->Destroy();
  for (const auto& dialog : std::exchange(_showed, {})) dialog->Destroy();
}

const Json& MessageBox::_template() {
  static const Json file = Json::Parse(Engine::Current().resources.Require(templatePath));
  return file;
}

std::shared_ptr<MessageBox> MessageBox::Construct(const std::string& title) {
  std::shared_ptr<MessageBox> dialog(new MessageBox);
  dialog->panel = Engine::Current().stage.Instantiate(_template());
  dialog->panel->name = title;
  try {
    dialog->FindParts();
    dialog->ShowHelpText();
  } catch (...) {
    dialog->Destroy();  // half a dialog would block the screen for good
    throw;
  }
  return dialog;
}

// A dialog that a host cannot see or a user cannot answer would keep the launcher waiting for ever.
void MessageBox::FindParts() {
  const Ref<Modal> modal = panel->FindComponent<Modal>();
  if (!modal || !modal->enabled) throw std::runtime_error("the root lacks an enabled Modal");
  panel->active = true;
  for (const char* answer : {"Buttons/Ok", "Buttons/No"}) {
    if (!FindChild<Button>(answer).IsUsable())
      throw std::runtime_error(Format("\"{}\" cannot be pressed", answer));
  }

  _title = &FindChild<Label>("Title");
  _content = &FindChild<Label>("Msg");
  _textOk = &FindChild<Label>("Buttons/Ok/Text");
  _textNo = &FindChild<Label>("Buttons/No/Text");
  Bind("Buttons/Ok", &MessageBox::OnClickOk);
  Bind("Buttons/No", &MessageBox::OnClickNo);
  Bind("Servers", &MessageBox::ToServersBtnClick);
  serversText = &FindChild<Label>("Servers/Text");
}

template <class Part>
Part& MessageBox::FindChild(const std::string& path) const {
  const Ref<SceneObject> child = panel->Find(path);
  const Ref<Part> part = child ? child->FindComponent<Part>() : Ref<Part>();
  if (!part) throw std::runtime_error(Format("the dialog template lacks \"{}\"", path));
  return *part;
}

// The handler may dispose the dialog, so the click holds on to it.
void MessageBox::Bind(const std::string& buttonPath, void (MessageBox::*handler)()) {
  FindChild<Button>(buttonPath).onClick.Add([weak = weak_from_this(), handler] {
    if (const auto dialog = weak.lock()) std::invoke(handler, dialog);
  });
}

void MessageBox::ShowHelpText() {
  multiLanguage = LauncherTexts::Load();
  serversText->text = multiLanguage["btn_servers"];
}

void MessageBox::Init(const std::string& title, const std::string& content, const std::string& ok,
                      const std::string& no) {
  _title->text = title;
  _content->text = content;
  _textOk->text = ok;
  _textNo->text = no;
  _showed.push_back(shared_from_this());
  panel->active = _visible = true;
  _isOk = false;
  onComplete = nullptr;
}

void MessageBox::HandleEvent(EventId id) {
  if (id != EventId::Ok && id != EventId::No) {
    throw std::out_of_range(Format("id is out of range: {}", static_cast<int32_t>(id)));
  }
  Close();
  _isOk = id == EventId::Ok;
  // Taken first: the callback may get this dialog back from `Show` and set the next one.
  if (const auto callback = std::exchange(onComplete, nullptr)) callback(id);
}

void MessageBox::Hide() {
  if (panel) panel->active = false;
  _visible = false;
}

void MessageBox::Destroy() {
  _title = _content = _textOk = _textNo = {};
  if (const auto owned = std::exchange(panel, {})) owned->Destroy();
}
