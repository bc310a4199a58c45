/*
 * Registers the column-axis stretch kernel, with its per-instance state and a work buffer.
 */
#include "effects/lines/stretch.h"

const PluginDefinition kPlugin{
    .identity = identityOf("QivXFStretchV1"),
    .workBuffer = true,
    .draw = drawStretch<StretchAxis::Columns>,
    .createState = createStretchState<StretchAxis::Columns>,
};
