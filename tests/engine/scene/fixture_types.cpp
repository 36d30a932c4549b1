/*
 * Describes the fixture types' fields and operations to the engine, so that scene data can fill
 * them by name and callback lists can call Counter's operations.
 */
#include "tests/engine/scene/fixture_types.h"

namespace fixture {

using namespace engine;

// Item is a plain record and not a registered component, so it lists its own fields here.
void Item::describe(FieldListBuilder<Item>& b) {
  b.field("label", &Item::label).field("weight", &Item::weight).field("marker", &Item::marker).field("tools", &Item::tools);
}

void registerTypes() {
  // The calls list is left out, so it is not a field that data can set.
  registerType<Counter>("Counter", [](TypeBuilder<Counter>& b) {
    b.field("total", &Counter::total);
    b.op("Add", &Counter::Add).op("Reset", &Counter::Reset);
  });
  registerType<Probe>("Probe", [](TypeBuilder<Probe>& b) {
    b.field("count", &Probe::count).field("speed", &Probe::speed).field("flag", &Probe::flag).field("label", &Probe::label);
    b.field("size", &Probe::size).field("tint", &Probe::tint).field("mode", &Probe::mode).field("numbers", &Probe::numbers);
    b.field("items", &Probe::items).field("item", &Probe::item).field("target", &Probe::target).field("peer", &Probe::peer);
    b.field("counter", &Probe::counter).field("onDone", &Probe::onDone);
  });
  // Only target is declared required; level may be absent.
  registerType<Needy>("Needy", [](TypeBuilder<Needy>& b) { b.required("target", &Needy::target).field("level", &Needy::level); });
}

}  // namespace fixture
