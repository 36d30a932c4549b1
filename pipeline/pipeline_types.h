#pragma once

// Registers the treatment pipeline's component types (MakeUp, ModulesControl, MakeupTool,
// PimplePinch, PimpleTool, MakeoverSelection, MakeupIndication) with the type registry.
void registerPipelineTypes();
