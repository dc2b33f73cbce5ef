#pragma once

#include <string>
#include <vector>

#include "Platform/Engine/Component.h"
#include "Platform/Engine/Geometry.h"
#include "Platform/Engine/Hook.h"
#include "Platform/Ui/Color.h"

// The pieces of a screen. They hold state and never draw: that is the host's part. Each fills its
// object's rectangle, and all lengths are in the units of the canvas.

// Gives its object's rectangle the screen's shape, at the scale at which the reference resolution
// just fits.
class CanvasScaler : public Component {
 public:
  Vector2 referenceResolution{1080, 1920};

 private:
  void Configure(const SceneValues& values) override;
  void OnCreate() override;
};

// A filled box, shaded from top to bottom.
class Panel : public Component {
 public:
  Color color;
  std::optional<Color> bottomColor;
  std::optional<Color> borderColor;
  float cornerRadius = 0;

 private:
  void Configure(const SceneValues& values) override;
};

// A disc about the origin when it has no points; else a filled outline or, with a width, a line.
struct Figure {
  std::vector<Vector2> points;
  float lineWidth = 0;
  float radius = 0;
  // Whether a disc fades out towards its rim.
  bool glows = false;
  Color color;

  void ReadJson(const Json& json);
};

// Figures about the middle of the rectangle.
class Icon : public Component {
 public:
  std::vector<Figure> figures;

 private:
  void Configure(const SceneValues& values) override;
};

enum class Alignment : int32_t { Left, Center, Right };

// Plain text, never markup. It wraps, and shrinks rather than overflow.
class Label : public Component {
 public:
  std::string text;
  float fontSize = 36;
  bool bold = false;
  Color color;
  Alignment alignment = Alignment::Center;

 private:
  void Configure(const SceneValues& values) override;
};

class Button : public Component {
 public:
  // Whether it is enabled and shown. A click does nothing otherwise.
  bool IsUsable() const;
  void Click();

  Hook<> onClick;
  bool pressed = false;

 private:
  // "target" and "method" bind the click to a message.
  void Configure(const SceneValues& values) override;
};

// A bar that is filled from the left.
class Slider : public Component {
 public:
  // From 0 to 1; anything else is brought into that range.
  void SetValue(float fraction);
  float Value() const { return value; }

  Color trackColor;
  Color fillColor;

 private:
  void Configure(const SceneValues& values) override;

  float value = 0;
};

// Marks a dialog: nothing behind its object can be clicked.
class Modal : public Component {};

// Fades a video on this object or below it towards its edges.
class SoftMask : public Component {
 public:
  float softness = 40;

 private:
  void Configure(const SceneValues& values) override;
};

// Shows the latest lines of the log. Clicks pass through it.
class LogViewer : public Component {
 public:
  float fontSize = 22;

 private:
  void Configure(const SceneValues& values) override;
};

class VideoPlayer : public Component {
 public:
  // Plays from the start, unless it is playing already.
  void Play();
  void Stop() { playing = false; }

  bool IsPlaying() const { return playing; }
  // How often it has begun from the start; this tells the host of a restart.
  int32_t StartCount() const { return startCount; }

  // The path of a resource.
  std::string clip;
  bool loops = false;

 private:
  void Configure(const SceneValues& values) override;

  bool playing = false;
  int32_t startCount = 0;
};
