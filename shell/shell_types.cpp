/*
 * Enters the shell's component types in the engine's type registry, through their own modules'
 * register functions or, for CoverScreen and TextOutline, directly here. TextOutline also binds
 * its three public tuning values as named fields, while CoverScreen is registered by name alone.
 */
#include "shell/shell_types.h"

#include "engine/core/fields.h"
#include "shell/ad_service.h"
#include "shell/cover_screen.h"
#include "shell/cross_promotion.h"
#include "shell/house_ads.h"
#include "shell/level_selection.h"
#include "shell/loading.h"
#include "shell/main_menu.h"
#include "shell/notice.h"
#include "shell/play_sound.h"
#include "shell/splash_loading.h"
#include "shell/text_outline.h"

void registerShellTypes() {
  registerSoundTypes();
  registerServiceTypes();
  registerSplashTypes();
  registerLoadingTypes();
  registerMainMenuTypes();
  registerLevelSelectionTypes();
  registerCrossPromotionTypes();
  registerHouseAdTypes();
  registerNoticeTypes();
  engine::registerType<CoverScreen>("CoverScreen");
  engine::registerType<TextOutline>("TextOutline", [](engine::TypeBuilder<TextOutline>& b) {
    b.field("color", &TextOutline::color).field("width", &TextOutline::width).field("samples", &TextOutline::samples);
  });
}
