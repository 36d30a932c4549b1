/*
 * Checks the easing functions against a table of precomputed values, then checks their exact end
 * values and the lookup of eases by name. The table drives the first test: a row's name is looked
 * up, turned back into a name and evaluated at five times. The remaining tests cover what the
 * table's tolerance would hide, and what happens to a name that matches no ease.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

struct EaseRow {
  const char* name;
  double at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

// Worked out from the closed forms at 30 significant digits, rounded to 17.
const EaseRow kEaseTable[] = {
    {"Linear", {0.0, 0.25, 0.5, 0.75, 1.0}},
    {"InSine", {0.0, 0.076120467488713244, 0.29289321881345248, 0.61731656763491023, 1.0}},
    {"OutSine", {0.0, 0.38268343236508977, 0.70710678118654752, 0.92387953251128676, 1.0}},
    {"InOutSine", {0.0, 0.14644660940672624, 0.5, 0.85355339059327376, 1.0}},
    {"InQuad", {0.0, 0.0625, 0.25, 0.5625, 1.0}},
    {"OutQuad", {0.0, 0.4375, 0.75, 0.9375, 1.0}},
    {"InOutQuad", {0.0, 0.125, 0.5, 0.875, 1.0}},
    {"InCubic", {0.0, 0.015625, 0.125, 0.421875, 1.0}},
    {"OutCubic", {0.0, 0.578125, 0.875, 0.984375, 1.0}},
    {"InOutCubic", {0.0, 0.0625, 0.5, 0.9375, 1.0}},
    {"InQuart", {0.0, 0.00390625, 0.0625, 0.31640625, 1.0}},
    {"OutQuart", {0.0, 0.68359375, 0.9375, 0.99609375, 1.0}},
    {"InOutQuart", {0.0, 0.03125, 0.5, 0.96875, 1.0}},
    {"InQuint", {0.0, 0.0009765625, 0.03125, 0.2373046875, 1.0}},
    {"OutQuint", {0.0, 0.7626953125, 0.96875, 0.9990234375, 1.0}},
    {"InOutQuint", {0.0, 0.015625, 0.5, 0.984375, 1.0}},
    {"InExpo", {0.0, 0.0055242717280199025, 0.03125, 0.17677669529663688, 1.0}},
    {"OutExpo", {0.0, 0.82322330470336312, 0.96875, 0.9944757282719801, 1.0}},
    {"InOutExpo", {0.0, 0.015625, 0.5, 0.984375, 1.0}},
    {"InCirc", {0.0, 0.031754163448145779, 0.13397459621556135, 0.33856217223385235, 1.0}},
    {"OutCirc", {0.0, 0.66143782776614765, 0.86602540378443865, 0.96824583655185422, 1.0}},
    {"InOutCirc", {0.0, 0.066987298107780677, 0.5, 0.93301270189221932, 1.0}},
    {"InBack", {0.0, -0.0641365625, -0.0876975, 0.1825903125, 1.0}},
    {"OutBack", {0.0, 0.8174096875, 1.0876975, 1.0641365625, 1.0}},
    {"InOutBack", {0.0, -0.09968184375, 0.5, 1.09968184375, 1.0}},
    {"InElastic", {0.0, -0.0055242717280199025, -0.015625, 0.088388347648318441, 1.0}},
    {"OutElastic", {0.0, 0.91161165235168156, 1.015625, 1.0055242717280199, 1.0}},
    {"InOutElastic", {0.0, 0.011969444423734032, 0.5, 0.98803055557626597, 1.0}},
    {"InBounce", {0.0, 0.02734375, 0.234375, 0.52734375, 1.0}},
    {"OutBounce", {0.0, 0.47265625, 0.765625, 0.97265625, 1.0}},
    {"InOutBounce", {0.0, 0.1171875, 0.5, 0.8828125, 1.0}},
};

TEST(Ease, EveryEaseMatchesItsClosedFormAtFivePoints) {
  // Index i pairs ts[i] with row.at[i], so this array and the columns of the table must change
  // together.
  const double ts[5] = {0, 0.25, 0.5, 0.75, 1};
  // Collects distinct names, so a row pasted in twice cannot make up for an ease that has no row.
  std::set<std::string> seen;
  for (const EaseRow& row : kEaseTable) {
    SCOPED_TRACE(row.name);
    auto e = findEase(row.name);
    // Must be fatal: the next line dereferences the optional.
    ASSERT_TRUE(e.has_value());
    EXPECT_STREQ(easeName(*e), row.name);
    seen.insert(row.name);
    // Values outside 0..1 are expected for the Back and Elastic families, such as -0.0997 for
    // InOutBack at 0.25, so results must not be clamped.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(applyEase(*e, ts[i]), row.at[i], 1e-12) << "t = " << ts[i];
  }
  // Fails when an ease is added without a row here.
  EXPECT_EQ(seen.size(), size_t(kEaseCount));
}

// The power-of-two formula misses its end by itself: 2^(10(t-1)) at t = 0 gives 2^-10, about
// 0.00098. Hence exact comparison, with no tolerance.
TEST(Ease, ExpoAndElasticHitTheirEndsExactly) {
  for (Ease e : {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}) {
    SCOPED_TRACE(easeName(e));
    EXPECT_EQ(applyEase(e, 0.0), 0.0);
    EXPECT_EQ(applyEase(e, 1.0), 1.0);
  }
}

TEST(Ease, NamesAreCaseSensitiveAndUnknownOnesFallBackToTheDefault) {
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_FALSE(findEase("outBack").has_value());
  EXPECT_FALSE(findEase("").has_value());
  LogCapture log;
  EXPECT_EQ(easeByName("Wobbly"), Ease::OutQuad);
  EXPECT_TRUE(log.contains("unknown ease 'Wobbly'", LogLevel::Error));
  EXPECT_EQ(easeByName("InOutElastic"), Ease::InOutElastic);
  // One line in all: the unknown name logged once and the known one logged nothing.
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
