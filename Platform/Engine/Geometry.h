#pragma once

#include <array>

class Json;

// On screen x runs to the right and y downwards.

struct Vector2 {
  float x = 0, y = 0;

  void ReadJson(const Json& json);  // [x, y]
};

struct Vector3 {
  float x = 0, y = 0, z = 0;

  void ReadJson(const Json& json);  // [x, y, z]
  Vector3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
  // Equal when less than 1e-5 apart.
  bool operator==(const Vector3& other) const;
};

// Clockwise, in the plane of the screen.
struct Rotation {
  float degrees = 0;

  bool operator==(const Rotation&) const = default;
};

// An object's area within its parent's. Each edge (left, top, right, bottom) lies at a fraction of
// the parent's size, its anchor, plus an offset.
struct Rectangle {
  std::array<float, 4> anchors{0, 0, 1, 1};
  std::array<float, 4> offsets{};

  void ReadJson(const Json& json);
  Vector2 Corner(Vector2 parentSize) const;
  Vector2 Size(Vector2 parentSize) const;
};

// An affine map of the plane: x' = xx·x + xy·y + x0, y' = yx·x + yy·y + y0.
struct Affine {
  float xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

  // Scales, then turns, then shifts.
  static Affine From(Vector2 shift, Rotation rotation = {}, Vector2 scale = {1, 1});

  // Applies `inner` first.
  Affine operator*(const Affine& inner) const;
  Vector2 Apply(Vector2 point) const;
  // Not finite when the map collapses the plane.
  Vector2 ApplyInverse(Vector2 point) const;
};
