// Zoom into one pixel: the to-image grows out of its centre pixel to its full
// size, darkened by a lightened grey of the from-image, which is shrunk about
// the centre and repeated across the frame.
import { kZoomSampling, zoomTables } from './zoom_sampling.mjs';

const kHalfPi = 1.5707963267948966;

// Per pixel, with the blend amount v: the to-image times the from-image's
// grey lightened by (255 - v)/256 towards white; the from-image pulled
// towards that product by v/256 and the result back towards the to-image by
// (255 - v)/256. The fourth byte goes from the to-image towards the
// from-image by v/256. Products of two bytes stay below 2^16, and every
// difference times a weight is floored by the arithmetic shift, as the byte
// blends of the kernel floor their sums.
const kPixelZoom = kZoomSampling + `
uniform int uBlend;
void main() {
    ivec4 from, to;
    zoomSamples(from, to);
    int toWeight = 255 - uBlend;
    int grey = (from.r + from.g + from.b) / 3;
    int lightGrey = grey + (((255 - grey) * toWeight) >> 8);
    ivec3 products = (to.rgb * lightGrey) >> 8;
    ivec3 pulled = from.rgb + (((products - from.rgb) * uBlend) >> 8);
    ivec3 drawn = to.rgb + (((pulled - to.rgb) * toWeight) >> 8);
    writePixel(ivec4(drawn, to.a + (((from.a - to.a) * uBlend) >> 8)));
}
`;

// The to-image is magnified 1/p times about its centre. The from-image is
// shrunk p * W + 1 times across and p * H + 1 times down at Crop 0 and keeps
// its size at Crop 1; W² and H² are whole frames added to keep its
// coordinates positive for the wrap.
function pixelZoomGrid(p, width, height, crop) {
    const zoomX = 0.5 * p * width;
    const zoomY = 0.5 * p * height;
    const shrinkX = width * (zoomX + 0.5) / (p * width * crop + 1.0);
    const shrinkY = height * (zoomY + 0.5) / (p * height * crop + 1.0);
    return {
        toColumns: { start: 0.5 * width - zoomX, step: 2.0 * zoomX / width },
        toRows: { start: 0.5 * height - zoomY, step: 2.0 * zoomY / height },
        fromColumns: { start: width * width + 0.5 * width - shrinkX, step: 2.0 * shrinkX / width },
        fromRows: { start: height * height + 0.5 * height - shrinkY, step: 2.0 * shrinkY / height },
    };
}

// The blend amount v, 0 to 255: the position itself with "Mix Sin Mix" at 0,
// drawn towards a sine steepened 10 * M + 1 times as M grows. The sine is
// the only library function of the frame; it feeds a truncation to 0..255
// only.
function blendAmount(p, mixSinMix) {
    const sine = Math.sin(p * kHalfPi);
    const curve = p + mixSinMix * (sine * (10.0 * mixSinMix + 1.0) - p);
    return Math.trunc(255.0 * Math.min(1.0, curve));
}

export const transitions = {
    QivXFImages1: {
        programs: { main: kPixelZoom },
        draw(frame, programs) {
            const { position, width, height, parameters } = frame;
            const tables = zoomTables(frame, pixelZoomGrid(position, width, height, parameters['Crop']));
            frame.run(programs.main, {
                uniforms: { uBlend: blendAmount(position, parameters['Mix Sin Mix']) },
                textures: tables,
            });
        },
    },
};
