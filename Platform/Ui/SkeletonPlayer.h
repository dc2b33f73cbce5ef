#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Ui/Widgets.h"

// Plays keyframed bones from a JSON resource, about the middle of its object's rectangle. Each
// track holds one animation, and the tracks' movements add up.
class SkeletonPlayer : public Component {
 public:
  struct PlacedFigure {
    Affine placement;
    const Figure* figure;
  };

  // Starts the animation anew. Throws when the skeleton has none of that name.
  void SetAnimation(int32_t track, const std::string& name, bool loops);
  // Lets the track's animation fade out over `mixSeconds`.
  void SetEmptyAnimation(int32_t track, float mixSeconds);
  // None when the track is empty.
  std::optional<std::string> AnimationOn(int32_t track) const;

  // The figures where the bones now put them, from back to front.
  std::vector<PlacedFigure> Pose() const;

 private:
  // A bone's departure from its place at rest.
  struct Key {
    float time = 0;
    Vector2 shift;
    float degrees = 0;
    float growth = 0;

    void ReadJson(const Json& json);
  };
  struct Animation {
    float duration = 0;
    std::map<std::string, std::vector<Key>> keysOfBone;

    void ReadJson(const Json& json);
    Key Sample(const std::string& bone, float time) const;
  };
  struct Bone {
    std::string name;
    std::optional<size_t> parent;
    Vector2 position;
    std::vector<Figure> figures;
  };
  struct Track {
    std::string animation;
    bool loops = false;
    float time = 0;
    float weight = 1;
    float fadePerSecond = 0;
  };

  void Configure(const SceneValues& values) override;
  void OnFrame() override;
  void ReadSkeleton(const Json& file);
  Affine LocalPlacement(const Bone& bone) const;

  std::vector<Bone> bones;  // parents first
  std::map<std::string, Animation> animations;
  std::map<int32_t, Track> tracks;
};
