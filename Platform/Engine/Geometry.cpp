/*
 * Turns anchored rectangles into positions and sizes, and builds, chains and inverts the affine
 * maps that place things on screen. Values read from JSON go through a fixed-size array first.
 */
#include "Platform/Engine/Geometry.h"

#include <cmath>
#include <numbers>

#include "Platform/Data/Json.h"

void Vector2::ReadJson(const Json& json) {
  const auto values = json.As<std::array<float, 2>>();
  *this = {values[0], values[1]};
}

void Vector3::ReadJson(const Json& json) {
  const auto values = json.As<std::array<float, 3>>();
  *this = {values[0], values[1], values[2]};
}

bool Vector3::operator==(const Vector3& other) const {
  constexpr float tolerance = 1e-5F;
  const Vector3 apart{x - other.x, y - other.y, z - other.z};
  // Compares squares and so needs no root. Such equality does not carry over: a may equal b and b
  // equal c while a differs from c.
  return apart.x * apart.x + apart.y * apart.y + apart.z * apart.z < tolerance * tolerance;
}

void Rectangle::ReadJson(const Json& json) {
  json.Read("anchors", anchors);
  json.Read("offsets", offsets);
}

Vector2 Rectangle::Corner(Vector2 parentSize) const {
  return {anchors[0] * parentSize.x + offsets[0], anchors[1] * parentSize.y + offsets[1]};
}

Vector2 Rectangle::Size(Vector2 parentSize) const {
  // In a parent 200 wide, anchors 0.5 and 1 with offsets 10 and -10 put the edges at 110 and 190,
  // so the width is 80. Edges that cross give a negative size.
  return {(anchors[2] - anchors[0]) * parentSize.x + offsets[2] - offsets[0],
          (anchors[3] - anchors[1]) * parentSize.y + offsets[3] - offsets[1]};
}

Affine Affine::From(Vector2 shift, Rotation rotation, Vector2 scale) {
  const float radians = rotation.degrees * std::numbers::pi_v<float> / 180;
  const float cosine = std::cos(radians);
  const float sine = std::sin(radians);
  // Listed column by column, as the fields are declared. At 90 degrees (1, 0) goes to (0, 1),
  // which is clockwise because y runs downwards.
  return {cosine * scale.x, sine * scale.x, -sine * scale.y, cosine * scale.y, shift.x, shift.y};
}

Affine Affine::operator*(const Affine& inner) const {
  // The inner shift passes through the whole outer map: scaling by 2 and shifting by 10 takes an
  // inner x0 of 3 to 16.
  const Vector2 origin = Apply({inner.x0, inner.y0});
  return {xx * inner.xx + xy * inner.yx,
          yx * inner.xx + yy * inner.yx,
          xx * inner.xy + xy * inner.yy,
          yx * inner.xy + yy * inner.yy,
          origin.x,
          origin.y};
}

Vector2 Affine::Apply(Vector2 point) const {
  return {xx * point.x + xy * point.y + x0, yx * point.x + yy * point.y + y0};
}

Vector2 Affine::ApplyInverse(Vector2 point) const {
  const float determinant = xx * yy - xy * yx;
  // The shift was applied last, so it is undone first; then the inverse matrix follows.
  const Vector2 shifted{point.x - x0, point.y - y0};
  return {(yy * shifted.x - xy * shifted.y) / determinant,
          (xx * shifted.y - yx * shifted.x) / determinant};
}
