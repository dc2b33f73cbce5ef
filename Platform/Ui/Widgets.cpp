#include "Platform/Ui/Widgets.h"

#include <algorithm>

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/SceneLoader.h"

namespace {

const ComponentType<CanvasScaler> canvasScalerType("CanvasScaler");
const ComponentType<Panel> panelType("Panel");
const ComponentType<Icon> iconType("Icon");
const ComponentType<Label> labelType("Label");
const ComponentType<Button> buttonType("Button");
const ComponentType<Slider> sliderType("Slider");
const ComponentType<Modal> modalType("Modal");
const ComponentType<SoftMask> softMaskType("SoftMask");
const ComponentType<LogViewer> logViewerType("LogViewer");
const ComponentType<VideoPlayer> videoPlayerType("VideoPlayer");

}  // namespace

void CanvasScaler::Configure(const SceneValues& values) {
  values.Read("referenceResolution", referenceResolution);
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) {
    values.At("referenceResolution").Reject("expected a positive size");
  }
}

void CanvasScaler::OnCreate() {
  SceneObject& canvas = Object();
  if (!canvas.rectangle) return;
  const Vector2 screen = Engine::Current().screen.size;
  const float scale = std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  const Vector2 half{screen.x / scale / 2, screen.y / scale / 2};
  canvas.rectangle = {.anchors = {}, .offsets = {-half.x, -half.y, half.x, half.y}};
  canvas.position = {screen.x / 2, screen.y / 2, 0};
  canvas.scale = {scale, scale, scale};
}

void Panel::Configure(const SceneValues& values) {
  values.Read("color", color);
  values.Read("bottomColor", bottomColor);
  values.Read("borderColor", borderColor);
  values.Read("cornerRadius", cornerRadius);
}

void Figure::ReadJson(const Json& json) {
  json.Read("points", points);
  json.Read("lineWidth", lineWidth);
  json.Read("radius", radius);
  json.Read("glows", glows);
  json.Read("color", color);
}

void Icon::Configure(const SceneValues& values) { values.Read("figures", figures); }

void Label::Configure(const SceneValues& values) {
  values.Read("text", text);
  values.Read("fontSize", fontSize);
  values.Read("bold", bold);
  values.Read("color", color);
  values.Read("alignment", alignment, {"Left", "Center", "Right"});
}

bool Button::IsUsable() const { return !IsDestroyed() && enabled && Object().IsShown(); }

void Button::Click() {
  if (IsUsable()) RunGuarded(onClick);
}

void Button::Configure(const SceneValues& values) {
  Ref<SceneObject> target;
  values.Read("target", target);
  if (!target) return;
  onClick.Add([target, message = Message{values.At("method").As<std::string>(), {}}] {
    WithContext(message.method, [&] { target->Deliver(message); });
  });
}

// Written so that NaN gives 0.
void Slider::SetValue(float fraction) { value = fraction > 0 ? std::min(fraction, 1.0F) : 0; }

void Slider::Configure(const SceneValues& values) {
  values.Read("trackColor", trackColor);
  values.Read("fillColor", fillColor);
}

void SoftMask::Configure(const SceneValues& values) { values.Read("softness", softness); }

void LogViewer::Configure(const SceneValues& values) { values.Read("fontSize", fontSize); }

void VideoPlayer::Play() {
  if (!std::exchange(playing, true)) ++startCount;
}

void VideoPlayer::Configure(const SceneValues& values) { values.Read("loops", loops); }
