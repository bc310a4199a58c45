// The to-image is read away from the pixel written.
#include "effects/common_parameters.h"
#include "effects/distortion/scattered_pixels.h"

// apartFromInputs, because the to-image is read at partner positions while other pixels are
// written. followSwitch deals the partner table again when Switch moves to its other side.
constexpr TransitionDefinition kTransition{
    .name = "QivXFPixels1",
    .id = "kq2l",
    .minorVersion = 943,
    .description = "2 input cross-fade transition; 'Pixels' (?) experimental - variation 1",
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kSwitch},
    .draw = drawGatheredPixels,
    .output = OutputUse::apartFromInputs,
    .createState = createPartnerTable,
    .beforeEnds = followSwitch,
};
static_assert(wellFormed(kTransition));
