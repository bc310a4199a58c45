// The time buffer's picture: the from-image with the two rows of each row pair
// blended into each other by the fader.

// Both rows of pair p (rows 2p and 2p + 1) get the blend of the from-image's
// row 2p towards its row 2p + 1, every byte, byte 3 too. With an odd height
// the last row belongs to no pair and keeps what the output held.
const kRowPairs = `
void main() {
    ivec2 at = pixelPosition();
    int upper = at.y & ~1;
    if (upper + 1 >= uSize.y) {
        writePixel(previousPixel(at));
        return;
    }
    writePixel(blendPixel(fromPixel(ivec2(at.x, upper)), fromPixel(ivec2(at.x, upper + 1)), uMixStep));
}
`;

export const transitions = {
    QivXFBackTime1: {
        programs: { main: kRowPairs },
        leavesPixelsUnwritten: true,
        draw(frame, programs) {
            frame.run(programs.main);
        },
    },
};
