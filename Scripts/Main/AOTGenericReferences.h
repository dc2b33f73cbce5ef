#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/Routine.h"

// The warm-up, run once before the first scene. It uses tasks, requests and loads over the kinds of
// value that the downloaded module uses, so that the host's own code holds those instances. Nothing
// waits for it or reads what it produces.
class AOTGenericReferences {
  static const StartupHook startupHook;

  static void RegisterAOT();
  static void RegisterBasicTaskGenerics();
  static void RegisterTaskExtensions();
  static void RegisterTaskMethods();
  static std::shared_ptr<FrameIterator> TestIterator();

  // AOTGenericReferences.Chain.cpp
  static Detached RegisterAsyncMethods();
  static Task<> AsyncMethodInt();
  static Task<> AsyncMethodString();
  static Task<> AsyncMethodBool();
  static Task<> AsyncMethodFloat();
  static Task<> AsyncMethodSceneObject();
  static Task<> AsyncMethodVector3();
  static Task<> AsyncMethodList();
  static Task<> AsyncMethodDict();
  static Task<> AsyncMethodWithParam(int32_t param);
  static Task<> AsyncMethodWithParam(std::string param);
  static Task<> AsyncMethodWithParam(Vector3 param);
  static Task<int32_t> AsyncMethodReturnInt();
  static Task<std::string> AsyncMethodReturnString();
  static Task<Vector3> AsyncMethodReturnVector3();
  static Task<std::vector<int32_t>> AsyncMethodReturnList();
  static Task<> AsyncMethodThatMightFail();
  static Task<> AsyncMethodWithDelay(int32_t milliseconds);
  static Task<> AsyncMethodWithDelay(Duration timeSpan);
};
