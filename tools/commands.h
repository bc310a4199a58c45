// The three commands of qivxf. Each throws UsageError or std::runtime_error.
#pragma once

#include "tools/options.h"

void listPlugins(const Options& options);
void renderTransition(const Options& options);
void renderOverview(const Options& options);
