// Every treatment of the cut, the rash and the thorns shows on the face as it happens: played with
// the finger from a fresh start, each target's picture changes at the moment its step ends (game
// time from the contact, sums of the routines' waits and the frames' 0.2 s), each new picture is
// calmer than the one before, and a pulled thorn leaves the skin in the tweezers' tip.
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/assets/resources.h"
#include "tests/levels/level04/level04_test_support.h"

namespace level04test {
namespace {

constexpr double kEps = 1e-6;

// What a player sees of one part of a target: its picture, or "off" when it is not drawn.
std::string picture(const GameObject& o) {
  auto* r = o.getComponent<SpriteRenderer>();
  if (!o.activeInHierarchy() || !r || !r->enabled() || !r->sprite || r->color.a <= 0) return "off";
  return r->sprite->name();
}

// One change of a target's picture: `after` seconds from the tool's contact, `part` (a path under
// the target) turns from `from` to `to`.
struct Change {
  const char* target;
  const char* part;
  double after;
  const char* from;
  const char* to;
};

// The antiseptic pad's frames come when Tool2Animatin finishes its step (0.2 + 0.4 + 1.8 s); the
// tweezers' frames start at the contact itself.
const double kPadDone = 0.2 + 0.4 + 1.8;
const Change kChanges[] = {
    {"EyeInjury_Obj/Cut", "Overlay", kPadDone, "Ch4_Cut", "Ch4_Cut_Clean"},
    {"EyeInjury_Obj/Cut", "Overlay", kPadDone + 0.2, "Ch4_Cut_Clean", "Ch4_Cut_Calm"},
    {"AllergyObj/Allergy", "Overlay", kPadDone, "Ch4_Allergy", "Ch4_Allergy_Calm1"},
    {"AllergyObj/Allergy", "Overlay", kPadDone + 0.4, "Ch4_Allergy_Calm1", "Ch4_Allergy_Calm2"},
    {"AllergyObj/Allergy", "Overlay", kPadDone + 0.8, "Ch4_Allergy_Calm2", "Ch4_Allergy_Calm3"},
    {"EyeInjury_Obj/Thorn_1", "Overlay", 0, "off", "Ch4_ThornWound_1"},
    {"EyeInjury_Obj/Thorn_1", "Overlay/Lift", 0, "off", "Ch4_ThornOut"},
    {"EyeInjury_Obj/Thorn_1", "Overlay", 0.6, "Ch4_ThornWound_1", "Ch4_ThornWound_2"},
    {"EyeInjury_Obj/Thorn_1", "Overlay", 1.2, "Ch4_ThornWound_2", "Ch4_ThornWound_3"},
    {"EyeInjury_Obj/Thorn_2", "Overlay", 0, "off", "Ch4_ThornWound_1"},
    {"EyeInjury_Obj/Thorn_2", "Overlay/Lift", 0, "off", "Ch4_ThornOut"},
    {"EyeInjury_Obj/Thorn_2", "Overlay", 0.6, "Ch4_ThornWound_1", "Ch4_ThornWound_2"},
    {"EyeInjury_Obj/Thorn_2", "Overlay", 1.2, "Ch4_ThornWound_2", "Ch4_ThornWound_3"},
};

// The thorn in the tweezers: how it travels from the contact on.
struct Flight {
  double maxGap = 0;      // the largest distance between the thorn and the tweezers' tip
  bool heldAtRest = false;  // once the tweezers are back at their rest, their tip is on the thorn
  double startGap = -1;   // the thorn's distance from where it was stuck, at the contact
  float alphaAtRest = -1, alphaGone = -1;
};

class ResultsTest : public LevelRuntime {
 protected:
  static std::string face(std::string_view p) { return "Character/FaceLayers/" + std::string(p); }
  GameObject& part(const Change& c) {
    std::string p = face(c.target);
    if (*c.part) p += "/" + std::string(c.part);
    return at(p);
  }

