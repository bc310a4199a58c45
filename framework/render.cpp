/*
 * Builds a transition instance for a frame geometry and drives one frame through it. Each frame
 * clamps the parameters, resolves position and direction, runs the definition's hooks, then either
 * copies an end image or runs the kernel. The instance's parameter values, direction state, work
 * buffer and state carry over from frame to frame.
 */
#include "framework/render.h"

#include <cmath>

#include "framework/pixels.h"

namespace {

constexpr uint64_t kMaxFrameBytes = 0x7FFFFFFF;

bool acceptedGeometry(const FrameGeometry& geometry) {
    if (geometry.bytesPerPixel != 3 && geometry.bytesPerPixel != 4) return false;
    if (geometry.width <= 0 || geometry.height <= 0) return false;
    // The product is taken in 64 bits so that it cannot wrap before the comparison: 65536 x 65536
    // x 4 is 2^34 and is refused, while 1920 x 1080 x 4 = 8,294,400 passes.
    return uint64_t(geometry.width) * uint64_t(geometry.height) * uint64_t(geometry.bytesPerPixel) <=
           kMaxFrameBytes;
}

ResolvedPosition resolve(TransitionInstance& instance, const uint8_t* first, const uint8_t* second) {
    const float* values = instance.parameterValues;
    // Parameter 0 is the fader position; only a definition with a direction also reads parameters
    // 1 and 2, passed with the instance's direction state.
    if (!instance.definition.hasDirection()) return resolvePosition(values[0], first, second, nullptr);
    const DirectionControls controls{&instance.direction, values[1], values[2]};
    return resolvePosition(values[0], first, second, &controls);
}

}  // namespace

std::unique_ptr<TransitionInstance> createTransitionInstance(const TransitionDefinition& definition,
                                                             const FrameGeometry& geometry) {
    if (!acceptedGeometry(geometry)) return nullptr;
    auto instance = std::make_unique<TransitionInstance>(definition, geometry);
    // Defaults are copied first, so a parameter the host never sets holds its definition's value,
    // and createState below sees these values.
    for (int index = 0; index < definition.parameterCount; ++index) {
        instance->parameterValues[index] = definition.parameters[index].defaultValue;
    }
    // Sized to one whole frame and zero-filled; kernels that draw in place get no buffer.
    if (definition.output == OutputUse::apartFromInputs) {
        instance->workBuffer.reset(new uint8_t[instance->frameBytes()]());
    }
    if (definition.createState != nullptr) {
        instance->state = definition.createState(geometry, instance->parameters());
    }
    return instance;
}

void clampParameters(TransitionInstance& instance) {
    for (int index = 0; index < instance.definition.parameterCount; ++index) {
        float& value = instance.parameterValues[index];
        // The NaN test comes first because every comparison with NaN is false: -0.5 becomes 0, 1.5
        // becomes 1, NaN becomes 0.
        if (std::isnan(value) || value < 0.0f) {
            value = 0.0f;
        } else if (value > 1.0f) {
            value = 1.0f;
        }
    }
}

FrameContext beginFrame(TransitionInstance& instance, const uint8_t* first, const uint8_t* second,
                        uint8_t* output) {
    clampParameters(instance);
    const TransitionDefinition& definition = instance.definition;
    const ResolvedPosition resolved = resolve(instance, first, second);
    const FrameGeometry& geometry = instance.geometry;
    // Sizes in size_t: 1920 pixels of 4 bytes give 7680 bytes a row, and 1080 rows give 8,294,400.
    const size_t rowBytes = static_cast<size_t>(geometry.width) * static_cast<size_t>(geometry.bytesPerPixel);
    FrameContext frame{geometry,
                       rowBytes,
                       rowBytes * static_cast<size_t>(geometry.height),
                       resolved.position,
                       resolved.mixStep,
                       resolved.fromImage,
                       resolved.toImage,
                       output,
                       instance.parameters(),
                       instance.state.get()};
    if (definition.beforeEnds != nullptr) definition.beforeEnds(frame);
    // beforeEnds runs on every frame; prepare runs only between the ends, because at either end
    // renderFrame copies an input and no kernel draws.
    if (!resolved.atStart() && !resolved.atEnd() && definition.prepare != nullptr) definition.prepare(frame);
    return frame;
}

ResolvedPosition renderFrame(TransitionInstance& instance, const uint8_t* first, const uint8_t* second,
                             uint8_t* output, UnwrittenBytes unwritten) {
    const TransitionDefinition& definition = instance.definition;
    FrameContext frame = beginFrame(instance, first, second, output);
    const size_t frameBytes = frame.frameBytes;
    // mixStep 0 or less gives exactly the from-image and 255 or more exactly the to-image, without
    // calling the kernel.
    if (frame.mixStep <= 0) {
        copyFrame(output, frame.fromImage, frameBytes);
    } else if (frame.mixStep >= 255) {
        copyFrame(output, frame.toImage, frameBytes);
    } else if (definition.output == OutputUse::apartFromInputs &&
               (sharesBytes(output, first, frameBytes) || sharesBytes(output, second, frameBytes))) {
        // Drawing straight into an output that is also an input would overwrite pixels the kernel
        // still reads, so it draws into the work buffer and copies the result out.
        frame.output = instance.workBuffer.get();
        definition.draw(frame);
        copyFrame(output, frame.output, frameBytes);
    } else {
        // The output starts as the from-image, so the bytes the kernel leaves alone hold it rather
        // than whatever the recycled memory held.
        if (definition.leavesPixelsUnwritten && unwritten == UnwrittenBytes::fromImage) {
            copyFrame(output, frame.fromImage, frameBytes);
        }
        definition.draw(frame);
    }
    return {frame.position, frame.mixStep, frame.fromImage, frame.toImage};
}
