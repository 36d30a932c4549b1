/*
 * Turns lifecycle hooks into strings such as "a.update", so that several components sharing one
 * journal reveal their relative order.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

// Records which hooks fired, in order, into a shared journal.
struct Recorder : engine::Component {
  // Not owned. While it is null, hooks are dropped silently, which covers those that fire before a
  // test sets it.
  std::vector<std::string>* journal = nullptr;
  std::string tag = "r";
  void note(const char* hook) {
    if (journal) journal->push_back(tag + "." + hook);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
};