  // Plays from a fresh start until the thorns are out, noting each target's contact time and
  // probing each change just before and just after its moment.
  void playThroughTheThorns() {
    ASSERT_TRUE(loadLevel());
    std::map<std::string, PimplePinch*> targets;
    for (const Change& c : kChanges) targets[c.target] = &pimple(c.target);
    std::map<std::string, std::string> lastFrame;  // every part's picture on the frame before
    auto snapshot = [&] {
      for (size_t i = 0; i < std::size(kChanges); ++i) lastFrame[key(i)] = picture(part(kChanges[i]));
    };
    snapshot();
    finger->onFrame = [&, this] {
      for (auto& [name, p] : targets) {
        if (contact.count(name) || p->phase.empty() || !p->phase[0]) continue;
        double tc = now();
        contact[name] = tc;
        for (size_t i = 0; i < std::size(kChanges); ++i) {
          const Change& c = kChanges[i];
          if (name != c.target) continue;
          if (c.after == 0) {
            before[i] = lastFrame[key(i)];
            after[i] = picture(part(c));
          } else {
            probe(tc + c.after - kEps, [this, i] { before[i] = picture(part(kChanges[i])); });
            probe(tc + c.after + kEps, [this, i] { after[i] = picture(part(kChanges[i])); });
          }
        }
        if (name.find("Thorn") != std::string::npos) followThorn(name, tc);
      }
      snapshot();
    };
    const double end = 200;
    bool done = finger->playUntil([&] { return ModulesControl::instance->scratchNum >= 3; }, end);
    runFor(1.5);  // the last wound frame
    finger->onFrame = nullptr;
    ASSERT_TRUE(done) << "the thorns' module never ended";
  }

  // From the contact until the thorn has faded: where it is against the tweezers' tip, every frame
  // and at the moments the clip's keys name.
  void followThorn(const std::string& name, double tc) {
    GameObject& lift = at(face(name) + "/Overlay/Lift");
    GameObject& stuck = at(face(name));
    GameObject& tweezers = at("Tool3");
    Flight& f = flights[name];
    auto gap = [&] { return double((lift.transform().position().xy() - tweezers.transform().position().xy()).length()); };
    f.startGap = double((lift.transform().position().xy() - stuck.transform().position().xy()).length());
    f.maxGap = gap();
    for (int k = 1; k * (1.0 / 120) < 0.35; ++k) probe(tc + k * (1.0 / 120), [&f, gap] { f.maxGap = std::max(f.maxGap, gap()); });
    probe(tc + 0.35 + kEps, [&f, &lift, &tweezers] {
      auto& r = *lift.getComponent<SpriteRenderer>();
      Rect drawn = opaqueBounds(r);
      Vec2 tip = tweezers.transform().position().xy();
      f.heldAtRest = tip.x > drawn.min.x && tip.x < drawn.max.x && tip.y > drawn.min.y && tip.y < drawn.max.y;
      f.alphaAtRest = r.color.a;
    });
    probe(tc + 0.6 + kEps, [&f, &lift] { f.alphaGone = lift.getComponent<SpriteRenderer>()->color.a; });
  }

  static std::string key(size_t i) { return std::to_string(i); }

