/*
 * Registers the component types by calling one register function per module; the host runs it once
 * the engine services are installed and before it creates the scene manager, so the types are
 * known by the time the first scene is loaded.
 */
#include "engine/scene/type_catalog.h"

#include "engine/audio/audio.h"
#include "engine/fx/fx_types.h"
#include "engine/input/input_types.h"
#include "engine/render/render_types.h"
#include "engine/scratch/scratch_card.h"
#include "engine/tween/tween_animation.h"
#include "components/component_types.h"
#include "levels/framework/play_guide.h"
#include "levels/level01/ModulesManage.h"
#include "levels/level02/Face2_Treatment.h"
#include "levels/level03/Face3_Treatment.h"
#include "levels/level04/Face4_Treatment.h"
#include "levels/level05/Face5_Treatment.h"
#include "levels/level06/Face6_Treatment.h"
#include "levels/level07/Face7_Treatment.h"
#include "levels/level08/Face8_Treatment.h"
#include "levels/level09/Face9_Treatment.h"
#include "levels/level10/Face10_Treatment.h"
#include "pipeline/pipeline_types.h"
#include "shell/rate_us.h"
#include "shell/shell_types.h"

namespace engine {

// Every component type the game's scenes may name. Engine types first, then the game's.
void registerAllTypes() {
  registerRenderTypes();
  registerInputTypes();
  registerAudioTypes();
  registerTweenTypes();
  registerFxTypes();
  registerScratchTypes();
  registerShellTypes();
  registerRatePopupHelperTypes();
  registerPipelineTypes();
  registerComponentTypes();
  registerPlayGuideTypes();
  // Each level registers its types through a function of its own, so a new level in this scheme
  // needs its call here as well as its header above.
  registerLevel01Types();
  registerLevel02Types();
  registerLevel03Types();
  registerLevel04Types();
  registerLevel05Types();
  registerLevel06Types();
  registerLevel07Types();
  registerLevel08Types();
  registerLevel09Types();
  registerLevel10Types();
}

}  // namespace engine
