#include "Scripts/Main/AOTGenericReferences.h"
#include "Platform/Engine/HostLog.h"
#include "Platform/Tasks/Tasks.h"

// Awaits every shape of task once, and discards the results.
Detached AOTGenericReferences::RegisterAsyncMethods() {
  co_await AsyncMethodInt();
  co_await AsyncMethodString();
  co_await AsyncMethodBool();
  co_await AsyncMethodFloat();
  co_await AsyncMethodSceneObject();
  co_await AsyncMethodVector3();
  co_await AsyncMethodList();
  co_await AsyncMethodDict();

  co_await AsyncMethodWithParam(42);
  co_await AsyncMethodWithParam("test");
  co_await AsyncMethodWithParam(Vector3{1, 1, 1});

  co_await AsyncMethodReturnInt();
  co_await AsyncMethodReturnString();
  co_await AsyncMethodReturnVector3();
  co_await AsyncMethodReturnList();

  try {
    co_await AsyncMethodThatMightFail();
  } catch (const std::exception&) {
    // It always fails: the point is to carry a failure through an await.
  }

  co_await JoinAll({AsyncMethodInt(), AsyncMethodString()});
  const Task<int32_t> integerFirst = AsyncMethodReturnInt();
  co_await JoinAll(integerFirst, AsyncMethodReturnString());
  co_await JoinAny({AsyncMethodInt(), AsyncMethodString()});

  co_await AsyncMethodWithDelay(100);
  co_await AsyncMethodWithDelay(std::chrono::milliseconds(100));
  HostLog::Info("异步任务的异步方法泛型注册完成");
}

Task<> AOTGenericReferences::AsyncMethodInt() { co_await Delay(1); }
Task<> AOTGenericReferences::AsyncMethodString() { co_await Delay(1); }
Task<> AOTGenericReferences::AsyncMethodBool() { co_await Delay(1); }
Task<> AOTGenericReferences::AsyncMethodFloat() { co_await Delay(1); }
Task<> AOTGenericReferences::AsyncMethodSceneObject() { co_await Delay(1); }
Task<> AOTGenericReferences::AsyncMethodVector3() { co_await Delay(1); }
Task<> AOTGenericReferences::AsyncMethodList() { co_await Delay(1); }
Task<> AOTGenericReferences::AsyncMethodDict() { co_await Delay(1); }

Task<> AOTGenericReferences::AsyncMethodWithParam(int32_t /*param*/) { co_await Delay(1); }
Task<> AOTGenericReferences::AsyncMethodWithParam(std::string /*param*/) { co_await Delay(1); }
Task<> AOTGenericReferences::AsyncMethodWithParam(Vector3 /*param*/) { co_await Delay(1); }

Task<int32_t> AOTGenericReferences::AsyncMethodReturnInt() {
  co_await Delay(1);
  co_return 42;
}

Task<std::string> AOTGenericReferences::AsyncMethodReturnString() {
  co_await Delay(1);
  co_return "test";
}

Task<Vector3> AOTGenericReferences::AsyncMethodReturnVector3() {
  co_await Delay(1);
  co_return Vector3{1, 1, 1};
}

Task<std::vector<int32_t>> AOTGenericReferences::AsyncMethodReturnList() {
  co_await Delay(1);
  co_return std::vector<int32_t>();
}

Task<> AOTGenericReferences::AsyncMethodThatMightFail() {
  co_await Delay(1);
  throw std::runtime_error("Test exception for AOT");
}

Task<> AOTGenericReferences::AsyncMethodWithDelay(int32_t milliseconds) {
  co_await Delay(milliseconds);
}

Task<> AOTGenericReferences::AsyncMethodWithDelay(Duration timeSpan) { co_await Delay(timeSpan); }