  std::map<std::string, double> contact;
  std::map<size_t, std::string> before, after;
  std::map<std::string, Flight> flights;
};

TEST_F(ResultsTest, EachStepChangesTheTargetsPictureWhenItEnds) {
  playThroughTheThorns();
  if (HasFatalFailure()) return;
  for (size_t i = 0; i < std::size(kChanges); ++i) {
    const Change& c = kChanges[i];
    SCOPED_TRACE(std::string(c.target) + " " + c.part + " at " + std::to_string(c.after) + " s");
    ASSERT_TRUE(contact.count(c.target)) << "never treated";
    EXPECT_EQ(before[i], c.from);
    EXPECT_EQ(after[i], c.to);
  }
}

// The thorn leaves in the tweezers' tip: from where it was stuck, never farther from the tip than
// where the two contact boxes first touch (about one unit), in the tip when the tweezers come to
// rest (0.35 s), then dropped.
TEST_F(ResultsTest, APulledThornTravelsInTheTweezersTip) {
  playThroughTheThorns();
  if (HasFatalFailure()) return;
  for (const char* name : {"EyeInjury_Obj/Thorn_1", "EyeInjury_Obj/Thorn_2"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(flights.count(name));
    const Flight& f = flights[name];
    EXPECT_LT(f.startGap, 1e-4) << "the thorn does not start where it was stuck";
    EXPECT_LT(f.maxGap, 1.0) << "the thorn lags far behind the tweezers";
    EXPECT_TRUE(f.heldAtRest) << "the thorn is not in the tip when the tweezers rest";
    EXPECT_FLOAT_EQ(f.alphaAtRest, 1);
    EXPECT_FLOAT_EQ(f.alphaGone, 0);
  }
}

// How much a picture shows on the skin: laid over plain skin (#cf956b), the summed colour
// distance of every pixel from the skin.
double showing(const Image& img) {
  const double skin[3] = {0xcf, 0x95, 0x6b};
  double sum = 0;
  for (size_t p = 0; p + 3 < img.rgba.size(); p += 4) {
    double a = img.rgba[p + 3] / 255.0, d2 = 0;
    for (int c = 0; c < 3; ++c) {
      double over = a * img.rgba[p + size_t(c)] + (1 - a) * skin[c];
      d2 += (over - skin[c]) * (over - skin[c]);
    }
    sum += std::sqrt(d2) / 255;
  }
  return sum;
}

class ArtTest : public LevelRuntime {};

// Each picture a treatment leaves stands out from the skin less than the one before it.
TEST_F(ArtTest, EachLaterPictureIsCalmer) {
  ASSERT_TRUE(loadLevel());
  const std::vector<std::vector<const char*>> chains = {
      {"Obj/Ch4_Cut", "Obj/Ch4_Cut_Clean", "Obj/Ch4_Cut_Calm"},
      {"Obj/Ch4_Allergy", "Obj/Ch4_Allergy_Calm1", "Obj/Ch4_Allergy_Calm2", "Obj/Ch4_Allergy_Calm3"},
      {"Obj/Ch4_ThornWound_1", "Obj/Ch4_ThornWound_2", "Obj/Ch4_ThornWound_3"},
  };
  for (const auto& chain : chains)
    for (size_t k = 1; k < chain.size(); ++k) {
      SCOPED_TRACE(std::string(chain[k - 1]) + " -> " + chain[k]);
      double was = showing(*untrimmed(Resources::sprite(chain[k - 1])->image()));
      double now = showing(*untrimmed(Resources::sprite(chain[k])->image()));
      EXPECT_LT(now, was * 0.85) << "not visibly calmer";
    }
}

// Once the thorn is out, every wound frame hides the stuck thorn under it entirely.
TEST_F(ArtTest, TheWoundFramesCoverTheStuckThorn) {
  ASSERT_TRUE(loadLevel());
  auto thorn = untrimmed(Resources::sprite("Obj/Ch4_Thorn")->image());
  for (const char* frame : {"Obj/Ch4_ThornWound_1", "Obj/Ch4_ThornWound_2", "Obj/Ch4_ThornWound_3"}) {
    SCOPED_TRACE(frame);
    auto wound = untrimmed(Resources::sprite(frame)->image());
    ASSERT_EQ(wound->width, thorn->width);
    ASSERT_EQ(wound->height, thorn->height);
    int showing = 0;
    for (size_t p = 3; p < thorn->rgba.size(); p += 4)
      if (thorn->rgba[p] > 8 && wound->rgba[p] < 250) ++showing;
    EXPECT_EQ(showing, 0) << "pixels of the thorn show through";
  }
}

}  // namespace
}  // namespace level04test
