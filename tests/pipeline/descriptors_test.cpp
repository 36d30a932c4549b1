/*
 * Pins down the data side of the makeup scenes: default values, registered field names and order,
 * enum numbers, and what a loaded scene holds. Before each test the fixture registers the types
 * and points Resources at the fixture assets. Loading tests pass one MakeUp component as JSON to
 * loadMakeUp, which sets it in a scene holding the objects it refers to, and then read the
 * component back. The last test builds the card prefab without a scene file and clones it. A field
 * that is added, moved or respelled has to change here too.
 */
#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/core/clone.h"
#include "engine/scene/scene_loader.h"
#include "tests/pipeline/pipeline_test_support.h"

using namespace engine;
using namespace pipetest;

namespace {

// Keeps the order of the list, so comparing the result with a vector checks the sequence as well
// as the names.
std::vector<std::string> namesOf(const std::vector<FieldInfo>& fields) {
  std::vector<std::string> out;
  for (auto& f : fields) out.push_back(f.name);
  return out;
}
// Finds a component type by its registered name. The result of find is dereferenced at once, so
// the type has to be registered first; registerTestTypes in SetUp does that for the types asked
// for here.
std::vector<std::string> namesOf(const char* type) {
  std::vector<std::string> out;
  for (auto* f : TypeRegistry::instance().find(type)->allFields()) out.push_back(f->name);
  return out;
}

class DescriptorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    ResourceOptions options;
    options.root = PIPELINE_FIXTURE_ASSETS;
    options.diskCache = false;
    Resources::reset(options);
  }
  // Loads a scene written inline around one MakeUp component's JSON.
  SceneLoadResult loadMakeUp(const std::string& makeUpJson) {
    // The raw string is cut in two and the argument goes between the brackets of the last object's
    // components array, so it must be a complete JSON object. The other objects exist to be
    // pointed at: "#/Sponge" names an object, "#/Level:Face3_Treatment" a component on one.
    std::string text = R"({"objects": [
      {"name": "Character", "children": [{"name": "Pos", "components": [{"type": "SpriteRenderer", "sortingOrder": 4}]},
                                         {"name": "P0", "components": [{"type": "PimplePinch"}, {"type": "BoxCollider2D"}]}]},
      {"name": "Sponge", "components": [{"type": "MakeupTool"}]},
      {"name": "Level", "components": [{"type": "Face3_Treatment"}]},
      {"name": "Card", "prefab": "ScratchCard"},
      {"name": "Modules", "components": [)" + makeUpJson + R"(]}]})";
    SceneLoader loader(BLOOM_GAME_SCENES);
    return loader.loadSceneText(text, "inline.json", "Inline");
  }
};

TEST_F(DescriptorTest, NewModuleHasObjectInputAnEmptyToolListAndEverythingElseOff) {
  MakeUpModule m;
  EXPECT_EQ(m.moduleType, ModuleType::None);
  EXPECT_EQ(m.inputType, ScratchInputType::Object);
  EXPECT_TRUE(m.tool.empty());
  // Six flags share one check, so a failure tells that one of them is on but not which.
  EXPECT_FALSE(m.objectAcitveAtStart || m.haveStartFunction || m.haveZoom || m.haveSelection || m.haveZoomOut || m.haveEndFunction);
  EXPECT_EQ(m.mode, ScratchMode::Erase);
  EXPECT_EQ(m.revenuType, RevenuType::None);
  EXPECT_EQ(m.tempLayer, 0);
  EXPECT_EQ(m.reward, 0);
  EXPECT_EQ(m.toolSize, Vec2(0, 0));
  EXPECT_TRUE(m.data.empty() && m.pimples.empty() && m.selections.empty());
  EXPECT_TRUE(m.startFunction.empty() && m.endFunction.empty());
  EXPECT_TRUE(PinchAnimation{}.sprites.empty());
  EXPECT_TRUE(PimplePinch{}.pinchAnimation.empty());
}

