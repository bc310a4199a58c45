// The gallery's two built-in pictures, drawn here at any size (nothing is
// downloaded), and the conversions between a canvas's bytes and the
// transitions' pixels.
//
// A canvas holds red, green, blue, alpha; the transitions take FreeFrame's
// pixels, blue, green, red and a fourth byte. The fourth byte comes back as
// whatever a transition left in it (fade through black writes 0 there), so a
// picture is shown opaque.

// Picture A: colour bars over a grey ramp, with a strip of the bars in reverse
// order between them; edges and flat colours show where a transition moves
// pixels and where it blends them.
export function colourBars(width, height) {
    const bars = [[192, 192, 192], [192, 192, 0], [0, 192, 192], [0, 192, 0],
                  [192, 0, 192], [192, 0, 0], [0, 0, 192]];
    const data = new Uint8ClampedArray(width * height * 4);
    const barsEnd = Math.round(height * 0.62);
    const stripEnd = Math.round(height * 0.72);
    for (let row = 0; row < height; ++row) {
        for (let column = 0; column < width; ++column) {
            const bar = Math.min(6, Math.floor((column * 7) / width));
            let colour;
            if (row < barsEnd) {
                colour = bars[bar];
            } else if (row < stripEnd) {
                colour = bar % 2 === 1 ? [19, 19, 19] : bars[6 - bar];
            } else {
                // Sixteen steps from black to white: banding is easy to follow.
                const level = Math.min(255, Math.floor((column * 16) / width) * 17);
                colour = [level, level, level];
            }
            const at = (row * width + column) * 4;
            data[at] = colour[0];
            data[at + 1] = colour[1];
            data[at + 2] = colour[2];
            data[at + 3] = 255;
        }
    }
    return { width, height, data };
}

// Picture B: rings around the centre, their hue turning with the angle, on a
// dark ground that brightens towards the edges.
export function radialPattern(width, height) {
    const data = new Uint8ClampedArray(width * height * 4);
    const centreX = (width - 1) / 2;
    const centreY = (height - 1) / 2;
    const radius = Math.max(1, Math.hypot(centreX, centreY));
    for (let row = 0; row < height; ++row) {
        for (let column = 0; column < width; ++column) {
            const dx = column - centreX;
            const dy = row - centreY;
            const distance = Math.hypot(dx, dy) / radius;
            const hue = (Math.atan2(dy, dx) / (2 * Math.PI) + 1) % 1;
            const rings = 0.5 + 0.5 * Math.cos(distance * 9 * 2 * Math.PI);
            const light = 0.25 + 0.75 * rings * (1 - 0.6 * distance);
            const [red, green, blue] = hueColour(hue);
            const at = (row * width + column) * 4;
            data[at] = 255 * light * red;
            data[at + 1] = 255 * light * green;
            data[at + 2] = 255 * light * blue;
            data[at + 3] = 255;
        }
    }
    return { width, height, data };
}

// Full saturation: red, green and blue shares of a hue from 0 to 1.
function hueColour(hue) {
    const channel = (offset) => Math.min(1, Math.max(0, Math.abs(((hue + offset) % 1) * 6 - 3) - 1));
    return [channel(0), channel(2 / 3), channel(1 / 3)];
}

// A canvas's red, green, blue, alpha as the transitions' blue, green, red and
// fourth byte.
export function toFreeFrame(rgba, bgra = new Uint8Array(rgba.length)) {
    for (let at = 0; at < rgba.length; at += 4) {
        bgra[at] = rgba[at + 2];
        bgra[at + 1] = rgba[at + 1];
        bgra[at + 2] = rgba[at];
        bgra[at + 3] = rgba[at + 3];
    }
    return bgra;
}

// A transition's output back into a canvas's bytes, opaque.
export function fromFreeFrame(bgra, rgba) {
    for (let at = 0; at < bgra.length; at += 4) {
        rgba[at] = bgra[at + 2];
        rgba[at + 1] = bgra[at + 1];
        rgba[at + 2] = bgra[at];
        rgba[at + 3] = 255;
    }
    return rgba;
}
