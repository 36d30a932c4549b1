#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/handle.h"
#include "engine/scratch/scratch_surface.h"

namespace engine {

class DynamicTexture;
class SpriteRenderer;

// How a card is scratched: at the pointer, or wherever its input objects (the tools) are.
enum class ScratchInputType : int { Pointer = 0, Object = 1 };

// A scratch card is an object tree cloned from a template:
//   root   ScratchCardManager, ScratchCard, ScratchProgress
//   child 0  "Input"    (empty; kept so the child order is the template's contract)
//   child 1  "Brush"    (inactive; where the brush is, for debugging)
//   child 2  "Surface"  SpriteRenderer that shows the surface as scratched so far
// The card's world rectangle is the Surface sprite's drawn rectangle.

// Settings the sequencer writes before the card's first update, and the scratching itself: while
// the pointer is held and input is enabled, every frame the card is scratched at the screen
// position of every input object (object input) or at the pointer (pointer input), strokes joining
// consecutive positions.
class ScratchCardManager : public Component {
 public:
  ScratchMode mode = ScratchMode::Erase;
  ScratchInputType inputType = ScratchInputType::Object;
  std::vector<Ref<GameObject>> inputObjects;
  Vec2 brushScale{1, 1};
  float brushRadius = 0.45f;  // world units at brush scale 1
  SpriteRef surfaceSprite;

  void update() override;
  void onDisable() override;

 private:
  std::vector<Vec2> lastPositions_;  // surface pixel of each input object last frame
};

// The card: its surface, mode and input switch; fill and clear at once.
class ScratchCard : public Component {
 public:
  ScratchMode mode = ScratchMode::Erase;
  bool inputEnabled = true;

  // Everything removed (share 1) / everything present (share 0), at once.
  void fill();
  void clear();
  float share() const;
  const ScratchSurface& surface() const { return surface_; }
  ScratchSurface& surface() { return surface_; }

  // The surface pixel under a world point (it may lie off the card); false without a surface.
  bool worldToSurface(Vec2 world, float& px, float& py) const;
  // The world point of a surface position (the inverse of worldToSurface); nullopt without a surface.
  std::optional<Vec2> surfaceToWorld(float px, float py) const;
  // (Re)builds the surface from the manager's settings and the Surface child's sprite.
  void prepare();
  // A card switched off for good keeps only its final picture (none when `showsNothing`, an erased
  // layer whose sprite is off): the surface, its masks and the upload buffer go, and share() keeps
  // the last value. The card is not scratched again.
  void release(bool showsNothing);
  bool released() const { return released_; }
  void lateUpdate() override;
  void onDisable() override;

 private:
  friend class ScratchCardManager;
  void setBrushFor(const ScratchCardManager& m);
  void hideWhatIsOutOfSight();
  void reportIfChanged();
  void uploadDirty();
  ScratchSurface surface_;
  SpriteRef builtFrom_, managerSprite_;
  ScratchMode builtMode_ = ScratchMode::Erase;
  std::shared_ptr<DynamicTexture> texture_;
  std::vector<std::uint8_t> upload_;
  float lastReported_ = -1;
  bool released_ = false;
  float releasedShare_ = 0;
};

// The progress reporter: an event with the scratched share, sent each time it changes.
class ScratchProgress : public Component {
 public:
  using Listener = std::function<void(float share)>;
  int addListener(Listener fn);
  void removeListener(int id);
  void removeAllListeners() { listeners_.clear(); }
  // Sends `share` to every listener (switched off: nothing is sent).
  void report(float share);

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

// Marks an object (and everything under it) that hides the cards drawn below it: the caption
// plate, the front hair. A card counts only the pixels the player can see when it is made: on the
// screen and under no cover.
class CardCover : public Component {};

template <>
struct EnumNames<ScratchInputType> {
  static constexpr std::pair<const char*, ScratchInputType> values[] = {{"Pointer", ScratchInputType::Pointer},
                                                                       {"Object", ScratchInputType::Object}};
};
template <>
struct EnumNames<ScratchMode> {
  static constexpr std::pair<const char*, ScratchMode> values[] = {{"Erase", ScratchMode::Erase}, {"Restore", ScratchMode::Restore}};
};

void registerScratchTypes();

}  // namespace engine
