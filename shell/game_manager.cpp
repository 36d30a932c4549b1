/*
 * Holds two constant tables: one maps a scene key to its route, the other gives the order in which
 * levels are played. The play-order functions produce keys that routeFor can look up.
 */
#include "shell/game_manager.h"

#include <iterator>

GameManager& GameManager::Instance() {
  static GameManager instance;
  return instance;
}

namespace {
constexpr Route kRoutes[] = {
    {"Level1", 1, "Face1_Treatment"}, {"Level2", 2, "Face2_Treatment"}, {"Level3", 3, "Face3_Treatment"},
    {"Level4", 4, "Face4_Treatment"}, {"Level5", 4, "Face5_Treatment"}, {"Level6", 1, "Face6_Treatment"},
    {"Level7", 2, "Face7_Treatment"}, {"Level8", 3, "Face8_Treatment"}, {"Level9", 2, "Face9_Treatment"},
    {"Level10", 4, "Face10_Treatment"}, {"MainMenu", 0, "MainMenu"},
};
// Play's "Lvl_Comp" -> level: the play order 4, 2, 3, 1, 5 ... 10.
constexpr int kPlayOrder[] = {4, 2, 3, 1, 5, 6, 7, 8, 9, 10};
}  // namespace

std::optional<Route> routeFor(std::string_view sceneKey) {
  for (const Route& r : kRoutes)
    if (sceneKey == r.key) return r;
  return std::nullopt;
}

const Route* routingTable(size_t& count) {
  count = std::size(kRoutes);
  return kRoutes;
}

std::string playKeyFor(int lvlComp) {
  if (lvlComp < 1 || lvlComp > 10) lvlComp = 1;
  // The stored number counts from 1, the array from 0: 3 reads kPlayOrder[2], which is 2, giving
  // "Level2".
  return "Level" + std::to_string(kPlayOrder[lvlComp - 1]);
}

std::string playKeyAfter(std::string_view levelKey) {
  // The remainder wraps the order: "Level10" is at i = 9, and (9 + 1) % 10 = 0 leads to "Level4".
  for (size_t i = 0; i < std::size(kPlayOrder); ++i)
    if (levelKey == "Level" + std::to_string(kPlayOrder[i])) return "Level" + std::to_string(kPlayOrder[(i + 1) % std::size(kPlayOrder)]);
  return {};
}
