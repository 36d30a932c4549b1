/*
 * Shows short messages on one overlay object, found again or built on demand, and opens links with
 * such a message as the fallback. Calls run from openLink through showNotice and noticeOverlay to
 * Notice::show, which sets the text and starts the timed fade. Overlapping messages share show_,
 * so only the latest fades the plate out.
 */
#include "shell/notice.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/render/render_tweens.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/links.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

constexpr const char* kPrefab = "shell/Notice";
constexpr const char* kCannotOpenLinks = "Links can't be opened on this device";

Notice* noticeOverlay() {
  if (!Runtime::exists() || !SceneManager::exists()) return nullptr;
  if (Notice* n = Runtime::current().findObjectOfType<Notice>(true)) return n;
  GameObject* root = SceneManager::current().instantiatePrefab(kPrefab);
  if (!root) return nullptr;  // the prefab's errors are logged
  Runtime::current().dontDestroyOnLoad(*root);
  Notice* n = root->getComponent<Notice>();
  if (!n) {
    Log::error(std::string("notice: the prefab ") + kPrefab + " has no Notice");
    // Left alive, it would survive scene loads unseen by the search above, and later calls would
    // pile up more.
    root->destroy();
  }
  return n;
}

}  // namespace

void Notice::show(const std::string& message) {
  if (UiText* t = text.get()) t->text = message;
  Trace::event("notice", {{"text", message}});
  startRoutine("Show_Wait", Show_Wait(++show_));
}

Routine Notice::Show_Wait(int show) {
  if (CanvasGroup* g = group.get()) fade(*g, 1, 0.25).unscaled();
  co_await waitUnscaled(0.25 + seconds);
  // With the default 2.5 s, a second message 1 s after the first makes show_ 2, so a first wait
  // ending at 2.75 s leaves the plate up until 3.75 s.
  if (show != show_) co_return;
  if (CanvasGroup* g = group.get()) fade(*g, 0, 0.4).unscaled();
}

void showNotice(const std::string& message) {
  if (Notice* n = noticeOverlay()) n->show(message);
}

bool openLink(const std::string& url) {
  if (Links::open(url)) return true;
  if (Links::isOpenable(url) && !Links::deviceCanOpen()) showNotice(kCannotOpenLinks);
  return false;
}

void registerNoticeTypes() {
  registerType<Notice>("Notice", [](TypeBuilder<Notice>& b) {
    b.field("group", &Notice::group).field("text", &Notice::text).field("seconds", &Notice::seconds);
  });
}
