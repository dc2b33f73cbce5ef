#include "Platform/Ui/SkeletonPlayer.h"

#include <algorithm>
#include <cmath>

#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Engine/SceneLoader.h"

namespace {

const ComponentType<SkeletonPlayer> type("SkeletonPlayer");

}  // namespace

void SkeletonPlayer::SetAnimation(int32_t track, const std::string& name, bool loops) {
  if (!animations.contains(name)) {
    throw std::invalid_argument(Format("the skeleton has no animation \"{}\"", name));
  }
  tracks[track] = {.animation = name, .loops = loops};
}

void SkeletonPlayer::SetEmptyAnimation(int32_t track, float mixSeconds) {
  if (mixSeconds > 0 && tracks.contains(track)) {
    tracks[track].fadePerSecond = 1 / mixSeconds;
  } else {
    tracks.erase(track);
  }
}

std::optional<std::string> SkeletonPlayer::AnimationOn(int32_t track) const {
  if (!tracks.contains(track)) return std::nullopt;
  return tracks.at(track).animation;
}

std::vector<SkeletonPlayer::PlacedFigure> SkeletonPlayer::Pose() const {
  std::vector<Affine> placements;
  std::vector<PlacedFigure> pose;
  for (const Bone& bone : bones) {
    placements.push_back((bone.parent ? placements[*bone.parent] : Affine{}) *
                         LocalPlacement(bone));
    for (const Figure& figure : bone.figures) pose.push_back({placements.back(), &figure});
  }
  return pose;
}

Affine SkeletonPlayer::LocalPlacement(const Bone& bone) const {
  Vector2 position = bone.position;
  Rotation rotation;
  float scale = 1;
  for (const auto& [number, track] : tracks) {
    const Key key = animations.at(track.animation).Sample(bone.name, track.time);
    position = {position.x + key.shift.x * track.weight, position.y + key.shift.y * track.weight};
    rotation.degrees += key.degrees * track.weight;
    scale += key.growth * track.weight;
  }
  return Affine::From(position, rotation, {scale, scale});
}

void SkeletonPlayer::OnFrame() {
  const float passed = Engine::Current().FrameTime();
  for (auto& [number, track] : tracks) {
    track.time += passed;
    if (track.loops) track.time = std::fmod(track.time, animations.at(track.animation).duration);
    track.weight -= track.fadePerSecond * passed;
  }
  std::erase_if(tracks, [](const auto& entry) { return entry.second.weight <= 0; });
}

void SkeletonPlayer::Configure(const SceneValues& values) {
  const auto path = values.At("skeleton").As<std::string>();
  WithContext(path, [&] { ReadSkeleton(Json::Parse(Engine::Current().resources.Require(path))); });
  if (const auto first = values.Find("animation")) SetAnimation(0, first->As<std::string>(), true);
}

void SkeletonPlayer::ReadSkeleton(const Json& file) {
  for (const Json& description : file.At("bones").Items()) {
    Bone bone;
    bone.name = description.At("name").As<std::string>();
    description.Read("position", bone.position);
    description.Read("figures", bone.figures);
    if (const auto parent = description.Find("parent")) {
      const auto found = std::find_if(bones.begin(), bones.end(), [&](const Bone& earlier) {
        return earlier.name == parent->As<std::string>();
      });
      if (found == bones.end()) parent->Reject("no earlier bone has that name");
      bone.parent = found - bones.begin();
    }
    bones.push_back(std::move(bone));
  }
  file.Read("animations", animations);
}

void SkeletonPlayer::Key::ReadJson(const Json& json) {
  time = json.At("time").As<float>();
  json.Read("shift", shift);
  json.Read("degrees", degrees);
  json.Read("growth", growth);
}

void SkeletonPlayer::Animation::ReadJson(const Json& json) {
  duration = json.At("duration").As<float>();
  if (duration <= 0) json.At("duration").Reject("expected a positive number");
  json.Read("keys", keysOfBone);
}

// Between two keys a bone starts and stops gently; outside them it holds still.
SkeletonPlayer::Key SkeletonPlayer::Animation::Sample(const std::string& bone, float time) const {
  const auto found = keysOfBone.find(bone);
  if (found == keysOfBone.end() || found->second.empty()) return {};
  const std::vector<Key>& keys = found->second;
  const auto to =
      std::find_if(keys.begin(), keys.end(), [time](auto& key) { return key.time > time; });
  if (to == keys.begin()) return keys.front();
  if (to == keys.end()) return keys.back();

  const Key& from = *std::prev(to);
  const float part = (time - from.time) / (to->time - from.time);
  const auto blend = [eased = part * part * (3 - 2 * part)](float a, float b) {
    return std::lerp(a, b, eased);
  };
  return {.time = time,
          .shift = {blend(from.shift.x, to->shift.x), blend(from.shift.y, to->shift.y)},
          .degrees = blend(from.degrees, to->degrees),
          .growth = blend(from.growth, to->growth)};
}
