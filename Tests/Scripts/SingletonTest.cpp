#include "Scripts/Main/Singleton.h"

#include <future>
#include <latch>

#include "Tests/Support/Fixture.h"

namespace {

struct Counted : Singleton<Counted> {
  Counted() {
    if (std::exchange(failConstruction, false)) throw std::runtime_error("construction");
    ++constructed;
  }
  void OnInit() override {
    ++inits;
    seenInInit = &Instance();
    if (failInit) throw std::runtime_error("init");
  }
  void OnDeinit() override { ++deinits; }

  static inline int constructed = 0;
  static inline bool failConstruction = false;
  static inline bool failInit = false;
  int inits = 0;
  int deinits = 0;
  Counted* seenInInit = nullptr;
};

TEST(Singleton, RacingThreadsGetOneObjectInitialisedOnce) {
  EXPECT_EQ(Counted::InstanceNotAutoCreate(), nullptr);
  std::latch start(8);
  std::array<std::future<Counted*>, 8> readers;
  for (auto& reader : readers) {
    reader = std::async(std::launch::async, [&] {
      start.arrive_and_wait();
      return &Counted::Instance();
    });
  }
  for (auto& reader : readers) reader.wait();
  Counted& one = Counted::Instance();
  for (auto& reader : readers) EXPECT_EQ(reader.get(), &one);
  one.Init();
  EXPECT_EQ(Counted::constructed, 1);
  EXPECT_EQ(one.inits, 1);
  EXPECT_EQ(one.seenInInit, &one);
}

TEST(Singleton, DestroyEmptiesTheSlotFromAnyInitialisedObject) {
  Counted& first = Counted::Instance();
  Counted direct;
  direct.Destroy();
  EXPECT_EQ(Counted::InstanceNotAutoCreate(), &first);
  direct.Init();
  direct.Destroy();
  EXPECT_EQ(Counted::InstanceNotAutoCreate(), nullptr);
  EXPECT_EQ(direct.deinits, 1);

  EXPECT_NE(&Counted::Instance(), &first);
  direct.Destroy();
  EXPECT_NE(Counted::InstanceNotAutoCreate(), nullptr);
  EXPECT_EQ(first.deinits, 0);
}

TEST(Singleton, AFailedConstructionIsTriedAgainButAFailedHookIsNot) {
  Counted::failConstruction = Counted::failInit = true;
  EXPECT_THAT(Counted::Instance, Fails("construction"));
  EXPECT_THAT(Counted::Instance, Fails("init"));
  EXPECT_EQ(Counted::Instance().inits, 1);
}

}  // namespace
