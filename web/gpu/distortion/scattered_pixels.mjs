// Pixels travelling from a random partner position back to their own: the
// to-image gathered from the travelling positions (Pixels1), or the blend of
// both images scattered to them over a picture kept from frame to frame
// (Pixels2).
//
// The partner table comes from the companion as it lies in its memory: per
// pixel, row after row, x then y, in 16 bits a coordinate when both sides fit
// (rg16ui) and in 32 bits otherwise (rg32i). Each layout has its own sampler
// type, so each pass is compiled once per layout.

// The travelling position of the pixel at `home` whose partner is `partner`:
// 255 - v of the partner and v of the home, over 256. Partners and homes lie
// inside the frame, whose sides a texture keeps below 2^16, so the sums stay
// below 2^24 and fit the 32-bit ints exactly; the shift floors them as the
// kernel's does.
const kTravel = `
ivec2 travelled(ivec2 home, ivec2 partner, int mixStep) {
    return ((255 - mixStep) * partner + mixStep * home) >> 8;
}
`;

const samplerOf = (wide) => (wide ? 'isampler2D' : 'usampler2D');

// Gathering: every pixel at home, the to-image read where it travels from.
const gatherFragment = (wide) => `
uniform highp ${samplerOf(wide)} uPartners;
${kTravel}
void main() {
    ivec2 at = pixelPosition();
    ivec2 partner = ivec2(texelFetch(uPartners, at, 0).xy);
    writePixel(blendPixel(fromPixel(at), toPixel(travelled(at, partner, uMixStep)), uMixStep));
}
`;

// Scattering: one point per table entry, drawn at the entry's travelling
// position. Entries are numbered row after row as in the table; the point's
// centre is the centre of the reached pixel, so a point of size 1 covers
// exactly that pixel.
const scatterVertex = (wide) => `#version 300 es
precision highp float;
precision highp int;
precision highp ${samplerOf(wide)};
uniform ${samplerOf(wide)} uPartners;
uniform ivec2 uSize;
uniform int uMixStep;
${kTravel}
void main() {
    ivec2 home = ivec2(gl_VertexID % uSize.x, gl_VertexID / uSize.x);
    ivec2 partner = ivec2(texelFetch(uPartners, home, 0).xy);
    vec2 centre = vec2(travelled(home, partner, uMixStep)) + 0.5;
    gl_Position = vec4(centre / vec2(uSize) * 2.0 - 1.0, 0.0, 1.0);
    gl_PointSize = 1.0;
}
`;

// A reached position takes the blend of both images there, whichever entries
// travelled to it: every point landing on it writes the same bytes.
const kScatterFragment = `
void main() {
    ivec2 at = pixelPosition();
    writePixel(blendPixel(fromPixel(at), toPixel(at), uMixStep));
}
`;

// The kept picture as the output. Its RGBA8 texels hold b / 255 for each
// byte b; times 255 and rounded that is b again.
const kKeptFragment = `
uniform highp sampler2D uKept;
void main() {
    writePixel(ivec4(round(texelFetch(uKept, pixelPosition(), 0) * 255.0)));
}
`;

// The partner table as a texture of width x height entries, uploaded again
// only after the companion dealt a new one (creation and each Switch change;
// the revision counts the deals). The table is a view of the module's
// memory, valid during this frame only: it is uploaded now or never.

function partnerTable(frame) {
    const { width, height, stateTable: table, tableRevision } = frame;
    const entries = width * height;
    const wide = table.byteLength / entries === 8;
    const format = wide ? 'rg32i' : 'rg16ui';
    const shape = { width, height, format };
    if (frame.state.tableRevision === tableRevision) return { wide, texture: frame.table('partners', shape) };
    const ArrayType = wide ? Int32Array : Uint16Array;
    const coordinates = new ArrayType(table.buffer, table.byteOffset, 2 * entries);
    const texture = frame.table('partners', shape, coordinates);
    frame.state.tableRevision = tableRevision;
    return { wide, texture };
}

export const transitions = {
    QivXFPixels1: {
        programs: { narrow: gatherFragment(false), wide: gatherFragment(true) },
        draw(frame, programs) {
            const { wide, texture } = partnerTable(frame);
            frame.run(wide ? programs.wide : programs.narrow, { textures: { uPartners: texture } });
        },
    },
    QivXFPixels2: {
        programs: {
            narrow: { vertex: scatterVertex(false), fragment: kScatterFragment },
            wide: { vertex: scatterVertex(true), fragment: kScatterFragment },
            kept: kKeptFragment,
        },
        draw(frame, programs) {
            const { wide, texture } = partnerTable(frame);
            // Black at first; positions no entry reaches keep what an earlier
            // frame left there.
            const kept = frame.picture('kept');
            frame.run(wide ? programs.wide : programs.narrow, {
                textures: { uPartners: texture },
                target: kept,
                points: frame.width * frame.height,
            });
            frame.run(programs.kept, { textures: { uKept: kept } });
        },
    },
};
