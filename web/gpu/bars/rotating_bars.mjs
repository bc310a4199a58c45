// The turning bars (vertical, horizontal) and the refraction, which is the
// bar drawing twice: rows into a kept picture, then columns out of it.
//
// Everything a line needs is walked here, line after line in double precision
// exactly as the kernel walks it: the face, the source line, the span, the
// texture start and step. What stays per pixel is the source position along
// the line, the truncation of a texture sum that the kernel carries by adding
// the step once per pixel. Rounding makes that sum drift from start + k * step,
// so the shader evaluates the sum itself, exactly, from segments found here:
// between two powers of two every partial sum is a whole multiple of the same
// unit (the sum's last bit), so each addition adds the same whole number of
// units, and a stretch of the sum is start + k * increment in integers. Those
// integers need up to 53 bits: the shader adds and multiplies them as pairs of
// 32-bit words and shifts the units away to get the whole part.

const kTwo32 = 2 ** 32;
const kTwo53 = 2 ** 53;

// The bar count is worked out in single precision, the perspective in double.
function barShapeOf(position, barsValue, perspectiveValue) {
    return {
        position,
        barCount: Math.trunc(Math.fround(1 + Math.fround(20 * barsValue))),
        perspective: 0.5 * perspectiveValue + 0.01,
    };
}

// The pass's constants, each in the kernel's order of operations.
function geometryOf(lineCount, alongCount, shape) {
    const p = shape.position;
    const q = 1.0 - p;
    const k = shape.perspective;
    const length = alongCount;
    const barWidth = (lineCount >>> 0) / shape.barCount;
    const bulge = 25.0 * k - Math.abs(25.0 * (p - q) * k);
    const toInset = k * q * length;
    const fromInset = k * p * length;
    const fromSlope = (bulge + fromInset) / (1.0 + q * barWidth);
    return {
        lineCount,
        alongCount,
        length,
        lastAlong: length - 1.0,
        lowestAlong: -lineCount * length,
        barWidth,
        wholeBarWidth: Math.trunc(barWidth),
        toInset,
        fromInset,
        firstToSlope: (bulge + toInset) / (1.0 + p * barWidth),
        laterToSlope: (bulge + toInset) / (p * barWidth),
        fromSlope,
        turnOverhang: q * barWidth * fromSlope,
        toTextureStep: 0.5 * barWidth / (0.5 * p * barWidth + 1.0),
        fromTextureStep: barWidth / (1.0 + q * barWidth),
    };
}

function walkOf(toFace, stripStart, stripPosition, linesInBar, spanStart, spanEnd, slope, textureStep) {
    return { toFace, stripStart, stripPosition, linesInBar, spanStart, spanEnd, slope, textureStep };
}

function advance(walk, g, laterBarStart) {
    ++walk.linesInBar;
    walk.spanStart -= walk.slope;
    walk.spanEnd += walk.slope;
    walk.stripPosition += walk.textureStep;
    if (walk.toFace && walk.stripPosition >= g.barWidth - 1.0) {
        return walkOf(false, walk.stripStart, 1.0, walk.linesInBar, g.fromInset - g.turnOverhang,
                      g.length - g.fromInset + g.turnOverhang, -g.fromSlope, g.fromTextureStep);
    }
    if (!walk.toFace && walk.linesInBar > g.wholeBarWidth) {
        return walkOf(true, walk.stripStart + g.barWidth, laterBarStart, 0, g.toInset, g.length - g.toInset,
                      g.laterToSlope, g.toTextureStep);
    }
    return walk;
}

// One line's span, as the kernel sets it up: clipped spans cover 0 to L - 2
// with the texture starting where the whole span would have started it; the
// steady part begins at the first non-negative texture position of a
// climbing line (a line that does not climb has none).
function spanOf(g, walk) {
    const alongStep = g.length / (1.0 - walk.spanStart + walk.spanEnd);
    const clipped = walk.spanStart < 0.0 || walk.spanEnd > g.lastAlong;
    const first = clipped ? 0 : Math.trunc(walk.spanStart);
    const end = Math.trunc(clipped ? g.lastAlong : walk.spanEnd);
    const texture = clipped ? -walk.spanStart * alongStep : 0.0;
    const sourceLine = Math.min(Math.trunc(walk.stripStart + walk.stripPosition), g.lineCount - 1);
    let steadyFirst = first;
    let steadyTexture = texture;
    if (alongStep >= 0.0) {
        for (; steadyFirst < end && !(steadyTexture >= 0.0); ++steadyFirst) steadyTexture += alongStep;
    } else {
        steadyFirst = end;
    }
    return { toFace: walk.toFace, sourceLine, first, end, texture, alongStep, steadyFirst, steadyTexture };
}

// The exponent e of a positive double: 2^e <= x < 2^(e+1).
function exponentOf(x) {
    let e = Math.floor(Math.log2(x));
    while (2 ** e > x) --e;
    while (2 ** (e + 1) <= x) ++e;
    return e;
}

