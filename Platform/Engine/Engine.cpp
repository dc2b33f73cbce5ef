/*
 * Drives the application frame by frame on the main thread. Each frame advances the time, runs
 * posted work, then fixed steps, components and the later coroutine phases, and finally lets the
 * stage end the frame. Other threads reach it through a locked list of posts, which is taken whole
 * and run without the lock.
 */
#include "Platform/Engine/Engine.h"

#include <algorithm>

#include "Platform/Data/Text.h"
#include "Platform/Engine/HostLog.h"

namespace {

constexpr std::chrono::milliseconds fixedStepLength{20};
// After a long stall the missed fixed steps are dropped rather than made up for.
constexpr int64_t maxFixedStepsPerFrame = 10;

Engine* current = nullptr;

std::vector<void (*)()>& StartupHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

}  // namespace

StartupHook::StartupHook(void (*hook)()) { StartupHooks().push_back(hook); }

// Members initialise in the order of their declaration, so the folders and the clock must stay
// declared ahead of the members built from them.
Engine::Engine(const EngineSetup& setup)
    : clock(setup.clock),
      services(setup.services),
      appFolder(setup.appFolder),
      dataFolder(setup.dataFolder),
      resources(appFolder / "Resources"),
      builtinFiles(appFolder / "Files"),
      store(dataFolder / "stored-settings.json"),
      http(setup.network, clock),
      screen{.size = setup.screenSize},
      random(setup.randomSeed),
      frameStart(clock.Now()) {
  // A throw here skips the destructor, so the running engine stays current.
  if (current) throw std::logic_error("an engine is running already");
  current = this;
}

Engine::~Engine() {
  pool.Stop();
  // Whatever goes here has destructors, and those may begin something new.
  do {
    // Posts are taken but not run. Destroying them can also start something, so the loop repeats
    // until one round finds nothing left.
    stage.Clear();
    scheduler.CancelAll();
  } while (!TakePosts().empty() || scheduler.AnyParked() || !stage.IsClear());
  // Cleared last, since destructors run by the loop may still ask for the current engine.
  current = nullptr;
}

bool Engine::IsRunning() { return current != nullptr; }

Engine& Engine::Current() {
  if (!current) throw std::logic_error("no engine is running");
  return *current;
}

void Engine::Start() {
  const Path scene = appFolder / "Start.scene.json";
  const std::string text = ReadFile(scene);
  for (const auto hook : StartupHooks()) RunGuarded(hook);
  WithContext(scene.string(), [&] { stage.Enter(Json::Parse(text), {}); });
}

void Engine::RunFrame() {
  AdvanceTime();
  // Work posted by this work waits for the next frame.
  for (const auto& work : TakePosts()) RunGuarded(work);
  const int64_t stepsDue = gameTime / fixedStepLength;
  // `fixedSteps` counts dropped steps too. If it is 50 and game time jumps to 2 s, 100 are due, so
  // it skips to 90 and ten run.
  for (fixedSteps = std::max(fixedSteps, stepsDue - maxFixedStepsPerFrame); fixedSteps < stepsDue;
       ++fixedSteps) {
    scheduler.Run(FramePhase::FixedStep);
  }
  stage.StepComponents();
  scheduler.Run(FramePhase::Update);
  scheduler.Run(FramePhase::Last);
  stage.EndFrame();
}

void Engine::Post(std::function<void()> work) {
  const std::lock_guard lock(postsMutex);
  posts.push_back(std::move(work));
}

void Engine::PostNativeMessage(std::string objectPath, Message message) {
  Post([this, objectPath = std::move(objectPath), message = std::move(message)] {
    WithContext(Format("native message {} to {}", message.method, objectPath), [&] {
      // Looked up when the post runs, because the stage belongs to the main thread and may change
      // until then.
      const Ref<SceneObject> object = stage.Root().Find(objectPath);
      if (!object) throw std::invalid_argument("no object has that name");
      object->Deliver(message);
    });
  });
}

int32_t Engine::RandomInt(int32_t first, int32_t end) {
  // The distribution includes its upper bound: 0 and 3 give 0, 1 or 2.
  return end <= first ? first : std::uniform_int_distribution(first, end - 1)(random);
}

void Engine::AdvanceTime() {
  const Duration now = clock.Now();
  const Duration passed = now - std::exchange(frameStart, now);
  // A negative scale counts as 0, so game time never runs backwards and the count of fixed steps
  // stays valid.
  frameTime = std::chrono::round<Duration>(passed * std::max(0.0, double{timeScale}));
  gameTime += frameTime;
  ++frameCount;
}

std::vector<std::function<void()>> Engine::TakePosts() {
  const std::lock_guard lock(postsMutex);
  return std::exchange(posts, {});
}
