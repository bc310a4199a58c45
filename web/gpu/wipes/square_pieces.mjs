// Square pieces: the to-image arrives in a 3 x 3 grid of sliding pieces with
// black gaps, faded in over the magnified from-image.

// Where each column and row reads from is worked out per frame in JavaScript,
// in double precision as the kernel does: the from-image column (row) it
// samples, carried by repeated addition, and the to-image column (row) its
// piece shows, -1 in a gap. The shader looks both up and blends every byte,
// the fourth included, a + floor((c - a) v / 256), with c black in a gap.
const kPieces = `
uniform highp isampler2D uColumns;  // .r from-image column, .g piece column or -1
uniform highp isampler2D uRows;     // .r from-image row, .g piece row or -1
void main() {
    ivec2 at = pixelPosition();
    ivec2 column = texelFetch(uColumns, ivec2(at.x, 0), 0).rg;
    ivec2 row = texelFetch(uRows, ivec2(at.y, 0), 0).rg;
    ivec4 sampled = fromPixel(ivec2(column.r, row.r));
    bool inPiece = column.g >= 0 && row.g >= 0;
    ivec4 piece = inPiece ? toPixel(ivec2(column.g, row.g)) : ivec4(0);
    writePixel(blendPixel(sampled, piece, uMixStep));
}
`;

// One axis of the 3 x 3 grid: pieces a third of the frame, the outer two
// pushed outwards by q * pieceSize / divisor.
function gridAxis(size, remaining, divisor) {
    const pieceSize = size / 3.0;
    return { pieceSize, offset: (remaining * pieceSize) / divisor };
}

// The position a pixel shows of its piece, truncated, or -1 in a gap. A pixel
// exactly on its piece's border belongs to the piece.
function pieceIndex(at, { pieceSize, offset }) {
    const farBorder = 2.0 * pieceSize;
    let source = at;
    if (at < pieceSize) {
        source = at + offset <= pieceSize ? at + offset : -1.0;
    } else if (at > farBorder) {
        source = at - offset >= farBorder ? at - offset : -1.0;
    }
    return source < 0.0 ? -1 : Math.trunc(source);
}

// One axis of the from-image window: `zoom` of the frame less one pixel,
// centred, spread over the whole frame, sampled from `start` on by `step`.
function windowAxis(size, zoom) {
    const halfExtent = 0.5 * (size - 1) * zoom;
    return { start: 0.5 * size - halfExtent, step: halfExtent / (0.5 * size) };
}

// Pairs (from-image index, piece index) for every column or row, into
// `table`: the sampled position is a running sum, added to once per pixel as
// the kernel does, and truncated; the index stops at the last pixel should
// rounding carry it past.
function axisTable(table, size, window, grid) {
    let sampled = window.start;
    for (let at = 0; at < size; ++at) {
        table[2 * at] = Math.min(Math.trunc(sampled), size - 1);
        sampled += window.step;
        table[2 * at + 1] = pieceIndex(at, grid);
    }
    return table;
}

export const transitions = {
    QivXFPieces1: {
        programs: { main: kPieces },
        draw(frame, programs) {
            const position = frame.position;
            const remaining = 1.0 - position;
            const divisor = 1.0 + 8.0 * frame.parameters['Scale Up 1'];
            const zoom = 1.0 - 0.9 * position * frame.parameters['Piece Dist'];
            const { width, height, state } = frame;
            state.columns ??= new Int32Array(2 * width);
            state.rows ??= new Int32Array(2 * height);
            axisTable(state.columns, width, windowAxis(width, zoom), gridAxis(width, remaining, divisor));
            axisTable(state.rows, height, windowAxis(height, zoom), gridAxis(height, remaining, divisor));
            const columns = frame.table('columns', { width, height: 1, format: 'rg32i' }, state.columns);
            const rows = frame.table('rows', { width: height, height: 1, format: 'rg32i' }, state.rows);
            frame.run(programs.main, { uniforms: {}, textures: { uColumns: columns, uRows: rows } });
        },
    },
};
