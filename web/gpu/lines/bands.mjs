// Split lines and scrollers: the frame cut into bands of rows (H) or of
// columns (V); along each line one input runs up to a split and the other
// after it, even bands taking the to-image first, odd bands the from-image.

// A line is a row for row bands and a column for column bands; the position
// counts along it. Everything here is integer: the band of a line and the
// input and source position of each pixel.
const kBands = `
uniform bool uColumns;
uniform bool uPush;
uniform int uBandRun;
uniform int uEvenSplit;
uniform int uOddSplit;
void main() {
    ivec2 at = pixelPosition();
    int line = uColumns ? at.x : at.y;
    int along = uColumns ? at.y : at.x;
    int lineLength = uColumns ? uSize.y : uSize.x;
    bool oddBand = ((line / uBandRun) & 1) == 1;
    int split = oddBand ? uOddSplit : uEvenSplit;
    // The leading image runs over positions 0 to split: reveal shows it
    // where it stands, push shows its far end. The trailing image fills the
    // rest: in place for reveal, from its start for push.
    bool leads = along <= split;
    int source = leads ? (uPush ? along + lineLength - 1 - split : along)
                       : (uPush ? along - split - 1 : along);
    bool showsTo = leads != oddBand;
    ivec2 sourceAt = uColumns ? ivec2(line, source) : ivec2(source, line);
    writePixel(showsTo ? toPixel(sourceAt) : fromPixel(sourceAt));
}
`;

// Product and sum each rounded to single precision, as the stored parameter
// is single: the values just below 0.35, 0.45 and 0.95 give one band more
// than exact arithmetic would.
function bandCount(bandParameter) {
    const scaled = Math.fround(Math.fround(bandParameter) * 20.0);
    return Math.trunc(Math.fround(scaled + 1.0));
}

// The last position showing the leading image, within the line.
function splitAt(share, lineLength) {
    return Math.min(Math.trunc(share * lineLength), lineLength - 1);
}

function bandDrawing(columns, push, parameterName) {
    return {
        programs: { main: kBands },
        draw(frame, programs) {
            const lineCount = columns ? frame.width : frame.height;
            const lineLength = columns ? frame.height : frame.width;
            // Every band spans one line more than the quotient (in double),
            // so the last band is short.
            const bandRun = Math.trunc(lineCount / bandCount(frame.parameters[parameterName])) + 1;
            frame.run(programs.main, {
                uniforms: {
                    uColumns: columns,
                    uPush: push,
                    uBandRun: bandRun,
                    uEvenSplit: splitAt(frame.position, lineLength),
                    uOddSplit: splitAt(1.0 - frame.position, lineLength),
                },
            });
        },
    };
}

export const transitions = {
    QivXFLinesH1: bandDrawing(false, false, 'Nr Of Lines'),
    QivXFLinesV1: bandDrawing(true, false, 'Nr Of Lines'),
    QivXFScrollH1: bandDrawing(false, true, 'Nr Of Scrollers'),
    QivXFScrollV1: bandDrawing(true, true, 'Nr Of Scrollers'),
};
