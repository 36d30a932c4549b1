/*
 * Feeds clip, controller and scene data with mistakes in it to the loaders and checks the wording
 * of the errors, then checks that good data loads and plays. The table-driven tests write one
 * broken file after another to the same path in a throw-away assets folder, load it, and search
 * the error for the file's path and for the problem. The scene test hands JSON text to a
 * SceneLoader, moves the result into the fixture's runtime and steps it to see the effects run.
 * The last test works without the fixture and points the process-wide Resources at the shipped
 * assets.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/fx/animation.h"
#include "engine/fx/animation_clip.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "fx_fixture.h"

using namespace engine;
using fxtest::FxTest;

namespace {

// One row of a table of broken files. `what` labels a failing row through SCOPED_TRACE, and
// `expected` is matched as a substring, so a row may leave out the part that says where the
// problem sits.
struct BadFile {
  const char* what;
  const char* text;      // written to Anim/Bad.anim.json (or .controller.json)
  const char* expected;  // must appear in the error after the file's name
};

// Joins the errors into one string, so a search does not depend on how many there are or in which
// order they came. The newline after each keeps the end of one and the start of the next from
// forming a false match.
std::string allText(const SceneErrors& errors) {
  std::string s;
  for (auto& e : errors) s += e.text + "\n";
  return s;
}

}  // namespace

TEST_F(FxTest, BadClipFilesGiveAnErrorNamingTheFileAndTheProblem) {
  // The missing-sprite row needs this one to exist: its key 0 names Obj/A and must pass, so that
  // the error falls on keys[1] with Obj/Nope.
  assets.sprite("Obj/A");
  // Positions in the expected texts count from 0: in the out-of-order row the keys are at 1 and
  // 0.5, and the second of them is reported as keys[1]. The row that is not JSON has to stay last,
  // because the check after the loop loads the file once more.
  const BadFile cases[] = {
      {"unknown track kind", R"({"tracks": [{"kind": "colour", "keys": [[0, 1]]}]})",
       "tracks[0]: unknown track kind \"colour\"; expected one of position, rotation, scale, alpha, sprite, active"},
      {"bad key value", R"({"tracks": [{"kind": "position", "keys": [[0, [0, 0]], [1, "left"]]}]})",
       "tracks[0].keys[1]: a position key needs [x, y], got \"left\""},
      {"bad key shape", R"({"tracks": [{"kind": "alpha", "keys": [0.5]}]})",
       "tracks[0].keys[0]: expected a key {\"t\": seconds, \"v\": value} or [seconds, value], got 0.5"},
      {"key without a time", R"({"tracks": [{"kind": "alpha", "keys": [{"v": 1}]}]})",
       "tracks[0].keys[0]: a key needs its time \"t\""},
      {"keys out of order", R"({"tracks": [{"kind": "rotation", "keys": [[1, 0], [0.5, 90]]}]})",
       "tracks[0].keys[1]: key time 0.5 comes before the previous key's 1.0"},
      {"negative time", R"({"tracks": [{"kind": "rotation", "keys": [[-1, 0]]}]})",
       "tracks[0].keys[0]: the key time must not be negative, got -1"},
      {"unknown ease", R"({"tracks": [{"kind": "rotation", "keys": [[0, 0], [1, 9, "OutBoing"]]}]})",
       "tracks[0].keys[1]: unknown ease 'OutBoing'"},
      {"ease on a stepped track", R"({"tracks": [{"kind": "active", "keys": [[0, true, "Linear"]]}]})",
       "a active track jumps from key to key and takes no ease"},
      {"missing sprite", R"({"tracks": [{"path": "Hand", "kind": "sprite", "keys": [[0, "Obj/A"], [1, "Obj/Nope"]]}]})",
       "tracks[0].keys[1]: no resource 'Obj/Nope'"},
      {"track without keys", R"({"tracks": [{"kind": "scale", "keys": []}]})",
       "tracks[0]: a track needs a non-empty list of \"keys\""},
      {"bad child path", R"({"tracks": [{"path": "Arm//Hand", "kind": "scale", "keys": [[0, 1]]}]})",
       "tracks[0]: bad child path 'Arm//Hand'"},
      {"misspelt key", R"({"lenght": 2, "tracks": []})",
       "unknown key 'lenght' in a clip (it may have: name, length, loop, tracks, events)"},
      {"no tracks", R"({"name": "X"})", "a clip needs a list of \"tracks\""},
      {"looping without length", R"({"loop": true, "tracks": [{"kind": "alpha", "keys": [[0, 1]]}]})",
       "a looping clip needs a length above 0"},
      {"event after the end", R"({"length": 1, "tracks": [], "events": [{"t": 2, "call": "Play"}]})",
       "events: an event at 2.0 s lies after the end of the clip (length 1.0 s)"},
      {"not JSON", "{\"tracks\": [\n  {\"kind\": \"alpha\",, }\n]}", "not valid JSON"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row overwrites the file of the row before, so the load must see the new text and not an
    // earlier result.
    assets.write("Anim/Bad.anim.json", c.text);
    std::string error;
    EXPECT_FALSE(tryLoadClip("Anim/Bad", &error));
    // Whatever stands in front of `assets/` does not matter to the search. The colon and space tie
    // the path to the message after it.
    EXPECT_NE(error.find("assets/Resources/Anim/Bad.anim.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // A parse error says where in the file.
  std::string error;
  tryLoadClip("Anim/Bad", &error);
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST_F(FxTest, MissingAndRefusedClipPathsAreClearErrors) {
  std::string error;
  // The message gives both the resource path as asked for and the file name made from it by adding
  // the extension.
  EXPECT_FALSE(tryLoadClip("Anim/Missing", &error));
  EXPECT_NE(error.find("animation clip: no resource 'Anim/Missing': looked for Anim/Missing.anim.json"), std::string::npos)
      << error;
  // A path that climbs out of the resource folder gets its own message instead of being reported
  // as a missing file.
  EXPECT_FALSE(tryLoadClip("../outside", &error));
  EXPECT_NE(error.find("resource path '../outside' is refused"), std::string::npos) << error;
  // loadClip throws where tryLoadClip returns an empty reference and fills in the error.
  EXPECT_THROW(loadClip("Anim/Missing"), AnimationDataError);

  // Has to be in place before the component calls below, which report failure through their return
  // value and the log rather than by throwing.
  LogCapture log;
  auto& a = object("A").addComponent<Animation>();
  EXPECT_FALSE(a.addClip("Anim/Missing"));
  EXPECT_TRUE(log.contains("no resource 'Anim/Missing'", LogLevel::Error));
  // The failed addClip added nothing, so there is no clip to fall back on.
  EXPECT_FALSE(a.play());
  EXPECT_TRUE(log.contains("Animation on 'A': no clip to play", LogLevel::Error));
}

TEST_F(FxTest, AnEditedClipFileIsReadAgainAndAnUnchangedOneIsShared) {
  assets.write("Anim/Edit.anim.json", R"({"tracks": [{"kind": "alpha", "keys": [[0, 1]]}]})");
  // This file gives no name, so the clip takes it from the file: Edit.anim.json becomes "Edit".
  ClipRef first = loadClip("Anim/Edit");
  EXPECT_EQ(first->name, "Edit");
  EXPECT_EQ(loadClip("Anim/Edit"), first);
  assets.write("Anim/Edit.anim.json", R"({"name": "Edited", "tracks": [{"kind": "alpha", "keys": [[0, 0.5]]}]})");
  ClipRef second = loadClip("Anim/Edit");
  // `first` is still held here, so an old and a new clip are being compared, both alive.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->name, "Edited");
  EXPECT_EQ(loadClip("Anim/Edit.anim.json")->name, "Edited");  // the full file name works too
}

TEST_F(FxTest, BadControllerFilesGiveAnErrorNamingTheFileAndTheProblem) {
  // Rows that are not about the clip refer to this file. Without it they would fail on a missing
  // clip before reaching the mistake they are meant to show.
  assets.write("Anim/Ok.anim.json", R"({"tracks": [{"kind": "alpha", "keys": [[0, 1]]}]})");
  // A state's clip may be a resource path or a clip written in place. For the second kind the
  // error nests: first the state, then "clip:", then the track inside it.
  const BadFile cases[] = {
      {"missing clip", R"({"states": [{"name": "Hand", "clip": "Anim/Nope"}]})",
       "states[0] (\"Hand\"): animation clip: no resource 'Anim/Nope'"},
      {"bad inline clip", R"({"states": [{"name": "Hand", "clip": {"tracks": [{"kind": "wobble", "keys": [[0, 1]]}]}}]})",
       "states[0] (\"Hand\"): clip: tracks[0]: unknown track kind \"wobble\""},
      {"no clip", R"({"states": [{"name": "Hand"}]})", "states[0] (\"Hand\"): a state needs a \"clip\""},
      {"unknown default", R"({"defaultState": "Fist", "states": [{"name": "Hand", "clip": "Anim/Ok"}]})",
       "defaultState: names no state: \"Fist\""},
      {"unknown next", R"({"states": [{"name": "Hand", "clip": "Anim/Ok", "next": "Wave"}]})",
       "\"next\" names no state: 'Wave'"},
      {"two states, one name", R"({"states": [{"name": "A", "clip": "Anim/Ok"}, {"name": "A", "clip": "Anim/Ok"}]})",
       "states[1]: a second state called 'A'"},
      {"no states", R"({"states": []})", "a controller needs a non-empty list of \"states\""},
      {"negative speed", R"({"states": [{"name": "A", "clip": "Anim/Ok", "speed": -1}]})",
       "\"speed\" must be a number of at least 0, got -1"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    assets.write("Anim/Bad.controller.json", c.text);
    std::string error;
    EXPECT_FALSE(tryLoadController("Anim/Bad", &error));
    EXPECT_NE(error.find("assets/Resources/Anim/Bad.controller.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  LogCapture log;
  auto& an = object("Hand").addComponent<Animator>();
  EXPECT_FALSE(an.setController("Anim/Absent"));
  EXPECT_TRUE(log.contains("animator controller: no resource 'Anim/Absent'", LogLevel::Error));
  EXPECT_FALSE(an.play("Hand"));
  // Nothing is checked after this step; it runs a frame with the Animator left without a
  // controller.
  rt.step(0.1);
}

TEST_F(FxTest, SceneDataPlacesEffectsAndReportsBadOnesByFileObjectAndField) {
  assets.write("Anim/Tool1_Open.anim.json",
               R"({"tracks": [{"path": "Lid", "kind": "rotation", "keys": [[0, 0], [1, 90]]}]})");
  assets.write("Anim/Hand.controller.json", R"({"states": [{"name": "Hand", "clip": "Anim/Tool1_Open"}]})");
  SceneLoader loader(assets.base() / "scenes");
  // Tool1 takes one clip by path and one written in place, and its child is called Lid because the
  // track in Tool1_Open looks for that path. The Animator is loaded but disabled, so the Animation
  // alone turns the lid.
  auto good = loader.loadSceneText(R"({"objects": [
      {"name": "Tool1", "components": [
         {"type": "Animation", "clips": ["Anim/Tool1_Open",
            {"name": "Wiggle", "loop": true, "length": 1, "tracks": [{"kind": "rotation", "keys": [[0, -5], [0.5, 5], [1, -5]]}]}],
          "clip": "Tool1_Open"},
         {"type": "Animator", "controller": "Anim/Hand", "enabled": false}],
       "children": [{"name": "Lid"}]},
      {"name": "Glitter", "components": [{"type": "ParticleSystem", "preset": "Sparkle", "rate": 3, "seed": 7}]}]})",
                                   "scenes/Fx.json", "Fx");
  // Stops here on failure, since the lines below need the loaded scene.
  ASSERT_TRUE(good.ok()) << allText(good.errors);
  rt.replaceActiveScene(std::move(good.scene));
  GameObject* tool = rt.find("Tool1");
  ASSERT_TRUE(tool);
  auto* anim = tool->getComponent<Animation>();
  ASSERT_EQ(anim->clips.size(), 2u);
  EXPECT_TRUE(anim->isPlaying("Tool1_Open"));  // playAutomatically
  rt.step(0.5);
  // The track turns the lid from 0 to 90 degrees over one second, so half a second gives 45.
  EXPECT_FLOAT_EQ(tool->findChild("Lid")->transform().localEulerAngles.z, 45);
  anim->play("Wiggle");
  // No step lies between play and this check: play itself must apply the pose at time 0, which is
  // the key of -5. That track has no path, so it turns the tool and not the lid.
  EXPECT_FLOAT_EQ(tool->transform().localEulerAngles.z, -5);

  auto* ps = rt.find("Glitter")->getComponent<ParticleSystem>();
  EXPECT_EQ(ps->particleShape, ParticleShape::Star);  // from the preset
  EXPECT_FLOAT_EQ(ps->rate, 3);                       // the scene's own value wins
  EXPECT_TRUE(ps->isPlaying());
  rt.advance(1.0);
  EXPECT_GT(ps->particleCount(), 0u);

  // Four mistakes in one scene: a missing clip, a missing controller, an unknown preset and a
  // lifetime whose max is below its min. The checks want all four from a single load, so the
  // loader must carry on after the first.
  auto bad = loader.loadSceneText(R"({"objects": [
      {"name": "Tool2", "components": [{"type": "Animation", "clips": ["Anim/Nope"]},
                                       {"type": "Animator", "controller": "Anim/Nope"}]},
      {"name": "Fx", "components": [{"type": "ParticleSystem", "preset": "Glitter", "lifetime": [2, 1]}]}]})",
                                  "scenes/Bad.json", "Bad");
  EXPECT_FALSE(bad.ok());
  std::string text = allText(bad.errors);
  EXPECT_NE(text.find("scenes/Bad.json"), std::string::npos) << text;
  EXPECT_NE(text.find("Tool2"), std::string::npos) << text;
  EXPECT_NE(text.find("animation clip: no resource 'Anim/Nope'"), std::string::npos) << text;
  EXPECT_NE(text.find("animator controller: no resource 'Anim/Nope'"), std::string::npos) << text;
  EXPECT_NE(text.find("expected one of None (0), Sparkle (1)"), std::string::npos) << text;
  EXPECT_NE(text.find("[min, max] with max below min"), std::string::npos) << text;
}

// The example data shipped under assets/Resources/Anim/Examples stays loadable and plays.
TEST(FxExamples, TheShippedExamplesLoadAndPlay) {
  ResourceOptions options;
  options.root = FX_SOURCE_ASSETS;
  options.diskCache = false;
  Resources::reset(options);
  // A plain TEST does not run the FxTest constructor, so the fx types have to be registered by
  // hand.
  registerFxTypes();
  for (const char* clip : {"Anim/Examples/Wiggle", "Anim/Examples/Lid_Open", "Anim/Examples/Hand_Move"}) {
    std::string error;
    EXPECT_TRUE(tryLoadClip(clip, &error)) << error;
  }
  std::string error;
  ControllerRef hand = tryLoadController("Anim/Examples/Hand", &error);
  ASSERT_TRUE(hand) << error;

  Runtime rt;
  GameObject& tool = rt.activeScene().create("Tool");
  tool.addChild(std::make_unique<GameObject>("Lid")).addComponent<SpriteRenderer>();
  GameObject& glow = tool.addChild(std::make_unique<GameObject>("Glow"));
  auto& a = tool.addComponent<Animation>();
  ASSERT_TRUE(a.addClip("Anim/Examples/Lid_Open"));
  a.play("Lid_Open");
  // Checked before any step, so play must already have switched the glow off.
  EXPECT_FALSE(glow.activeSelf());
  rt.advance(1.0);
  EXPECT_TRUE(glow.activeSelf());
  // The lid ends up inactive, and findChild must still return it.
  EXPECT_FALSE(tool.findChild("Lid")->activeSelf());
  EXPECT_FALSE(a.isPlaying());
  // Resources is shared by the whole process; later tests must not go on reading the shipped
  // folder.
  Resources::reset();
}
