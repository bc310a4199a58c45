// Stretch: the frame cut into parts, each showing a squeezed slice of one
// input followed by a squeezed slice of the other; whole rows (H) or columns
// (V) are copied.

// Each output line's source: table texel `line` holds source line * 2, plus 1
// when it comes from the to-image.
const kStretch = `
uniform bool uColumns;
uniform highp isampler2D uSources;
void main() {
    ivec2 at = pixelPosition();
    int source = texelFetch(uSources, ivec2(uColumns ? at.x : at.y, 0), 0).r;
    int sourceLine = source >> 1;
    ivec2 sourceAt = uColumns ? ivec2(sourceLine, at.y) : ivec2(at.x, sourceLine);
    writePixel((source & 1) == 1 ? toPixel(sourceAt) : fromPixel(sourceAt));
}
`;

// Nr Of Parts 0 to 1 gives 2 to 22 parts; product and sum each rounded to
// single precision.
function partCount(nrOfParts) {
    const scaled = Math.fround(Math.fround(nrOfParts) * 20.0);
    return Math.trunc(Math.fround(scaled + 2.0));
}

// The walk over the output lines in double precision, step by step as the
// kernel takes it: the offsets are sums of repeated additions, so each is
// repeated here in the same order. Fills `sources` as kStretch reads it.
function walkSourceLines(sources, lineCount, parts, position) {
    const kFrom = 0;
    const kTo = 1;
    const lastLine = lineCount - 1;
    const partSize = lineCount / parts;
    const halfPart = partSize * 0.5;
    const partLimit = Math.trunc(partSize);
    let image = kTo;
    let phase = 0;
    let firstSubBand = true;
    let lineCounter = 0;
    let offset = 1.0;
    let base = 0.0;
    let step = halfPart / (1.0 + position * halfPart);
    let localPosition = position;
    // The image changes in the middle of every part and stays at every
    // boundary: to, from | from, to | to, from | ...
    const switchImage = () => {
        image = phase < 2 ? kFrom : kTo;
        phase = (phase + 1) % 4;
    };
    for (let line = 0; line < lineCount; ++line) {
        // Output parts outrun their source parts; the walk stays on the
        // last source line.
        const reach = Math.min(base + offset, lastLine);
        sources[line] = Math.trunc(reach) * 2 + image;
        ++lineCounter;
        offset += step;
        if (firstSubBand) {
            if (offset >= partSize - 1.0) {
                switchImage();
                firstSubBand = false;
                offset = 1.0;
                step = partSize / (1.0 + partSize * (1.0 - localPosition));
            }
        } else if (lineCounter > partLimit) {
            switchImage();
            firstSubBand = true;
            lineCounter = 0;
            offset = 1.0;
            localPosition = 1.0 - localPosition;
            step = halfPart / (1.0 + localPosition * halfPart);
            base += partSize;
        }
    }
}

function stretchDrawing(columns) {
    return {
        programs: { main: kStretch },
        draw(frame, programs) {
            const lineCount = columns ? frame.width : frame.height;
            if (frame.state.sources?.length !== lineCount) frame.state.sources = new Int32Array(lineCount);
            const sources = frame.state.sources;
            walkSourceLines(sources, lineCount, partCount(frame.parameters['Nr Of Parts']), frame.position);
            const table = frame.table('sources', { width: lineCount, height: 1, format: 'r32i' }, sources);
            frame.run(programs.main, { uniforms: { uColumns: columns }, textures: { uSources: table } });
        },
    };
}

export const transitions = {
    QivXFStretchH1: stretchDrawing(false),
    QivXFStretchV1: stretchDrawing(true),
};
