// The cross wipes: a cross of two bars, turned by 135 degrees and tiled,
// grows over the from-image and shows the to-image inside it; in the second
// variation both images also scroll, in opposite directions.

// Pattern coordinates are 16.16 fixed point in unsigned 32 bits: pixel
// (i, j) lies at start + j * rowStep + i * columnStep, which is what adding
// the steps pixel by pixel and row by row gives, as GLSL's unsigned products
// and sums keep the low 32 bits just as those additions wrap. Cells are the
// whole parts modulo the tile size; the bars are compared unsigned, so a
// bar whose low end has wrapped below zero holds no cell.
const kCross = `
uniform uvec2 uStart;
uniform uvec2 uColumnStep;
uniform uvec2 uRowStep;
uniform uvec4 uBars;      // vertical bar low, high; horizontal bar low, high
uniform uvec2 uRowShifts; // rows down the to-image and the from-image are read
void main() {
    ivec2 at = pixelPosition();
    uvec2 pixel = uvec2(at);
    uvec2 size = uvec2(uSize);
    uvec2 coordinate = uStart + pixel.y * uRowStep + pixel.x * uColumnStep;
    uvec2 cell = (coordinate >> 16u) % size;
    bool inCross = (uBars.x <= cell.x && cell.x <= uBars.y) || (uBars.z <= cell.y && cell.y <= uBars.w);
    uint shift = inCross ? uRowShifts.x : uRowShifts.y;
    ivec2 source = ivec2(at.x, int((pixel.y + shift) % size.y));
    writePixel(inCross ? toPixel(source) : fromPixel(source));
}
`;

const f32 = Math.fround;

// 3/4 pi in single precision turns the pattern of top-down frames. Bottom-up
// frames take -3/4 pi + 2 pi, summed in double and rounded to single, which
// mirrors the pattern in memory so that it reads the same on screen.
const kTopDownAngle = f32(2.3561945);
const kBottomUpAngle = f32(-kTopDownAngle + 6.283185307179586);

// A single-precision quotient, widened and truncated to 16.16, as the 32 bits
// of a two's-complement step.
function fixedStep(span, frameSize) {
    const perPixel = f32(span / frameSize);
    return Math.trunc(perPixel * 65536.0) >>> 0;
}

// A corner position moved two frame sizes on, in 16.16 in double precision;
// only the low 32 bits are kept (ToUint32 takes the exact whole value modulo
// 2^32, negative ones included).
function fixedStart(corner, frameSize) {
    const shifted = corner + 2.0 * frameSize;
    return Math.trunc(65536.0 * shifted) >>> 0;
}

// The frame, turned about its centre and magnified by the scale, laid over
// the pattern: three corners' pattern positions in single precision (each
// product and difference rounded on its own, as the kernel's float
// expressions are), then the fixed-point start and steps between them. The
// single-precision sine and cosine are the double ones rounded to single.
function patternSteps(frame) {
    const scale = f32(1.0 + f32(4.0 * frame.parameters.Scale));
    const angle = frame.bottomUp ? kBottomUpAngle : kTopDownAngle;
    const sine = f32(Math.sin(angle));
    const cosine = f32(Math.cos(angle));
    const halfWidth = f32(frame.width / 2);
    const halfHeight = f32(frame.height / 2);
    const scaledHalfWidth = f32(scale * halfWidth);
    const scaledHalfHeight = f32(scale * halfHeight);
    const cw = f32(cosine * scaledHalfWidth);
    const ch = f32(cosine * scaledHalfHeight);
    const sw = f32(sine * scaledHalfWidth);
    const sh = f32(sine * scaledHalfHeight);
    const originX = f32(f32(halfWidth - cw) - sh);
    const originY = f32(f32(halfHeight + sw) - ch);
    const rightX = f32(f32(halfWidth + cw) - sh);
    const rightY = f32(f32(halfHeight - sw) - ch);
    const downX = f32(f32(halfWidth - cw) + sh);
    const downY = f32(f32(halfHeight + sw) + ch);
    return {
        start: [fixedStart(originX, frame.width), fixedStart(originY, frame.height)],
        columnStep: [fixedStep(f32(rightX - originX), frame.width), fixedStep(f32(rightY - originY), frame.width)],
        rowStep: [fixedStep(f32(downX - originX), frame.height), fixedStep(f32(downY - originY), frame.height)],
    };
}

// The bars at t = trunc(256 p), all in unsigned 32 bits: both H - 2 band
// cells thick; a vertical bar's low end below zero wraps past every cell.
function barsAt(frame, t) {
    const width = frame.width >>> 0;
    const height = frame.height >>> 0;
    const band = (Math.imul(256 - t, height >>> 1) >>> 0) >>> 8;
    const columnLow = ((width >>> 1) - (height >>> 1) + band) >>> 0;
    return [columnLow, (width - columnLow - 1) >>> 0, band, (height - band - 1) >>> 0];
}

// Rows down each image is read: scrolling images shift = (t (H - 1)) >> 8
// rows and H - 1 - shift rows, in unsigned 32 bits; still images none.
function rowShifts(scrolling, t, height) {
    if (!scrolling) return [0, 0];
    const shift = (Math.imul(t, height - 1) >>> 0) >>> 8;
    return [shift, (height - 1 - shift) >>> 0];
}

function crossWipe(scrolling) {
    return {
        programs: { main: kCross },
        draw(frame, programs) {
            const steps = patternSteps(frame);
            const t = Math.trunc(256.0 * frame.position) >>> 0;
            frame.run(programs.main, {
                uniforms: {
                    uStart: steps.start,
                    uColumnStep: steps.columnStep,
                    uRowStep: steps.rowStep,
                    uBars: barsAt(frame, t),
                    uRowShifts: rowShifts(scrolling, t, frame.height >>> 0),
                },
            });
        },
    };
}

export const transitions = {
    QivXFCross1: crossWipe(false),
    QivXFCross2: crossWipe(true),
};
