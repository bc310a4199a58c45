// Each output pixel depends only on the same pixel of the picture under the snow.
#include "effects/common_parameters.h"
#include "effects/distortion/tv_noise.h"

// The count of 6 matches the six specs listed, with kCrossFade first. State comes from
// createNoiseStore, and pickNoiseImage is the prepare hook. mayBeAnInput fits a picture where each
// pixel is drawn from the same pixel alone. Every noise parameter defaults to 0.
constexpr TransitionDefinition kTransition{
    .name = "QivXFNoise1",
    .id = "kq2y",
    .minorVersion = 904,
    .description = "2 input cross-fade transition; input 1 goes to 'tv noise' to input 2",
    .parameterCount = 6,
    .parameters = {kCrossFade,
                   {"Noise Strength", 0.0f, "noiseStrength", "Flattens the snow towards mid-grey (1: flat)"},
                   {"Reverse Red", 0.0f, "reverseRed", "How much red is taken out of the snow (1: all)"},
                   {"Reverse Green", 0.0f, "reverseGreen", "How much green is taken out of the snow (1: all)"},
                   {"Reverse Blue", 0.0f, "reverseBlue", "How much blue is taken out of the snow (1: all)"},
                   {"Noise Size", 0.0f, "noiseSize", "Grain size of the snow"}},
    .draw = drawTvNoise,
    .output = OutputUse::mayBeAnInput,
    .createState = createNoiseStore,
    .prepare = pickNoiseImage,
    .typedParameters = false,
};
// The build stops here if wellFormed rejects the definition.
static_assert(wellFormed(kTransition));
