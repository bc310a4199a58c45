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

// Inverse-colour flash: the inputs cross-faded byte by byte; between mix steps
// 49 and 207 bytes 0 to 2 of each input are first made pale negatives,
// 255 - ceil(v / 2), while byte 3 is blended as it is.
const kInverseFlash = `
uniform bool uNegative;
void main() {
    ivec2 at = pixelPosition();
    ivec4 a = fromPixel(at);
    ivec4 b = toPixel(at);
    if (uNegative) {
        a.rgb = 255 - ((a.rgb + 1) >> 1);
        b.rgb = 255 - ((b.rgb + 1) >> 1);
    }
    writePixel(blendPixel(a, b, uMixStep));
}
`;

// Flash to light: the cross-fade t of bytes 0 to 2 times the gain g / 256,
// saturated at 255; byte 3 is the cross-fade alone. t * g stays far within
// 32 bits.
const kLightFlash = `
uniform int uGain;
void main() {
    ivec2 at = pixelPosition();
    ivec4 faded = blendPixel(fromPixel(at), toPixel(at), uMixStep);
    writePixel(ivec4(min((faded.rgb * uGain) >> 8, ivec3(255)), faded.a));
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
    QivXFInvFlash1: {
        programs: { main: kInverseFlash },
        draw(frame, programs) {
            frame.run(programs.main, { uniforms: { uNegative: Math.abs(frame.mixStep - 128) < 80 } });
        },
    },
    QivXFLight1: {
        programs: { main: kLightFlash },
        draw(frame, programs) {
            // A triangle over the fader: 257 next to the ends, 509 in the middle.
            frame.run(programs.main, { uniforms: { uGain: 510 - Math.abs(2 * frame.mixStep - 255) } });
        },
    },
};
