/*
 * Registers the row-axis stretch kernel, with its per-instance state and a work buffer.
 */
#include "effects/lines/stretch.h"

const PluginDefinition kPlugin{
    .identity = identityOf("QivXFStretchH1"),
    .workBuffer = true,
    .draw = drawStretch<StretchAxis::Rows>,
    .createState = createStretchState<StretchAxis::Rows>,
};