// The segments of a climbing texture sum: `texture` at along position
// `first`, `step` added after each position, up to `end`. Each segment is
// [first along position, shift, value, increment]: at along position m the
// sum is (value + (m - first) * increment) * 2^-shift, and its truncation is
// the integer sum shifted right by `shift`. Sums below 1 truncate to 0 and
// sums from `lastAlong` on read the line's last position, whatever their
// bits; their segments are written as such constants.
export function textureSegments(texture, step, first, end, lastAlong) {
    const segments = [];
    let m = first;
    let tau = texture;
    const constant = (value) => segments.push([m, 1, 2 * value, 0]);
    while (m < end) {
        if (tau >= lastAlong) {
            constant(lastAlong);
            break;
        }
        if (tau === 0) {
            constant(0);
            ++m;
            tau += step;
            continue;
        }
        const e = exponentOf(tau);
        const unit = 2 ** (e - 52);
        const top = 2 ** (e + 1);
        const next = tau + step;
        const afterNext = next + step;
        // An addition leaving the binade, or the first addition of a tie
        // (the step's bits end half a unit down, and rounding to even picks
        // the increment by the sum's last bit, the same one from the second
        // addition on), stands alone.
        if (next >= top || afterNext >= top || next - tau !== afterNext - next) {
            if (e < 0) constant(0); else segments.push([m, 52 - e, tau / unit, 0]);
            ++m;
            tau = next;
            continue;
        }
        const value = tau / unit;
        const increment = (next - tau) / unit;
        // Sums value + j * increment stay below 2^53 units for j <= staying.
        const staying = Number((BigInt(kTwo53 - 1) - BigInt(value)) / BigInt(increment));
        const count = Math.min(staying + 1, end - m);
        if (e < 0) constant(0); else segments.push([m, 52 - e, value, increment]);
        m += count;
        tau = (value + (count - 1) * increment) * unit + step;
    }
    return segments;
}

// Every line of a pass: the per-line table (first, end, steady first, source
// line; to-face, segment count), the segments, and the source positions of
// the unsteady pixels (texture limited to the line when read, not when it
// advances).
function passTables(g, laterBarStart) {
    const lines = new Int32Array(g.lineCount * 8);
    const allSegments = [];
    const unsteady = [];
    let widestSegments = 1;
    let widestUnsteady = 1;
    let walk = walkOf(true, 0.0, 1.0, 0, g.toInset, g.length - g.toInset, g.firstToSlope, g.toTextureStep);
    for (let line = 0; line < g.lineCount; ++line) {
        const span = spanOf(g, walk);
        walk = advance(walk, g, laterBarStart);
        const along = [];
        let texture = span.texture;
        for (let m = span.first; m < span.steadyFirst; ++m) {
            const clamped = texture < g.lowestAlong ? g.lowestAlong : g.lastAlong < texture ? g.lastAlong : texture;
            along.push(Math.trunc(clamped));
            texture += span.alongStep;
        }
        const segments = span.steadyFirst < span.end
            ? textureSegments(span.steadyTexture, span.alongStep, span.steadyFirst, span.end, g.lastAlong) : [];
        lines.set([span.first, span.end, span.steadyFirst, span.sourceLine, span.toFace ? 1 : 0, segments.length, 0, 0],
                  line * 8);
        allSegments.push(segments);
        unsteady.push(along);
        widestSegments = Math.max(widestSegments, segments.length);
        widestUnsteady = Math.max(widestUnsteady, along.length);
    }
    const segmentTable = new Uint32Array(g.lineCount * widestSegments * 8);
    allSegments.forEach((segments, line) => {
        segments.forEach(([first, shift, value, increment], at) => {
            segmentTable.set([first, shift, Math.floor(value / kTwo32), value % kTwo32,
                              Math.floor(increment / kTwo32), increment % kTwo32, 0, 0],
                             (line * widestSegments + at) * 8);
        });
    });
    const unsteadyTable = new Int32Array(g.lineCount * widestUnsteady);
    unsteady.forEach((along, line) => unsteadyTable.set(along, line * widestUnsteady));
    return { lines, segmentTable, widestSegments, unsteadyTable, widestUnsteady };
}

