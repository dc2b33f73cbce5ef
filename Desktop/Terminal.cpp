#include "Desktop/Terminal.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "Desktop/Console.h"
#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Ui/Widgets.h"

namespace {

constexpr int barWidth = 30;
constexpr size_t longestAnswer = 4096;

// Null when none is shown.
template <class T>
T* Frontmost() {
  const std::vector<Ref<T>> shown = Engine::Current().stage.Shown<T>();
  return shown.empty() ? nullptr : shown.back().Get();
}

template <class T>
Ref<T> PartAt(SceneObject& object, std::string_view path) {
  const Ref<SceneObject> child = object.Find(path);
  return child ? child->FindComponent<T>() : Ref<T>();
}

std::string DialogLine(SceneObject& dialog) {
  const auto text = [&dialog](std::string_view path) {
    const Ref<Label> label = PartAt<Label>(dialog, path);
    return label ? label->text : "";
  };
  return Format("dialog: {} | {} | ok: {} | no: {}", text("Title"), text("Msg"),
                text("Buttons/Ok/Text"), text("Buttons/No/Text"));
}

std::string TextsBelow(SceneObject& top) {
  std::string texts;
  top.Walk([&texts](SceneObject& object) {
    const Ref<Label> label = object.FindComponent<Label>();
    if (label && !label->text.empty() && object.IsShown()) texts += "  " + label->text;
  });
  return std::string(Trim(texts));
}

}  // namespace

void Terminal::TakeInput() {
  if (!shownDialog) return;
  const std::optional<std::string> answer = ReadAnswer();
  if (!answer) return;
  if (answer != "ok" && answer != "no") return Console::WriteLine("Type ok or no.");

  // Forgotten first: the same dialog may be back with the same question before the frame ends.
  SceneObject& dialog = *std::exchange(shownDialog, {});
  if (const auto button = PartAt<Button>(dialog, answer == "ok" ? "Buttons/Ok" : "Buttons/No")) {
    button->Click();
  }
}

void Terminal::Present() {
  ShowProgress();
  ShowDialog();
}

void Terminal::ShowProgress() {
  const Slider* slider = Frontmost<Slider>();
  if (!slider) return Console::KeepStatus();
  const std::string texts = TextsBelow(*slider->Object().Parent());

  if (Console::IsTerminal()) {
    std::string bar(static_cast<size_t>(slider->Value() * barWidth), '#');
    const std::string status = Format("[{:-<{}}] {}", bar, barWidth, texts);
    if (std::exchange(shownProgress, status) != status) Console::WriteStatus(status);
    return;
  }
  // A line for each new wording and each quarter of the bar, not for each new number.
  std::string stage = texts;
  std::erase_if(stage, [](char c) { return c >= '0' && c <= '9'; });
  stage += std::to_string(static_cast<int>(slider->Value() * 4));
  if (std::exchange(shownProgress, stage) != stage) Console::WriteLine("progress: " + texts);
}

void Terminal::ShowDialog() {
  const Modal* modal = Frontmost<Modal>();
  const SceneObject* before = shownDialog.Get();
  shownDialog = modal ? &modal->Object() : nullptr;
  if (!modal) return;
  const std::string line = DialogLine(*shownDialog);
  if (std::exchange(shownDialogLine, line) != line || shownDialog.Get() != before) {
    Console::WriteLine(line);
  }
}

std::optional<std::string> Terminal::ReadAnswer() {
  pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
  if (!inputEnded && unread.find('\n') == std::string::npos && poll(&input, 1, 0) > 0) {
    std::array<char, longestAnswer> buffer{};
    const ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (count > 0) unread.append(buffer.data(), count);
    inputEnded = count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN);
  }

  if (inputEnded && unread.empty()) return "no";
  const size_t end = unread.find('\n');
  if (end == std::string::npos && !inputEnded && unread.size() < longestAnswer) return std::nullopt;
  std::string answer = ToLowerAscii(Trim(std::string_view(unread).substr(0, end)));
  unread.erase(0, end == std::string::npos ? end : end + 1);
  return answer;
}
