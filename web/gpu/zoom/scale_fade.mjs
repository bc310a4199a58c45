// Scale cross-fade: the to-image zooms out from an extreme close-up of its
// centre while the from-image zooms in and is washed towards a light grey;
// the two are cross-faded by the mix step.
import { kZoomSampling, zoomTables } from './zoom_sampling.mjs';

// The from-image is washed by m/256 towards its grey, itself lifted towards
// white by m/256, and keeps a weight of (255 - m)/256; the fourth byte fades
// without washing. Every difference times a weight is floored by the
// arithmetic shift, as the byte blends of the kernel floor their sums.
const kScaleFade = kZoomSampling + `
void main() {
    ivec4 from, to;
    zoomSamples(from, to);
    int wash = uMixStep;
    int grey = (from.r + from.g + from.b) / 3;
    int lifted = grey + (((255 - grey) * wash) >> 8);
    ivec4 washed = ivec4(from.rgb + (((lifted - from.rgb) * wash) >> 8), from.a);
    writePixel(blendPixel(to, washed, 255 - wash));
}
`;

export const transitions = {
    QivXFScale1: {
        programs: { main: kScaleFade },
        draw(frame, programs) {
            // The to-image is magnified 1/x times about its centre, the
            // from-image 1/(1 - x) times; W² and H² are whole frames added to
            // keep the from-image coordinates positive for the wrap.
            const x = frame.position;
            const width = frame.width;
            const height = frame.height;
            const tables = zoomTables(frame, {
                toColumns: { start: width * (1.0 - x) / 2.0, step: x },
                toRows: { start: height * (1.0 - x) / 2.0, step: x },
                fromColumns: { start: width * width + width * x / 2.0, step: 1.0 - x },
                fromRows: { start: height * height + height * x / 2.0, step: 1.0 - x },
            });
            frame.run(programs.main, { textures: tables });
        },
    },
};