TEST_F(DescriptorTest, RecordsDescribeTheirFieldsInDeclarationOrder) {
  // The spellings matter as much as the order: charcterPosition and pinchAnimtion are also the
  // JSON keys used in the loading test below, so correcting a name on one side alone would break
  // the match.
  EXPECT_EQ(namesOf(recordFields<MakeUpModule>()),
            (std::vector<std::string>{"moduleType", "objectAcitveAtStart", "haveStartFunction", "startFunction", "haveZoom",
                                      "haveSelection", "selectionPrefabParent", "selectionScenePos", "selectionEndPos",
                                      "selectionPrefab", "selectionsIndication", "selections", "indication", "data", "mode",
                                      "scratchObject", "inputType", "tool", "toolSize", "revenuType", "reward", "character",
                                      "characterScale", "charcterPosition", "haveZoomOut", "character2", "characterScale2",
                                      "charcterPosition2", "haveEndFunction", "endFunction", "pos", "tempLayer", "pimpleParent",
                                      "pimples"}));
  // A new field therefore needs two edits, the list above and this count.
  EXPECT_EQ(recordFields<MakeUpModule>().size(), 34u);
  EXPECT_EQ(namesOf(recordFields<Pimple>()),
            (std::vector<std::string>{"baseSprite", "indicationSprite", "pimpleObj", "indicationObj", "pinchAnimtion"}));
  EXPECT_EQ(namesOf(recordFields<PinchAnimation>()), (std::vector<std::string>{"sprites", "pinchTool"}));
  EXPECT_EQ(namesOf(recordFields<SpriteIndication>()), (std::vector<std::string>{"sprite", "indicationSprite"}));
  EXPECT_EQ(namesOf(recordFields<SelectionData>()), (std::vector<std::string>{"sprite", "buttonSprite"}));
  // Components are looked up by the name they are registered under, while the records above are
  // reached through their C++ type.
  EXPECT_EQ(namesOf("MakeUp"), (std::vector<std::string>{"scratchCard", "makeUpModules", "parentObj"}));
  EXPECT_EQ(namesOf("ModulesControl"), (std::vector<std::string>{"makeup", "scratchNum", "makeupNum", "val", "val2"}));
  // The three private ones (m_transform, pos, vec) are the tool's own state, not scene data.
  EXPECT_EQ(namesOf("MakeupTool"),
            (std::vector<std::string>{"allowBeginDrag", "toolRotationEffect", "rotationZStartValue", "rotationZEndValue",
                                      "usePosUpScenePos", "haveStartAnimation", "startAnimationFunc", "havePinchEffect",
                                      "pinchAnimationFunc", "havePinchedEndPos", "haveMouseEffect", "downScale", "downRotationZ",
                                      "UpRotationZ", "posInterval", "dependendOnParent", "parentScenePos", "parentEndPos",
                                      "posEaseType", "scenePos", "endPos", "sceneSfx", "endSfx", "dragSfx", "pinchSfx",
                                      "mouseUpfx", "mouseDownfx", "startScale", "startRotation", "isInDragArea"}));
  EXPECT_EQ(namesOf("MakeupIndication"), (std::vector<std::string>{"defaultColor", "duration", "ease"}));
  MakeupIndication hint;
  EXPECT_EQ(hint.defaultColor, Color(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(hint.duration, 0.5f);
  EXPECT_EQ(hint.ease, Ease::Linear);
  EXPECT_TRUE(MakeupTool{}.allowBeginDrag);
}

TEST_F(DescriptorTest, EnumerationsHaveTheirValues) {
  // The numbers are part of the data format, because a scene may give an enum as a number:
  // "moduleType": 2 in the loading test has to arrive as PimplePinch. Reordering the enumerators
  // would change what such data means.
  EXPECT_EQ(int(ModuleType::None), 0);
  EXPECT_EQ(int(ModuleType::MakeOver), 1);
  EXPECT_EQ(int(ModuleType::PimplePinch), 2);
  EXPECT_EQ(int(RevenuType::Ads), 1);
  EXPECT_EQ(int(MakeupItems::EyeShad), 0);
  EXPECT_EQ(int(MakeupItems::Blush), 1);
  EXPECT_EQ(int(MakeupItems::EyeBrow), 2);
  EXPECT_STREQ(moduleTypeName(ModuleType::PimplePinch), "PimplePinch");
}

TEST_F(DescriptorTest, AModuleListLoadsFromSceneDataWithItsReferencesAndRecords) {
  // The data mixes the accepted forms on purpose: moduleType comes once as a name and once as a
  // number, vectors are arrays, and an empty reference is null. The second entry leaves most
  // fields out, so that defaults can be checked beside loaded values.
  SceneLoadResult r = loadMakeUp(R"({"type": "MakeUp", "scratchCard": "#/Card:ScratchCardManager", "parentObj": "#/Character",
    "makeUpModules": [
      {"moduleType": "MakeOver", "haveStartFunction": true, "startFunction": [{"target": "#/Level:Face3_Treatment", "call": "HairDirt_fun"}],
       "data": [{"sprite": "Fixture/Dirt", "indicationSprite": "Fixture/Hint"}], "mode": "Restore", "inputType": 1,
       "tool": ["#/Sponge"], "toolSize": [0.5, 0.75], "revenuType": "Ads", "pos": "#/Character/Pos", "tempLayer": 3,
       "charcterPosition": [1, -2], "selections": [{"sprite": "Fixture/LipsRed", "buttonSprite": null}]},
      {"moduleType": 2, "pimples": [{"pimpleObj": "#/Character/P0", "indicationObj": null,
                                     "pinchAnimtion": [{"sprites": ["Fixture/Squeeze1", "Fixture/Squeeze2"], "pinchTool": "#/Sponge"}]}]}
    ]})");
  // Stops the test on a failed load, since the lines below follow pointers into the scene. The
  // message looks at the first error only if there is one.
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].text);
  GameObject* modules = r.scene->find("Modules");
  auto* mu = modules->getComponent<MakeUp>();
  // Both entries are indexed further down, so a wrong size has to end the test here.
  ASSERT_EQ(mu->makeUpModules.size(), 2u);
  const MakeUpModule& a = mu->makeUpModules[0];
  EXPECT_EQ(a.moduleType, ModuleType::MakeOver);
  EXPECT_EQ(a.mode, ScratchMode::Restore);
  EXPECT_EQ(a.revenuType, RevenuType::Ads);
  // Compares addresses: the reference must lead to the very object in the loaded scene, not to an
  // equal one.
  EXPECT_EQ(a.tool.at(0).get(), r.scene->find("Sponge"));
  EXPECT_EQ(a.pos.get(), r.scene->findPath("Character/Pos"));
  EXPECT_EQ(a.toolSize, Vec2(0.5f, 0.75f));
  EXPECT_EQ(a.charcterPosition, Vec2(1, -2));
  EXPECT_EQ(a.tempLayer, 3);
  ASSERT_EQ(a.data.size(), 1u);
  // A sprite is named by the last part of its path, so "Fixture/Dirt" gives "Dirt".
  EXPECT_EQ(a.data[0].sprite->name(), "Dirt");
  EXPECT_EQ(a.selections.at(0).buttonSprite, nullptr);
  EXPECT_EQ(a.startFunction.calls.size(), 1u);
  EXPECT_EQ(mu->scratchCard->gameObject().name, "Card");
  const MakeUpModule& b = mu->makeUpModules[1];
  EXPECT_EQ(b.moduleType, ModuleType::PimplePinch);
  EXPECT_EQ(b.inputType, ScratchInputType::Object);  // the default
  ASSERT_EQ(b.pimples.size(), 1u);
  EXPECT_EQ(b.pimples[0].pimpleObj.get(), r.scene->findPath("Character/P0"));
  ASSERT_EQ(b.pimples[0].pinchAnimtion.at(0).sprites.size(), 2u);
  EXPECT_EQ(b.pimples[0].pinchAnimtion[0].sprites[1]->name(), "Squeeze2");
}

