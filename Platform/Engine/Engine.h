#pragma once

#include <functional>
#include <mutex>
#include <random>
#include <vector>

#include "Platform/Engine/AppFiles.h"
#include "Platform/Engine/Clock.h"
#include "Platform/Engine/KeyValueStore.h"
#include "Platform/Engine/Scheduler.h"
#include "Platform/Engine/Stage.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/Services/Services.h"
#include "Platform/Tasks/ThreadPool.h"

// All that the engine takes from the world. The clock and the services must outlive it.
struct EngineSetup {
  const Clock& clock;
  Services services;
  Path appFolder;
  Path dataFolder;  // must exist
  NetworkPolicy network;
  Vector2 screenSize;
  uint32_t randomSeed = 0;
};

// The application sets the wishes and the host follows them; the host reports the rest.
struct Screen {
  Vector2 size;
  bool anyKeyHeld = false;

  bool fullScreen = false;
  bool neverSleep = false;
  int32_t targetFrameRate = 30;
};

// The frame loop and what lives as long as it does. There is one engine at a time, and the thread
// that made it is the main thread. Other threads may use `Post`, `store`, `http`, `pool` and the
// constant members.
class Engine {
 public:
  explicit Engine(const EngineSetup& setup);
  // Stops and joins the pool, then destroys the scenes and the coroutines that its work may use.
  ~Engine();

  static bool IsRunning();
  // Throws unless one is running.
  static Engine& Current();

  // Runs the start-up hooks and enters the application's first scene. Throws if that has an error.
  void Start();
  // Takes in what has been posted, steps the components, resumes coroutines, and switches scenes.
  void RunFrame();

  // Asks the host to end the application after this frame.
  void Quit() { quitRequested = true; }
  bool IsQuitRequested() const { return quitRequested; }

  // Runs `work` on the main thread at the start of the next frame.
  void Post(std::function<void()> work);
  // How the native part calls in, from any thread. A failure is logged and the frame goes on.
  void PostNativeMessage(std::string objectPath, Message message);

  DevicePlatform Platform() const { return services.device->Info().platform; }

  // Seconds since the process started.
  float RealTime() const { return ToSeconds(clock.Now()); }
  int64_t FrameCount() const { return frameCount; }
  // The length of the last frame in seconds, and the sum of all, both under `timeScale`.
  float FrameTime() const { return ToSeconds(frameTime); }
  Duration GameTime() const { return gameTime; }

  // From `first` up to but excluding `end`; `first` when that range is empty.
  int32_t RandomInt(int32_t first, int32_t end);

  const Clock& clock;
  const Services services;
  const Path appFolder;
  const Path dataFolder;
  const Resources resources;
  BuiltinFiles builtinFiles;
  KeyValueStore store;
  HttpClient http;
  Scheduler scheduler;
  Stage stage;
  ThreadPool pool;
  Screen screen;
  float timeScale = 1;

 private:
  void AdvanceTime();
  std::vector<std::function<void()>> TakePosts();

  std::mt19937 random;
  std::mutex postsMutex;
  std::vector<std::function<void()>> posts;
  Duration frameStart;
  Duration frameTime{};
  Duration gameTime{};
  int64_t fixedSteps = 0;
  int64_t frameCount = 0;
  bool quitRequested = false;
};

// Defined as a global, it has the engine call a function once, before the first scene loads.
struct StartupHook {
  explicit StartupHook(void (*hook)());
};
