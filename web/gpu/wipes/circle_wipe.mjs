// The circle wipe: a disc about the frame centre shows the to-image, the
// from-image stays around it.

// A pixel at whole distances (dx, dy) from the centre is in the disc when
// dx^2 + dy^2 < r^2, which the truncated double root compares as well. Per
// row that is |dx| <= h with h the largest whole number whose square is below
// r^2 - dy^2 (-1 where there is none): h comes from a per-row table, found in
// JavaScript, where r^2 may exceed 32 bits on large frames.
const kCircle = `
uniform highp isampler2D uHalfWidths;
uniform int uCentreColumn;
void main() {
    ivec2 at = pixelPosition();
    int halfWidth = texelFetch(uHalfWidths, ivec2(at.y, 0), 0).r;
    writePixel(abs(at.x - uCentreColumn) <= halfWidth ? toPixel(at) : fromPixel(at));
}
`;

// r = (t * R) >> 8 with t = trunc(256 p) and R = trunc(1.2 * the larger side),
// that product in single precision. t * R stays far below 2^53.
function discRadius(frame) {
    const finalRadius = Math.trunc(Math.fround(Math.fround(Math.max(frame.width, frame.height)) * Math.fround(1.2)));
    const t = Math.trunc(256.0 * frame.position);
    return Math.floor((t * finalRadius) / 256);
}

// The largest h with h * h < bound, for bound > 0: the double root of
// bound - 1, corrected by a step where it was rounded; every square here is
// an exact double.
function largestRootBelow(bound) {
    let root = Math.trunc(Math.sqrt(bound - 1));
    while (root * root >= bound) --root;
    while ((root + 1) * (root + 1) < bound) ++root;
    return root;
}

export const transitions = {
    QivXFCircle1: {
        programs: { main: kCircle },
        draw(frame, programs) {
            const radius = discRadius(frame);
            const radiusSquared = radius * radius;
            const centreRow = Math.trunc(frame.height / 2);
            frame.state.halfWidths ??= new Int32Array(frame.height);
            const halfWidths = frame.state.halfWidths;
            for (let row = 0; row < frame.height; ++row) {
                const rowOffset = row - centreRow;
                const bound = radiusSquared - rowOffset * rowOffset;
                halfWidths[row] = bound > 0 ? Math.min(largestRootBelow(bound), 0x7FFFFFFF) : -1;
            }
            const table = frame.table('halfWidths', { width: frame.height, height: 1, format: 'r32i' }, halfWidths);
            frame.run(programs.main, {
                uniforms: { uCentreColumn: Math.trunc(frame.width / 2) },
                textures: { uHalfWidths: table },
            });
        },
    },
};
