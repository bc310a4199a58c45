// The shader files of the transitions, one per family as in effects/, each
// exporting `transitions`: the drawing of each of its transitions by name.
//
// A drawing is an object:
//   programs: { key: fragmentSource | { fragment, vertex } } compiled once per
//     WebGL2 context. A fragment source follows the renderer's prelude
//     (renderer.mjs, kPrelude: uFrom, uTo, uPrevious, uSize, uBytesPerPixel,
//     uMixStep, pixelPosition(), fromPixel(), toPixel(), previousPixel(),
//     blendPixel(), writePixel()); a vertex source is whole (#version first).
//   draw(frame, programs): draws one frame strictly between the ends (the
//     renderer copies an input at the ends). `frame` holds the frame's
//     position (a double), mixStep, runsBackwards, parameters (clamped values
//     by name), the state's table (bytes) as stateTable, tableRevision and
//     frameChoice, the geometry (width, height, bytesPerPixel, bottomUp), the
//     context's texture size limit (maxTextureSize, the most texels a side),
//     the textures from, to, previous and output, and `state`, an object the
//     drawing keeps between frames; frame.table(), frame.picture() and
//     frame.run() make tables, keep pictures and run programs.
//   leavesPixelsUnwritten: true when some output bytes keep what the output
//     held (the renderer then uploads it as uPrevious).
//
// The shaders draw every pixel with the kernel's integer arithmetic; what the
// kernel computes once per frame or per line (in double precision, or single
// where it says so) is computed here in JavaScript, whose numbers are doubles
// (Math.fround gives single precision), and handed over as uniforms or tables.
export const shaderFamilies = [
    'fades/fades.mjs',
    'distortion/back_time.mjs',
    'distortion/tv_noise.mjs',
    'distortion/scattered_pixels.mjs',
    'wipes/circle_wipe.mjs',
    'wipes/cross_wipe.mjs',
    'wipes/square_pieces.mjs',
    'lines/bands.mjs',
    'lines/stretch.mjs',
    'zoom/scale_fade.mjs',
    'zoom/pixel_zoom.mjs',
    'bars/rotating_bars.mjs',
];
