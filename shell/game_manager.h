#pragma once
#include <optional>
#include <string>
#include <string_view>

// Carries the scene key ("Level1" ... "Level10", "MainMenu") from the scene that chooses where to
// go to the loading scene that goes there. Created on first use; lives for the whole run.
class GameManager {
 public:
  static GameManager& Instance();
  std::string SceneName;
};

// Stored-settings keys.
namespace Keys {
inline constexpr const char* Lvl_Comp = "Lvl_Comp";
inline constexpr const char* Once = "Once";
inline constexpr const char* IsRate = "IsRate";
inline constexpr const char* isStopTheMusic = "isStopTheMusic";
inline constexpr const char* isStopTheVolume = "isStopTheVolume";
inline constexpr const char* isStopTheVibration = "isStopTheVibration";
}  // namespace Keys

// One row of the loading scene's routing table.
struct Route {
  const char* key;
  int interstitialIndex;
  const char* scene;
};

// The loading scene's routing, compared as exact, case-sensitive text in table order; nullopt for
// any other key.
std::optional<Route> routeFor(std::string_view sceneKey);
// Every row, in table order.
const Route* routingTable(size_t& count);

// The scene key that Play opens for a stored "Lvl_Comp" value (1 -> "Level4" ...); values
// outside 1..10 resume at the start of the play order.
std::string playKeyFor(int lvlComp);
// The level key that follows a level's key in the play order, round from level 10 to level 4;
// empty for a key that is not a level's.
std::string playKeyAfter(std::string_view levelKey);