TEST_F(DescriptorTest, BadModuleDataNamesTheFieldItIsIn) {
  // Entry 0 is valid so that the index in the messages means something: an error must say [1].
  // "Makeover" differs from the valid name only in the case of one letter, so names are matched
  // case-sensitively.
  SceneLoadResult r = loadMakeUp(R"({"type": "MakeUp", "makeUpModules": [{"moduleType": "MakeOver"}, {"moduleType": "Makeover", "mode": 3}]})");
  ASSERT_FALSE(r.ok());
  std::string all;
  // Both faults of the entry must be reported by one load, so the texts are joined and searched
  // without regard to their order.
  for (auto& e : r.errors) all += e.text + "\n";
  EXPECT_NE(all.find("makeUpModules[1].moduleType"), std::string::npos) << all;
  // The message also has to offer the valid choices, each name with its number.
  EXPECT_NE(all.find("MakeOver (1)"), std::string::npos) << all;
  EXPECT_NE(all.find("makeUpModules[1].mode"), std::string::npos) << all;
}

TEST_F(DescriptorTest, CardTemplatePrefabHasTheTreeTheSequencerUsesAndClonesWhole) {
  Runtime rt;
  SceneLoader loader(BLOOM_GAME_SCENES);
  PrefabBuildResult built = loader.buildPrefab("ScratchCard", "", OutsideRefs::Ignore);
  ASSERT_TRUE(built.ok()) << (built.errors.empty() ? "" : built.errors[0].text);
  // Ownership of the tree moves into the scene, leaving built.root empty; from here on the
  // template is reached through this reference.
  GameObject& tmpl = rt.activeScene().add(std::move(built.root));
  // Switched off before cloning, so that the last check can show the copy takes over the inactive
  // state.
  tmpl.setActive(false);
  // Changed after the build, so the copy has to get its value from the live template rather than
  // from a fresh build of the prefab.
  tmpl.getComponent<ScratchCardManager>()->brushScale = {2, 3};
  GameObject& copy = instantiate(tmpl);
  ASSERT_NE(copy.getComponent<ScratchCardManager>(), nullptr);
  EXPECT_NE(copy.getComponent<ScratchCard>(), nullptr);
  EXPECT_NE(copy.getComponent<ScratchProgress>(), nullptr);
  EXPECT_EQ(copy.getComponent<ScratchCardManager>()->brushScale, Vec2(2, 3));
  // Order counts, not just presence: the fixture level test takes child(2) of the card as its
  // surface. The assert also guards the indexing below.
  ASSERT_EQ(copy.childCount(), 3u);
  EXPECT_EQ(copy.child(0)->name, "Input");
  EXPECT_EQ(copy.child(1)->name, "Brush");
  EXPECT_EQ(copy.child(2)->name, "Surface");
  EXPECT_NE(copy.child(2)->getComponent<SpriteRenderer>(), nullptr);
  EXPECT_FALSE(copy.activeSelf());
}

}  // namespace
