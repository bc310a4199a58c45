// The zoom grids shared by the scale cross-fade and the pixel zoom: each
// output pixel takes one to-image sample, a magnified image stopping at its
// last column and row, and one from-image sample, zoomed and wrapped around.
//
// A grid axis is a start coordinate and a step, in double precision. The
// coordinate of each next column (or row) is the previous one plus the step,
// carried by repeated addition and never recomputed as start + index * step:
// the sums round differently, and near a whole number the truncated index
// would differ. So the indices are walked here, once a frame, in the same
// order of additions, and handed to the shader as tables of integers.

// The sample index of a coordinate (truncated towards zero; the coordinates
// are never negative) on a magnified image, which ends at its last pixel, and
// on a wrapped one, which repeats across the frame. Coordinates stay far
// below 2^53, so the truncation and the remainder are exact.
const clampedSample = (coordinate, size) => Math.min(Math.trunc(coordinate), size - 1);
const wrappedSample = (coordinate, size) => Math.trunc(coordinate) % size;

// Walks both axes of one direction into `indices`: the to-image's indices
// first, the from-image's after them.
function walk(indices, count, toAxis, fromAxis) {
    let toCoordinate = toAxis.start;
    let fromCoordinate = fromAxis.start;
    for (let index = 0; index < count; ++index) {
        indices[index] = clampedSample(toCoordinate, count);
        indices[count + index] = wrappedSample(fromCoordinate, count);
        toCoordinate += toAxis.step;
        fromCoordinate += fromAxis.step;
    }
}

// Uploads the frame's sampling tables for `grid` ({toColumns, toRows,
// fromColumns, fromRows}, each {start, step}) and returns them as the
// textures kZoomSampling reads: uColumns (width x 2) and uRows (height x 2),
// texel row 0 the to-image's indices, row 1 the from-image's.
export function zoomTables(frame, grid) {
    const { width, height, state } = frame;
    if (state.columns?.length !== 2 * width) state.columns = new Int32Array(2 * width);
    if (state.rows?.length !== 2 * height) state.rows = new Int32Array(2 * height);
    walk(state.columns, width, grid.toColumns, grid.fromColumns);
    walk(state.rows, height, grid.toRows, grid.fromRows);
    return {
        uColumns: frame.table('zoomColumns', { width, height: 2, format: 'r32i' }, state.columns),
        uRows: frame.table('zoomRows', { width: height, height: 2, format: 'r32i' }, state.rows),
    };
}

// The shader side: the two samples of the pixel being drawn, each the whole
// input pixel (a 3-byte pixel reads 1 in .a, whose result is dropped).
export const kZoomSampling = `
uniform isampler2D uColumns;
uniform isampler2D uRows;
void zoomSamples(out ivec4 fromSample, out ivec4 toSample) {
    ivec2 at = pixelPosition();
    ivec2 toAt = ivec2(texelFetch(uColumns, ivec2(at.x, 0), 0).r, texelFetch(uRows, ivec2(at.y, 0), 0).r);
    ivec2 fromAt = ivec2(texelFetch(uColumns, ivec2(at.x, 1), 0).r, texelFetch(uRows, ivec2(at.y, 1), 0).r);
    fromSample = fromPixel(fromAt);
    toSample = toPixel(toAt);
}
`;
