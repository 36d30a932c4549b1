#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/button.h"
#include "engine/render/canvas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"

namespace engine {

namespace {

// What a UI node passes down to its children.
struct UiState {
  Affine2 screenFromLocal;
  Rect rect;  // the node's rectangle in its local frame (pivot at the origin)
  float alpha = 1;
  Color tint;
  bool raycast = true;
  bool interactable = true;
};

// Component-wise product of two colours.
Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The state of a canvas's own node: the whole canvas, origin at its centre.
UiState canvasState(Vec2 screen) {
  float s = Canvas::scaleFor(screen);
  Vec2 size = Canvas::sizeFor(screen);
  UiState st;
  st.screenFromLocal = {s, 0, 0, -s, screen.x / 2, screen.y / 2};
  st.rect = {size * -0.5f, size * 0.5f};
  return st;
}

// Folds the object's groups (alpha, input switches) and button state into what its subtree sees.
void foldGroups(UiState& st, const GameObject& o) {
  for (CanvasGroup* g : o.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    st.alpha *= g->alpha;
    st.interactable = st.interactable && g->interactable;
    st.raycast = st.raycast && g->blocksRaycasts;
  }
  for (Button* b : o.getComponents<Button>()) {
    if (!b->enabled()) continue;
    Color tint = !(st.interactable && b->interactable) ? b->disabledColor : b->pressed() ? b->pressedColor : Color{};
    st.tint = multiply(st.tint, tint);
  }
}

// Places a child inside its parent's rectangle (see RectTransform) and folds in its groups and
// button state.
UiState placeChild(const UiState& parent, const GameObject& o) {
  Vec2 aMin{0, 0}, aMax{1, 1}, pivot{0.5f, 0.5f}, size{0, 0};
  if (auto* rt = o.getComponent<RectTransform>()) {
    aMin = rt->anchorMin, aMax = rt->anchorMax, pivot = rt->pivot, size = rt->size;
  }
  const Rect& p = parent.rect;
  Vec2 a0{p.min.x + p.width() * aMin.x, p.min.y + p.height() * aMin.y};
  Vec2 a1{p.min.x + p.width() * aMax.x, p.min.y + p.height() * aMax.y};
  Vec2 sz = (a1 - a0) + size;
  Vec2 anchorPoint{a0.x + (a1.x - a0.x) * pivot.x, a0.y + (a1.y - a0.y) * pivot.y};
  const Transform& t = o.transform();
  Affine2 local = Affine2::trs(anchorPoint + t.localPosition.xy(), t.localEulerAngles.z, t.localScale);

  UiState st = parent;
  st.screenFromLocal = parent.screenFromLocal * local;
  st.rect = {{-pivot.x * sz.x, -pivot.y * sz.y}, {(1 - pivot.x) * sz.x, (1 - pivot.y) * sz.y}};
  foldGroups(st, o);
  return st;
}

// Emits the graphics of one UI node.
void emitGraphics(const GameObject& o, const UiState& st, DrawLayer layer, int order, std::vector<DrawItem>& out) {
  for (auto& c : o.components()) {
    if (c->pendingDestroy() || !c->enabled()) continue;
    DrawItem it;
    it.layer = layer;
    it.object = const_cast<GameObject*>(&o);
    it.source = c.get();
    it.quad = {st.screenFromLocal, st.rect};
    it.sortingOrder = order;
    it.interactable = st.interactable;
    Color own;
    if (auto* img = dynamic_cast<const UiImage*>(c.get())) {
      it.kind = DrawKind::Image;
      own = img->color;
      it.raycastTarget = st.raycast && img->raycastTarget;
    } else if (auto* txt = dynamic_cast<const UiText*>(c.get())) {
      it.kind = DrawKind::Text;
      own = txt->color;
      it.raycastTarget = st.raycast && txt->raycastTarget;
    } else {
      continue;
    }
    it.color = multiply(own, st.tint);
    it.color.a *= st.alpha;
    out.push_back(it);
  }
}

// Depth first through a canvas's subtree, parents before children, children in order.
void walkUi(const GameObject& o, const UiState& st, DrawLayer layer, int order, std::vector<DrawItem>& out) {
  emitGraphics(o, st, layer, order, out);
  for (auto& ch : o.children()) {
    if (!ch->activeSelf() || ch->pendingDestroy()) continue;
    walkUi(*ch, placeChild(st, *ch), layer, order, out);
  }
}

// Whether any ancestor of o carries a Canvas (then o's canvas is a plain node of that one).
bool hasCanvasAncestor(const GameObject& o) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return true;
  return false;
}

// Draws the canvases of one layer in sorting order.
void emitCanvases(std::vector<const Canvas*> canvases, Vec2 screen, DrawLayer layer, std::vector<DrawItem>& out) {
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  UiState root = canvasState(screen);
  for (const Canvas* c : canvases) {
    UiState st = root;
    foldGroups(st, c->gameObject());
    walkUi(c->gameObject(), st, layer, c->sortingOrder, out);
  }
}

}  // namespace

