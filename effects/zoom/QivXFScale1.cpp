// Each output pixel samples pixels elsewhere in the inputs.
#include "effects/common_parameters.h"
#include "effects/zoom/scale_fade.h"
#include "effects/zoom/zoom_sampling.h"

// drawScaleFade washes by frame.mixStep and samples on ZoomTables from createZoomTables, reading
// other pixels than it writes, hence output apart from inputs.
constexpr TransitionDefinition kTransition{
    .name = "QivXFScale1",
    .id = "kq2o",
    .minorVersion = 899,
    .description = "2 input cross-fade transition; scale up inputs while crossfading",
    .parameterCount = 1,
    .parameters = {kCrossFade},
    .draw = drawScaleFade,
    .output = OutputUse::apartFromInputs,
    .createState = createZoomTables,
    .typedParameters = false,
};
// Checked at compile time, stopping the build on failure.
static_assert(wellFormed(kTransition));
