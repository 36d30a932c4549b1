/*
 * Turns live objects back into JSON by walking the tree downwards. dumpScene calls dumpObject for
 * each root and dumpObject recurses into children; both pass over objects pending destruction.
 */
#include "engine/scene/scene_dump.h"

namespace engine {

json dumpObject(const GameObject& object) {
  const Transform& t = object.transform();
  json j = {{"name", object.name},
            {"active", object.activeSelf()},
            {"pos", FieldCodec<Vec3>::save(t.localPosition)},
            {"rot", FieldCodec<Vec3>::save(t.localEulerAngles)},
            {"scale", FieldCodec<Vec2>::save(t.localScale)}};
  json comps = json::array();
  for (auto& c : object.components()) {
    if (c->pendingDestroy()) continue;
    json cj = saveFields(*c);
    // Set after the fields are saved, so it wins over a field of that name.
    cj["type"] = c->typeName();
    // Written only when false, since the loader takes a missing 'enabled' as true.
    if (!c->enabled()) cj["enabled"] = false;
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  json kids = json::array();
  for (auto& ch : object.children())
    if (!ch->pendingDestroy()) kids.push_back(dumpObject(*ch));
  if (!kids.empty()) j["children"] = std::move(kids);
  return j;
}

json dumpScene(const Scene& scene) {
  json objs = json::array();
  for (auto& r : scene.roots())
    if (!r->pendingDestroy()) objs.push_back(dumpObject(*r));
  return {{"scene", scene.name}, {"objects", std::move(objs)}};
}

}  // namespace engine
