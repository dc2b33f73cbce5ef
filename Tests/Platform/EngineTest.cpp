/*
 * Tests scenes, components, routines and tasks by stepping the engine by hand, so that the frame
 * in which something happens is exact. Components and routines append to one shared trace, whose
 * order is compared with the expected one. Whether a coroutine was freed is read from the use
 * count of a shared pointer it holds, which returns to 1 once the test's own copy is the last.
 * Many tests end with engine.reset(), since quitting has its own order of release.
 */
#include "Platform/Engine/SceneLoader.h"
#include "Platform/Tasks/Tasks.h"
#include "Scripts/Main/ApplicationBridge.h"
#include "Scripts/Main/MessageBox.h"
#include "Tests/Support/Fixture.h"

namespace {

using EngineTest = Fixture;

// Tests clear it midway to leave out steps that they do not check.
Texts trace;

class Tracer : public Component {
  void Note(const std::string& step) {
    // Recorded before the throw, so that a failing step appears in the trace too.
    trace.push_back(Object().name + " " + step);
    if (Object().name == "Faulty") throw std::runtime_error(step + " went wrong");
  }
  void OnCreate() override { Note("create"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
};
const ComponentType<Tracer> tracerType("Tracer");

// The members are pasted in as they are and must bring their own trailing comma.
std::string TracerObject(const char* name, const char* members = "") {
  return Format(R"({{"name": "{}", {} "components": [{{"type": "Tracer"}}]}})", name, members);
}

// Runs to its first wait as soon as it is started, so the name is traced once before any frame.
// The parameters are taken by value because the coroutine outlives the call; a non-null counter
// rises once per resumption.
Routine CountFrames(std::string name, std::shared_ptr<int> held = {}) {
  while (true) {
    trace.push_back(name);
    co_await NextFrame();
    if (held) ++*held;
  }
}

// Does what it can while its scene may still be refused.
class Hasty : public Component {
  void Configure(const SceneValues&) override {
    StartRoutine(CountFrames("hasty"));
    Object().KeepAcrossScenes();
  }
};
const ComponentType<Hasty> hastyType("Hasty");

class Mortal : public Component {
 public:
  // Goes through RunGuarded because an exception that leaves a destructor ends the program.
  ~Mortal() override { RunGuarded(onFreed); }
  std::function<void()> onFreed = [] {};
};
const ComponentType<Mortal> mortalType("Mortal");
constexpr const char* mortalObject = R"({"name": "M", "components": [{"type": "Mortal"}]})";

TEST_F(EngineTest, CreatesAllBeforeSteppingAnyAndContainsErrors) {
  EnterScene(TracerObject("Faulty") + "," + TracerObject("Off", R"("active": false,)") + "," +
             TracerObject("B"));
  Step();
  // A failed step stops neither the later steps of Faulty nor those of B. The inactive object is
  // created but gets no first frame and no frame.
  EXPECT_THAT(trace, ElementsAre("Faulty create", "Off create", "B create", "Faulty first",
                                 "B first", "Faulty frame", "B frame"));
  EXPECT_THAT(Log(),
              HasInOrder({"E ", "create went wrong", "first went wrong", "frame went wrong"}));
}

TEST_F(EngineTest, AFrameTakesInPostsThenStepsComponentsThenResumesInOrderOfStart) {
  EnterScene(TracerObject("A"));
  Step();
  trace.clear();
  // Created first but started last: a routine does nothing until Start, and the order of starting
  // decides the order of resuming.
  Routine second = CountFrames("second");
  CountFrames("first").Start();
  std::move(second).Start();
  engine->Post([] { trace.emplace_back("post"); });
  Step();
  EXPECT_THAT(trace, ElementsAre("first", "second", "post", "A frame", "first", "second"));
}

TEST_F(EngineTest, RoutinesGoWithTheirComponentEvenWhenTheyDestroyItThemselves) {
  EnterScene(TracerObject("A"));
  const Ref<Tracer> owner = &Part<Tracer>("A");
  const auto held = std::make_shared<int>();
  // The lambda captures nothing and receives its values as parameters, which live in the
  // coroutine. Captures would be lost with the lambda at the end of this statement.
  owner->StartRoutine([](Ref<SceneObject> object, std::shared_ptr<int> count) -> Routine {
    co_await NextFrame();
    object->Destroy();
    co_await NextFrame();
    ++*count;
  }(Object("A"), held));
  owner->StartRoutine(CountFrames("other", held));
  Step();
  Step();
  EXPECT_FALSE(owner);
  EXPECT_THAT([&] { owner->Object(); }, Fails("destroyed"));
  // Both routines would have raised the count on their next resumption. The second was due in the
  // very frame in which the first destroyed the object, and must not run even then.
  EXPECT_EQ(*held, 0);
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(EngineTest, ASceneWithAnErrorChangesNothing) {
  EnterScene(TracerObject("A"));
  for (const auto& [component, error] : std::map<std::string, std::string>{
           {R"({"type": "Nope"})", "objects[1].components[0].type: no component is registered"},
           {R"({"type": "Label", "text": 1})", "components[0].text: expected a string"},
           {R"({"type": "HotFixScene", "progress": "B"})", "progress: that object lacks"},
           {R"({"type": "HotFixScene", "progress": "A"})", "progress: no object has that path"}}) {
    const std::string object = R"({"name": "B", "components": [)" + component + "]}";
    EXPECT_THAT(
        [&] { EnterScene(R"({"name": "H", "components": [{"type": "Hasty"}]},)" + object); },
        Fails(error));
    EXPECT_TRUE(Object("A") && !Object("B") && !Object("H"));
    // Drops whatever the refused attempt traced; the frame that follows shows that Hasty's routine
    // does not go on.
    trace.clear();
    Step();
    EXPECT_THAT(trace, ElementsAre("A frame"));
  }
}

TEST_F(EngineTest, TheTrialOfATemplateLeavesNothingRunning) {
  Replace(app / "Resources/Dialogs/MessageBox.json", R"("Modal"})",
          R"("Modal"}, {"type": "Hasty"})");
  StartEngine();
  MessageBox::CheckTemplate();
  Step();
  // One entry: the routine ran up to its first wait during the trial, and the frame afterwards did
  // not resume it.
  EXPECT_THAT(trace, ElementsAre("hasty"));
}

TEST_F(EngineTest, ADestroyedObjectCannotBeKept) {
  EnterScene(R"({"name": "Old", "children": [{"name": "Child"}]})");
  SceneObject& child = *Object("Old/Child");
  Object("Old")->Destroy();
  // Keeping an object moves it to the top of the stage, which would rescue the child of a
  // destroyed parent.
  child.KeepAcrossScenes();
  EXPECT_THAT(engine->stage.Root().Children(), IsEmpty());
}

TEST_F(EngineTest, WhatADestructorBeginsAtQuitGoesWhileTheEngineIsStillThere) {
  EnterScene(mortalObject);
  const auto held = std::make_shared<int>();
  // A chain of late work: freeing M creates another object, freeing that one posts a callback, and
  // dropping the callback starts a routine. Quitting has to go on clearing until nothing is left,
  // with Engine::Current() usable throughout.
  Part<Mortal>("M").onFreed = [&held] {
    const auto late = Engine::Current().stage.Instantiate(
        Json::Parse(Format(R"({{"objects": [{}]}})", mortalObject)));
    late->FindComponent<Mortal>()->onFreed = [&held] {
      // A shared_ptr with a deleter calls it even for a null pointer, so this runs code when its
      // last copy goes.
      const std::shared_ptr<void> last(nullptr,
                                       [&held](void*) { CountFrames("last", held).Start(); });
      Engine::Current().Post([last] {});
    };
  };
  engine.reset();
  EXPECT_THAT(trace, ElementsAre("last"));
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(EngineTest, QuittingLeavesARoutineOnItsOwnAwaiterUnlessADestructorWakesIt) {
  // Hands the coroutine to the keyboard callback, so the engine does not know that it is waiting.
  struct Submitted : std::suspend_always {
    static void await_suspend(std::coroutine_handle<> handle) {
      ApplicationBridge::SetKeyboardSubmit([handle] { handle.resume(); });
    }
  };
  const auto awaitSubmit = [](std::shared_ptr<int> count) -> Routine {
    co_await Submitted();
    ++*count;
    co_await NextFrame();
    ++*count;
  };
  StartEngine();
  const auto woken = std::make_shared<int>();
  const auto left = std::make_shared<int>();
  const auto wake = [&](int*) {
    ApplicationBridge().KeyboardSubmit();
    awaitSubmit(left).Start();
  };
  awaitSubmit(woken).Start();
  // The null pointer keeps the routine from counting; its deleter runs when quitting frees the
  // routine, and that is the moment at which the first waiter wakes.
  CountFrames("waker", std::shared_ptr<int>(nullptr, wake)).Start();
  engine.reset();
  // Woken during the quit, it counts once, then waits for a frame that does not come and is freed.
  // The one started afterwards has nobody to wake it, so its coroutine still holds the second
  // reference to left.
  EXPECT_EQ(*woken, 1);
  EXPECT_EQ(woken.use_count(), 1);
  EXPECT_EQ(left.use_count(), 2);
}

TEST_F(EngineTest, SwitchesScenesBetweenFramesByPriorityAndKeepsMarkedObjects) {
  EnterScene(R"({"name": "Old", "children": [{"name": "Kept"}]})");
  Object("Old/Kept")->KeepAcrossScenes();
  engine->stage.RequestScene(Json::Parse(R"({"objects": [{"name": "Added"}]})"),
                             {.mode = SceneMode::Additive, .activateOnLoad = false});
  // Asked for later but with the higher priority, so it goes first. In the other order, New would
  // replace the scene and take Added with it.
  engine->stage.RequestScene(Json::Parse(R"({"objects": [{"name": "New"}]})"), {.priority = 100});
  EXPECT_TRUE(Object("Old"));
  Step();
  EXPECT_TRUE(!Object("Old") && Object("Kept") && Object("New"));
  EXPECT_FALSE(Object("Added")->active);
}

TEST_F(EngineTest, TheStoreWritesByItselfAndSetsAnUnreadableFileAside) {
  const Path file = data / "stored-settings.json";
  Write(file, R"({"a": "cut)");
  StartEngine().store.Set("b", "文\n");
  EXPECT_EQ(engine->store.Find("a"), std::nullopt);
  EXPECT_THAT(Log(), StartsWith("W stored settings set aside"));
  EXPECT_EQ(ReadFile(file.string() + ".unreadable"), R"({"a": "cut)");
  // The damaged file has been moved away, so a file at this path can only come from the store's
  // own writing; nothing here asks for it.
  RunUntil([&] { return exists(file); });
  EXPECT_EQ(KeyValueStore(file).Get("b"), "文\n");
}

using TasksTest = Fixture;

Task<int> FailAfter(int32_t milliseconds) {
  co_await Delay(milliseconds);
  throw std::runtime_error("too late");
}

TEST_F(TasksTest, DelaysCountScaledTimeFromTheNextFrame) {
  StartEngine();
  EXPECT_THROW(Delay(-1), std::out_of_range);
  // Inside a coroutine the exception does not reach the caller but ends the task, here before any
  // frame.
  EXPECT_EQ(FailAfter(-1).Status(), TaskStatus::Failed);
  const Task<> none = Delay(0);
  const Task<> delay = Delay(100);
  EXPECT_FALSE(none.IsDone());

  // At scale 0 the hour counts for nothing. At 0.5, 198 ms count as 99 and leave the delay of 100
  // open; 2 ms more complete it.
  engine->timeScale = 0;
  Step(1h);
  engine->timeScale = 0.5;
  Step(198ms);
  EXPECT_TRUE(none.IsDone() && !delay.IsDone());
  Step(2ms);
  EXPECT_TRUE(delay.Succeeded());
}

TEST_F(TasksTest, OnlyACoroutineThatNobodyCanAwaitLogsItsFailure) {
  StartEngine();
  // The task is dropped, but its caller could have awaited the error, so nothing is logged. A
  // Detached coroutine offers no such chance.
  FailAfter(1);
  Step(1ms);
  EXPECT_EQ(Log(), "");
  FireAndForget([]() -> Detached { co_await FailAfter(1); });
  Step(1ms);
  EXPECT_EQ(Log(), "E std::runtime_error: too late\n");
}

TEST_F(TasksTest, JoinsEndInTheFrameOfTheirDecidingTask) {
  StartEngine();
  const Task<> loser = Delay(20);
  const Task<int32_t> any = JoinAny({loser, Delay(10)});
  const Task<> all = JoinAll({Delay(20), Delay(10)});
  const Operation pair = JoinAll(FailAfter(-1), FailAfter(20));
  const Operation failing = JoinAll({[]() -> Task<> { co_await FailAfter(10); }(),
                                     []() -> Task<> { co_await FailAfter(-1); }(), Delay(20)});
  Step(10ms);
  // The index of the task that won. The loser is not cancelled and ends at 20 ms.
  EXPECT_EQ(any.Result(), 1);
  EXPECT_FALSE(all.IsDone() || pair.IsDone() || failing.IsDone());
  Step(10ms);
  EXPECT_TRUE(all.Succeeded() && loser.Succeeded());
  // A join waits for all its tasks even after a failure, then reports the error of the failed task
  // listed first, not of the one that failed first in time: "too late" came 10 ms after the
  // negative delay.
  EXPECT_EQ(pair.Error(), "a delay cannot be negative");
  EXPECT_EQ(failing.Error(), "too late");
}

TEST_F(TasksTest, AConditionGoesWithTheRoutineThatWaitsForItEvenThroughAJoin) {
  int polls = 0;
  // Stays false while counting how often it is asked; the copies share the counter by reference.
  const auto never = [&polls] { return ++polls < 0; };
  const std::function<Task<>()> waits[]{
      [&] { return WaitUntil(never); },
      [&] { return WaitWhile(std::not_fn(never)); },
      [&] {
        return JoinAll({WaitUntil(never), Delay(1)});
      },
  };
  const auto await = [](auto task) -> Routine { co_await task; };
  EnterScene(mortalObject);
  for (const auto& wait : waits) Part<Mortal>("M").StartRoutine(await(wait()));
  Part<Mortal>("M").StartRoutine(
      await(JoinAll(JoinAny({WaitUntil(never), Delay(1)}), CompletedTask(1))));
  EnterScene("");
  // One poll for each of the four waits, and the further frame adds none: freeing the routine
  // frees its task and the conditions nested in joins.
  EXPECT_EQ(polls, 4);
  Step();
  EXPECT_EQ(polls, 4);
}

TEST_F(TasksTest, WaitsArePolledOncePerFrameAndEndSafely) {
  const Ref<SceneObject> object = StartEngine().stage.CreateObject();
  int polls = 0;
  const Task<> endless = WaitWhile([&polls] { return ++polls; });
  const Task<> failing = WaitUntil([]() -> bool { throw std::runtime_error("no"); });
  const auto moved = WaitForChange(object, &SceneObject::position);
  const auto turned = WaitForChange(object, &SceneObject::rotation);
  object->position.x = 3;
  Step(100ms);
  object->Destroy();
  Step(100ms);
  // One poll in each of the two frames and none at the call itself.
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(failing.Status(), TaskStatus::Failed);
  // The change was seen in the first frame, so destroying the object later does not take the
  // result back. The wait for the rotation had no result yet and is cancelled.
  EXPECT_EQ(moved.Result().x, 3);
  EXPECT_EQ(turned.Status(), TaskStatus::Canceled);
}

TEST_F(TasksTest, YieldsFollowThePhasesOfTheFrame) {
  StartEngine();
  for (const FramePhase phase : {FramePhase::Last, FramePhase::Update, FramePhase::FixedStep}) {
    // The phase is a parameter because the lambda is gone by the time the coroutine resumes.
    [](FramePhase awaited) -> Detached {
      co_await YieldTo(awaited);
      trace.push_back(std::to_string(static_cast<int>(awaited)));
    }(phase);
  }
  Step(20ms);
  EXPECT_THAT(trace, ElementsAre("0", "1", "2"));
}

TEST_F(TasksTest, PoolWorkRunsElsewhereAndQuittingStopsIt) {
  StartEngine();
  const auto here = std::this_thread::get_id();
  EXPECT_NE(Await(RunOnPool([] { return std::this_thread::get_id(); })).Result(), here);
  EXPECT_EQ(Await(RunOnPool([] { throw std::runtime_error("no"); })).Error(), "no");
  EXPECT_EQ(Await(ToTask(std::async([] { return 7; }))).Result(), 7);

  const auto held = std::make_shared<int>();
  RunStoppable([held](const std::stop_token& stop) { Pause(1h, stop); });
  ContinueOnMainThread(WaitUntil([held] { return false; }), [](auto&) {});
  Step();
  engine.reset();
  // Neither the stopped work nor the condition that stays false survives the quit.
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(TasksTest, QuittingEndsPoolWorkBeforeItFreesAComponent) {
  EnterScene(mortalObject);
  std::atomic<bool> working = false;
  Part<Mortal>("M").onFreed = [&] { EXPECT_FALSE(working); };
  RunStoppable([&](const std::stop_token& stop) {
    working = true;
    Pause(1h, stop);
    working = false;
  });
  // Without this wait the engine could quit before the work began, and the check in the destructor
  // would prove nothing.
  RunUntil([&] { return working.load(); });
  engine.reset();
}

TEST_F(TasksTest, WorkThatGetsNoNewThreadWaitsForAnOldOneOrFails) {
  const auto begin = [] { return RunOnPool([] {}); };
  StartEngine();
  // With no thread in the pool, nothing could ever run the work, so it fails. Below, a busy thread
  // exists, and the work waits until that one is released.
  EXPECT_EQ(Await(WithoutNewThreads(begin)).Status(), TaskStatus::Failed);

  std::stop_source release;
  RunStoppable([](const std::stop_token& stop) { Pause(1h, stop); }, release);
  const Task<> queued = WithoutNewThreads(begin);
  release.request_stop();
  EXPECT_TRUE(Await(queued).Succeeded());
}

}  // namespace
