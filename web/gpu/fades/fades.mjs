// The colour fades: through black, through the inverse colours, through light.

// Fade through black: one input scaled by the brightness factor, byte 3 0.
const kBlack = `
uniform int uFactor;
uniform bool uShowsTo;
void main() {
    ivec2 at = pixelPosition();
    ivec4 source = uShowsTo ? toPixel(at) : fromPixel(at);
    writePixel(ivec4((source.rgb * uFactor) >> 8, 0));
}
`;

export const transitions = {
    QivXFBlack1: {
        programs: { main: kBlack },
        draw(frame, programs) {
            // Brightness falls from 252 to 0 towards the middle and rises after it.
            const position = frame.position;
            const factor = Math.trunc(position < 0.5 ? (0.5 - position) * 510.0 : (position - 0.5) * 510.0);
            frame.run(programs.main, { uniforms: { uFactor: factor, uShowsTo: position > 0.5 } });
        },
    },
};