// One pass over the loaded scenes collects sprites and canvases; then each layer is ordered.
DrawList buildDrawList(const Runtime& rt, Vec2 screen) {
  DrawList list;
  list.screen = screen;
  Camera* cam = Camera::main(rt);
  list.view = cam ? cam->view() : View{};
  list.background = cam ? cam->backgroundColor : Camera::kDefaultBackground;
  Affine2 screenFromWorld = list.view.screenFromWorld(screen);

  std::vector<DrawItem> world;
  std::vector<const Canvas*> front, back;
  rt.forEachObject([&](GameObject& o) {
    for (auto& c : o.components()) {
      if (c->pendingDestroy() || !c->enabled()) continue;
      if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) {
        if (!s->sprite && !s->dynamicTexture) continue;
        DrawItem it;
        it.layer = DrawLayer::World;
        it.kind = DrawKind::Sprite;
        it.object = &o;
        it.source = s;
        it.quad = {screenFromWorld * s->worldFromLocal(), s->localRect()};
        it.color = s->color;
        it.sortingOrder = s->sortingOrder;
        world.push_back(it);
      } else if (auto* cv = dynamic_cast<const Canvas*>(c.get())) {
        if (!hasCanvasAncestor(o)) (cv->behindWorld ? back : front).push_back(cv);
      }
    }
  }, false);

  std::stable_sort(world.begin(), world.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.sortingOrder < b.sortingOrder; });
  emitCanvases(back, screen, DrawLayer::UiBehindWorld, list.items);
  list.items.insert(list.items.end(), world.begin(), world.end());
  emitCanvases(front, screen, DrawLayer::Ui, list.items);
  return list;
}

// The drawing order reversed is the hit order.
std::vector<const DrawItem*> hitOrder(const DrawList& list) {
  std::vector<const DrawItem*> out;
  out.reserve(list.items.size());
  for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) out.push_back(&*it);
  return out;
}

// Topmost first within the asked layer.
const DrawItem* hitUi(const DrawList& list, Vec2 p, DrawLayer layer) {
  for (auto it = list.items.rbegin(); it != list.items.rend(); ++it)
    if (it->layer == layer && it->raycastTarget && it->contains(p)) return &*it;
  return nullptr;
}

// Replays the layout from the outermost canvas down to obj.
std::optional<ScreenQuad> uiScreenQuad(const GameObject& obj, Vec2 screen) {
  if (!obj.activeInHierarchy()) return std::nullopt;
  std::vector<const GameObject*> chain;
  const GameObject* canvasObj = nullptr;
  for (const GameObject* o = &obj; o; o = o->parent()) {
    chain.push_back(o);
    if (o->getComponent<Canvas>()) canvasObj = o;
  }
  if (!canvasObj || !canvasObj->getComponent<Canvas>()->enabled()) return std::nullopt;
  while (chain.back() != canvasObj) chain.pop_back();
  UiState st = canvasState(screen);
  foldGroups(st, *canvasObj);
  for (size_t i = chain.size() - 1; i-- > 0;) st = placeChild(st, *chain[i]);
  return ScreenQuad{st.screenFromLocal, st.rect};
}

}  // namespace engine