// A pass's pixels: black outside the span; inside, the face's pixel at the
// line's source line and the along position of the texture sum.
const kBarPass = (facesAreWork) => `
#define FACES_ARE_WORK ${facesAreWork ? 1 : 0}
uniform isampler2D uLines;
uniform usampler2D uSegments;
uniform isampler2D uUnsteady;
#if FACES_ARE_WORK
uniform highp sampler2D uWork;
#endif
uniform bool uLinesAreColumns;
uniform bool uWrapsToLastAlong;

// (value + j * increment) >> shift for 53-bit value and increment (high
// word, low word) whose sum stays below 2^53: the product in 16-bit pieces,
// since ES 3.00 has no 32 x 32 -> 64 multiply. j is below 2^16.
int wholePart(uint shift, uvec2 value, uvec2 increment, uint j) {
    uint low0 = j * (increment.y & 0xFFFFu);
    uint low1 = j * (increment.y >> 16);
    uint low = low0 + (low1 << 16);
    uint high = (low1 >> 16) + j * increment.x + (low < low0 ? 1u : 0u);
    uint sumLow = low + value.y;
    uint sumHigh = high + value.x + (sumLow < low ? 1u : 0u);
    uint whole = shift >= 32u ? sumHigh >> (shift - 32u) : (sumLow >> shift) | (sumHigh << (32u - shift));
    return int(whole);
}

ivec4 facePixel(bool toFace, ivec2 at) {
#if FACES_ARE_WORK
    return ivec4(round(texelFetch(uWork, at, 0) * 255.0));
#else
    return toFace ? toPixel(at) : fromPixel(at);
#endif
}

void main() {
    ivec2 at = pixelPosition();
    int line = uLinesAreColumns ? at.x : at.y;
    int m = uLinesAreColumns ? at.y : at.x;
    int alongCount = uLinesAreColumns ? uSize.y : uSize.x;
    ivec4 span = texelFetch(uLines, ivec2(0, line), 0);
    ivec4 more = texelFetch(uLines, ivec2(1, line), 0);
    if (m < span.x || m >= span.y) {
        writePixel(ivec4(0));
        return;
    }
    int along;
    if (m < span.z) {
        along = texelFetch(uUnsteady, ivec2(m - span.x, line), 0).r;
    } else {
        int low = 0;
        int high = more.y - 1;
        while (low < high) {
            int middle = (low + high + 1) >> 1;
            if (int(texelFetch(uSegments, ivec2(2 * middle, line), 0).x) <= m) low = middle; else high = middle - 1;
        }
        uvec4 segment = texelFetch(uSegments, ivec2(2 * low, line), 0);
        uvec4 increment = texelFetch(uSegments, ivec2(2 * low + 1, line), 0);
        along = min(wholePart(segment.y, segment.zw, increment.xy, uint(m) - segment.x), alongCount - 1);
    }
    int c = span.w;
    ivec2 source;
    if (along >= 0) {
        source = uLinesAreColumns ? ivec2(c, along) : ivec2(along, c);
    } else if (uWrapsToLastAlong) {
        source = uLinesAreColumns ? ivec2(c, alongCount - 1) : ivec2(alongCount - 1, c);
    } else {
        // Lines are rows here: the pixels just before the row in storage,
        // never before the first.
        int index = max(c * uSize.x + along, 0);
        source = ivec2(index % uSize.x, index / uSize.x);
    }
    writePixel(facePixel(more.x != 0, source));
}
`;

// One pass over the frame: tables under `key`, drawn with `program`.
function drawPass(frame, program, barsName,
                  { key, linesAreColumns, laterBarStart, wrapsToLastAlong, target, textures = {} }) {
    const parameters = frame.parameters;
    const shape = barShapeOf(frame.position, parameters[barsName], parameters.Perspective);
    const lineCount = linesAreColumns ? frame.width : frame.height;
    const alongCount = linesAreColumns ? frame.height : frame.width;
    const t = passTables(geometryOf(lineCount, alongCount, shape), laterBarStart);
    const lines = frame.table(`${key}/lines`, { width: 2, height: lineCount, format: 'rgba32i' }, t.lines);
    const segments = frame.table(`${key}/segments`, { width: 2 * t.widestSegments, height: lineCount,
                                                      format: 'rgba32ui' }, t.segmentTable);
    const unsteady = frame.table(`${key}/unsteady`, { width: t.widestUnsteady, height: lineCount, format: 'r32i' },
                                 t.unsteadyTable);
    frame.run(program, {
        uniforms: { uLinesAreColumns: linesAreColumns, uWrapsToLastAlong: wrapsToLastAlong },
        textures: { uLines: lines, uSegments: segments, uUnsteady: unsteady, ...textures },
        target,
    });
}

// Vertical bars after the first start at their strip's first column and a
// source row before a column's top repeats its bottom row; horizontal bars
// start one row into their strip and read before a row's start what precedes
// it in storage.
const vertical = { key: 'columns', linesAreColumns: true, laterBarStart: 0.0, wrapsToLastAlong: true };
const horizontal = { key: 'rows', linesAreColumns: false, laterBarStart: 1.0, wrapsToLastAlong: false };

export const transitions = {
    QivXFBarsV1: {
        programs: { faces: kBarPass(false) },
        draw(frame, programs) {
            drawPass(frame, programs.faces, 'Nr Of Bars', vertical);
        },
    },
    QivXFBarsH1: {
        programs: { faces: kBarPass(false) },
        draw(frame, programs) {
            drawPass(frame, programs.faces, 'Nr Of Bars', horizontal);
        },
    },
    QivXFRefraction1: {
        programs: { faces: kBarPass(false), work: kBarPass(true) },
        draw(frame, programs) {
            const work = frame.picture('work');
            drawPass(frame, programs.faces, 'Nr Of Pieces', { ...horizontal, target: work });
            drawPass(frame, programs.work, 'Nr Of Pieces', { ...vertical, textures: { uWork: work } });
        },
    },
};
