// Each output pixel samples pixels elsewhere in the inputs.
#include "effects/common_parameters.h"
#include "effects/zoom/pixel_zoom.h"
#include "effects/zoom/zoom_sampling.h"

// drawPixelZoom reads "crop" and "mixSinMix" by the third field of their specs and samples on the
// ZoomTables that createZoomTables sizes from the frame geometry; each output pixel is drawn from
// samples at other places, so the output is kept apart from the inputs.
constexpr TransitionDefinition kTransition{
    .name = "QivXFImages1",
    .id = "kq2n",
    .minorVersion = 905,
    .description = "2 input cross-fade transition; zoom in on one pixel, to reveal other input",
    .parameterCount = 6,
    .parameters = {kCrossFade,
                   kPingPong,
                   kReverse,
                   {"Crop", 0.0f, "crop", "How little the outgoing picture shrinks while the zoom grows (1: not at all)"},
                   {"Sin Mix", 0.1f, "sinMix", "Kept for compatibility; does not change the picture"},
                   {"Mix Sin Mix", 0.0f, "mixSinMix", "Bends the blend towards a sine curve and steepens it"}},
    .draw = drawPixelZoom,
    .output = OutputUse::apartFromInputs,
    .createState = createZoomTables,
    .typedParameters = false,
};
// Checked at compile time, so a definition that fails wellFormed stops the build.
static_assert(wellFormed(kTransition));
