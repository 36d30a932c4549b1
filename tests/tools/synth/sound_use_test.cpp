// Where the scenes use the sound set: every action a player makes or sees complete has its own
// fitting sound, a source that loops plays a sound made to loop, and no sound lies unused.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/tools/synth/test_audio.h"
#include "tools/synth/description.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace synth_test;

namespace {

// One sound named by a scene: on which object, in which component field, and whether the audio
// source that holds it loops.
struct SoundUse {
  std::string scene, object, field, sound;
  bool loops = false;
};

struct SceneSounds {
  std::vector<SoundUse> uses;
  std::vector<std::pair<std::string, std::set<std::string>>> tools;  // each MakeupTool and its sound fields
};

void collectComponent(const json& comp, const std::string& type, const std::string& scene, const std::string& object,
                      SceneSounds& out) {
  std::set<std::string> fields;
  for (const auto& [key, value] : comp.items()) {
    if (!value.is_string() || !value.get<std::string>().starts_with("sounds/")) continue;
    bool loops = type == "AudioSource" && comp.value("loop", false);
    out.uses.push_back({scene, object, type + "." + key, value.get<std::string>().substr(7), loops});
    fields.insert(key);
  }
  if (type == "MakeupTool") out.tools.emplace_back(scene + ": " + object, fields);
}

// Walks objects as the scenes write them: children with a "name" and a component list, and
// overrides keyed by an object's path with components keyed by type.
void collect(const json& j, const std::string& scene, const std::string& object, SceneSounds& out) {
  if (j.is_array()) {
    for (const json& item : j) collect(item, scene, object, out);
    return;
  }
  if (!j.is_object()) return;
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : object;
  if (auto c = j.find("components"); c != j.end()) {
    if (c->is_array())
      for (const json& comp : *c) collectComponent(comp, comp.value("type", ""), scene, name, out);
    else if (c->is_object())
      for (const auto& [type, comp] : c->items()) collectComponent(comp, type, scene, name, out);
  }
  for (const auto& [key, value] : j.items()) {
    if (key == "components") continue;
    bool override = value.is_object() && value.contains("components") && !value.contains("name");
    collect(value, scene, override ? key.substr(key.rfind('/') + 1) : name, out);
  }
}

const SceneSounds& sceneSounds() {
  static SceneSounds all = [] {
    SceneSounds s;
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir() / "scenes")) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      collect(json::parse(in), fs::relative(entry.path(), sourceDir()).string(), "", s);
    }
    return s;
  }();
  return all;
}

const std::map<std::string, synth::Sound>& descriptions() {
  static std::map<std::string, synth::Sound> all = [] {
    std::map<std::string, synth::Sound> d;
    for (const fs::path& f : soundFiles()) d.emplace(f.stem().string(), synth::loadDescription(f));
    return d;
  }();
  return all;
}

std::string where(const SoundUse& u) { return u.scene + ": " + u.object + " " + u.field + " = " + u.sound; }

TEST(SoundUse, EverySoundNamedExistsAndEverySoundIsNamed) {
  std::set<std::string> named;
  for (const SoundUse& u : sceneSounds().uses) {
    named.insert(u.sound);
    EXPECT_TRUE(descriptions().count(u.sound)) << where(u) << ": no such description";
  }
  for (const auto& [name, sound] : descriptions()) EXPECT_TRUE(named.count(name)) << name << " is used by no scene";
}

// A looping source plays a sound made to loop (a one-shot looped pulses through its silent
// tail), and a one-shot use plays a sound with an end (a loop played once stops on a cut).
TEST(SoundUse, ALoopingSourcePlaysALoopAndAOneShotUseASoundThatEnds) {
  for (const SoundUse& u : sceneSounds().uses) {
    auto d = descriptions().find(u.sound);
    if (d == descriptions().end()) continue;
    bool music = u.field.starts_with("PlaySound.bgMusic");
    EXPECT_EQ(d->second.loop, u.loops || music) << where(u) << (u.loops ? " loops" : " plays once");
  }
}

// A player hears a tool picked up and put down, every tool.
TEST(SoundUse, EveryToolSoundsWhenPickedUpAndPutDown) {
  ASSERT_FALSE(sceneSounds().tools.empty());
  for (const auto& [tool, fields] : sceneSounds().tools) {
    EXPECT_TRUE(fields.count("mouseDownfx")) << tool << " is picked up in silence";
    EXPECT_TRUE(fields.count("mouseUpfx")) << tool << " is put down in silence";
  }
}

// What each kind of action plays. A sound heard for one action is not reused for an unrelated
// one: the Play button does not squelch like a pimple, a tool does not fly in with a squeeze.
TEST(SoundUse, EachActionPlaysItsOwnKindOfSound) {
  struct Rule {
    const char* action;
    std::set<std::string> objects;  // matched by object name; empty to match by field
    std::string field;              // matched by component field; empty to match by object
    std::set<std::string> sounds;   // the sounds it may play; empty for any of `kind`
    synth::Kind kind = synth::Kind::None;
  } rules[] = {
      {"a tool picked up", {}, "MakeupTool.mouseDownfx", {"pop_small", "water", "tweezers"}},
      {"a tool put down", {}, "MakeupTool.mouseUpfx", {"tool_release"}},
      {"a tool flying in", {}, "MakeupTool.sceneSfx", {"whoosh", "whoosh_soft"}},
      {"a tool's holder leaving", {}, "MakeupTool.endSfx", {"whoosh", "whoosh_soft"}},
      {"a pinch or a rubbed step done", {}, "MakeupTool.pinchSfx", {"step_done", "sparkle"}},
      {"a tool at work", {}, "MakeupTool.dragSfx", {}, synth::Kind::Treatment},
      {"the Play button", {"Sfx_Play"}, "", {"button_play"}},
      {"a level's Next button", {"Next_Sound"}, "", {"button_play"}},
      {"a plain button press", {"HomeBtn_Sound", "Reply_Sound", "Sfx_Click", "Sfx_Level"}, "", {"click_soft"}},
      {"a level's finale", {"Finale_Sound"}, "", {"camera"}},
      {"an item unlocked", {"Unlock_Sound"}, "", {"unlock"}},
      {"the loading done", {"Completed_Audio"}, "", {"jingle_loading"}},
      {"the music", {}, "PlaySound.bgMusicMainmenu", {}, synth::Kind::Music},
  };
  for (const Rule& rule : rules) {
    int matched = 0;
    for (const SoundUse& u : sceneSounds().uses) {
      bool applies = rule.field.empty() ? rule.objects.count(u.object) > 0 : u.field == rule.field;
      if (!applies) continue;
      ++matched;
      if (!rule.sounds.empty()) EXPECT_TRUE(rule.sounds.count(u.sound)) << rule.action << ": " << where(u);
      auto d = descriptions().find(u.sound);
      if (rule.kind != synth::Kind::None && d != descriptions().end())
        EXPECT_EQ(int(d->second.kind), int(rule.kind)) << rule.action << ": " << where(u);
    }
    EXPECT_GT(matched, 0) << rule.action << " is found in no scene";
  }
}

}  // namespace
