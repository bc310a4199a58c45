// The entry points every frei0r library exports, declared with C linkage and
// their interface types, so that each definition must match its type.
#pragma once

#include "adapters/frei0r/frei0r_abi.h"

// The libraries are built with hidden symbols; these are what they export.
#pragma GCC visibility push(default)
extern "C" {
frei0r::Init f0r_init;
frei0r::Deinit f0r_deinit;
frei0r::GetPluginInfo f0r_get_plugin_info;
frei0r::GetParamInfo f0r_get_param_info;
frei0r::Construct f0r_construct;
frei0r::Destruct f0r_destruct;
frei0r::SetParamValue f0r_set_param_value;
frei0r::GetParamValue f0r_get_param_value;
frei0r::Update f0r_update;
frei0r::Update2 f0r_update2;
}
#pragma GCC visibility pop
