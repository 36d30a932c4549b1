/*
 * Calls the five registration functions of the treatment components in turn, so a caller needs
 * just this one header.
 */
#include "pipeline/pipeline_types.h"

#include "pipeline/make_up.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"

void registerPipelineTypes() {
  registerMakeUpTypes();
  registerModulesControlType();
  registerMakeupToolType();
  registerPimpleTypes();
  registerSelectionTypes();
}
