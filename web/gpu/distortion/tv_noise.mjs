// TV noise: the picture under the snow blended towards the snow colour of a
// noise sample, the snow weighing most in the middle of the fader.

// Pixel (column, row) reads the sample at (grain * column >> 4, grain * row >> 4)
// of the frame's noise image, which starts at uNoiseOrigin in the noise table.
// The grey level and the channel snow are the kernel's 16-bit products
// (at most 63750 and 64005), exact in int. Byte 3 comes out 0.
const kSnow = `
uniform highp usampler2D uNoise;
uniform ivec2 uNoiseOrigin;
uniform int uGrain;
uniform int uStrength;
uniform int uGreyOffset;
uniform ivec3 uChannelWeights;
uniform int uSnowWeight;
uniform bool uShowsTo;
void main() {
    ivec2 at = pixelPosition();
    int noise = int(texelFetch(uNoise, uNoiseOrigin + ((at * uGrain) >> 4), 0).r);
    int grey = ((noise * uStrength) >> 8) + uGreyOffset;
    ivec3 snow = (uChannelWeights * grey) >> 8;
    ivec4 under = uShowsTo ? toPixel(at) : fromPixel(at);
    writePixel(ivec4(under.rgb + (((snow - under.rgb) * uSnowWeight) >> 8), 0));
}
`;

const kNoiseImages = 8;

// trunc(top - span * value) in single precision, as the snow controls are scaled.
const scaled = (value, top, span) => Math.trunc(Math.fround(top - Math.fround(span * value)));

// Where the noise images lie in the table texture: side by side in a grid
// that fits the texture size limit, uploaded once, or (when no grid fits) the
// frame's image alone, uploaded every frame.
function noiseLayout(width, height, limit) {
    for (let columns = 1; columns <= kNoiseImages && columns * width <= limit; ++columns) {
        const rows = Math.ceil(kNoiseImages / columns);
        if (rows * height <= limit) return { columns, rows };
    }
    return null;
}

// The eight images of `store` (width * height bytes each, one after another)
// as one grid picture of columns x rows images.
function gridOf(store, width, height, { columns, rows }) {
    if (columns === 1) return store.subarray(0, kNoiseImages * width * height);
    const gridWidth = columns * width;
    const grid = new Uint8Array(gridWidth * rows * height);
    for (let image = 0; image < kNoiseImages; ++image) {
        const left = (image % columns) * width;
        const top = Math.floor(image / columns) * height;
        for (let row = 0; row < height; ++row) {
            const start = (image * height + row) * width;
            grid.set(store.subarray(start, start + width), (top + row) * gridWidth + left);
        }
    }
    return grid;
}

export const transitions = {
    QivXFNoise1: {
        programs: { main: kSnow },
        draw(frame, programs) {
            const { width, height, parameters } = frame;
            const pixels = width * height;
            let noise = frame.state.noise;
            if (noise === undefined || noise.revision !== frame.tableRevision) {
                const layout = noiseLayout(width, height, frame.maxTextureSize);
                noise = { revision: frame.tableRevision, layout };
                if (layout !== null) {
                    const shape = { width: layout.columns * width, height: layout.rows * height, format: 'r8ui' };
                    noise.texture = frame.table('noise', shape, gridOf(frame.stateTable, width, height, layout));
                }
                frame.state.noise = noise;
            }
            const pick = frame.frameChoice;
            let texture = noise.texture;
            let origin = [0, 0];
            if (noise.layout === null) {
                texture = frame.table('noise', { width, height, format: 'r8ui' },
                                    frame.stateTable.subarray(pick * pixels, (pick + 1) * pixels));
            } else {
                origin = [(pick % noise.layout.columns) * width, Math.floor(pick / noise.layout.columns) * height];
            }
            const strength = scaled(parameters['Noise Strength'], 250, 250);
            const position = frame.position;
            frame.run(programs.main, {
                textures: { uNoise: texture },
                uniforms: {
                    uNoiseOrigin: origin,
                    uGrain: scaled(parameters['Noise Size'], 16, 15),
                    uStrength: strength,
                    uGreyOffset: 127 - (strength >> 1),
                    // Bytes 0, 1, 2 are blue, green, red.
                    uChannelWeights: [scaled(parameters['Reverse Blue'], 255, 255),
                                      scaled(parameters['Reverse Green'], 255, 255),
                                      scaled(parameters['Reverse Red'], 255, 255)],
                    uSnowWeight: 255 - Math.trunc(Math.abs(0.5 - position) * 510.0),
                    uShowsTo: position > 0.5,
                },
            });
        },
    },
};
