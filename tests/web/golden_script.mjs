// qivxf-digest's script (tools/digest/main.cpp) in JavaScript, for any
// renderer with qivxf.mjs's interface (the WebAssembly module, the WebGL2
// renderer): the same sizes, depths, settings, fader positions and sequences,
// instances and pictures, in the same order, each FreeFrame frame call made as
// the render it amounts to. Each picture's digest line is the line the native
// library prints, committed in tests/golden/ and checked against every native
// build by the golden tests. A change to qivxf-digest's script, which
// rewrites tests/golden/, is made here too, or the web tests fail.
//
// Runs in Node.js and in a page alike: it reads no files.

const kSuccess = 0;
const kFail = 4294967295;  // FF_FAIL as qivxf-digest prints it
const kUnwritten = 0x5A;   // what an output holds before a call

// qivxf-digest's FNV-1a, 64 bits, from its start value 1469598103934665603:
// the product by 2^40 + 0x1B3 taken in 32-bit halves, each partial product
// exact in a double.
export function digest(bytes) {
    let low = 0x739D0383;
    let high = 0x14650FB0;
    for (let index = 0; index < bytes.length; ++index) {
        low = (low ^ bytes[index]) >>> 0;
        const lowProduct = low * 0x1B3;
        high = (high * 0x1B3 + low * 0x100 + Math.floor(lowProduct / 0x100000000)) >>> 0;
        low = lowProduct >>> 0;
    }
    return high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0');
}

// host/plugin_host.cpp's sequencePicture.
export function sequencePicture(width, height, bytesPerPixel, state) {
    const bytes = new Uint8Array(width * height * bytesPerPixel);
    for (let index = 0; index < bytes.length; ++index) {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        bytes[index] = state >>> 24;
    }
    return bytes;
}

// A float as C++ streams print it: six significant digits, no trailing zeros.
const printed = (value) => String(Number(value.toPrecision(6)));

// What the golden file says of the library beyond the pictures: the identity
// lines the module can speak to (not FreeFrame's "about" text and parameter
// types), and whether the library has the multi-frame call (a trait of its
// FreeFrame entry, which decides the calls a host makes).
export function parseGolden(name, text) {
    const lines = text.replaceAll('\r', '').split('\n');
    if (lines.at(-1) === '') lines.pop();
    const end = lines.findIndex((line) => line.startsWith('multi-frame call '));
    if (end < 0) throw new Error(`${name}.txt has no multi-frame call line`);
    return {
        identity: lines.slice(0, end)
            .filter((line) => !line.startsWith('about '))
            .map((line) => (line.startsWith('param ') ? line.slice(0, line.lastIndexOf(' ')) : line)),
        hasMultiFrameCall: lines[end] === 'multi-frame call yes',
        pictures: lines.slice(end + 1),
    };
}

export function identityLines(transition) {
    const lines = [`info ${transition.id} ${transition.name}`,
                   `version ${transition.version} ${transition.description}`];
    transition.parameters.forEach((parameter, index) => {
        lines.push(`param ${index} ${parameter.name} ${printed(parameter.default)}`);
    });
    return lines;
}

class Script {
    #renderer;
    #transition;
    #hasMultiFrameCall;
    #keepsPictures;
    #lines = [];
    #pictures = [];

    constructor(renderer, transition, hasMultiFrameCall, keepsPictures) {
        this.#renderer = renderer;
        this.#transition = transition;
        this.#hasMultiFrameCall = hasMultiFrameCall;
        this.#keepsPictures = keepsPictures;
    }

    run() {
        this.#probe();
        const sizes = [[33, 17], [64, 36], [1, 9], [12, 1], [1, 1], [16, 15]];
        for (const bytesPerPixel of [3, 4]) {
            for (const [width, height] of sizes) this.#frames(width, height, bytesPerPixel);
        }
        for (const bytesPerPixel of [3, 4]) this.#faderSequences(bytesPerPixel);
        this.#twoInstances();
        this.#switchRebuilds();
        return { lines: this.#lines, pictures: this.#pictures };
    }

    // A live instance, the two pictures it is given and its Cross Fade.
    #instance(width, height, bytesPerPixel) {
        return {
            plugin: this.#renderer.create(this.#transition.name, { width, height, bytesPerPixel }),
            from: sequencePicture(width, height, bytesPerPixel, 1 + width),
            to: sequencePicture(width, height, bytesPerPixel, 7 + height),
            crossFade: 0,
            size: `${width}x${height}x${bytesPerPixel}`,
            bytesPerPixel,
        };
    }

    #has(name) {
        return this.#transition.parameters.some((parameter) => parameter.name === name);
    }

    #set(instance, name, value) {
        if (!this.#has(name)) return;
        const single = Math.fround(value);  // FreeFrame hands over floats
        if (name === 'Cross Fade') instance.crossFade = single;
        instance.plugin.setParameter(name, single);
    }

    // qivxf-digest asks for the multi-frame call with a 1 x 1 frame, which
    // draws where there is one.
    #probe() {
        const probe = this.#instance(1, 1, 4);
        if (this.#hasMultiFrameCall) this.#draw(probe, probe.from, probe.to, this.#unwritten(probe));
        probe.plugin.free();
    }

    #applySetting(instance, setting) {
        this.#transition.parameters.forEach((parameter, index) => {
            if (parameter.name === 'Cross Fade') return;
            let chosen = parameter.default;
            if (setting === 1) chosen = 0;
            if (setting === 2) chosen = 1;
            if (setting === 3) chosen = Math.fround(((index * 37 + 13) % 100) / 100);
            instance.plugin.setParameter(parameter.name, chosen);
        });
    }

    #frames(width, height, bytesPerPixel) {
        const instance = this.#instance(width, height, bytesPerPixel);
        const faders = [0.0, 0.1, 0.37, 0.5, 0.73, 1.0, 0.6];
        for (let setting = 0; setting < 4; ++setting) {
            this.#applySetting(instance, setting);
            for (const fader of faders) {
                this.#set(instance, 'Cross Fade', fader);
                this.#threeCalls(instance, `${instance.size} setting ${setting} fader ${printed(Math.fround(fader))}`);
            }
        }
        instance.plugin.free();
    }

    #faderSequences(bytesPerPixel) {
        const faders = [0.0, 0.2, 0.5, 0.8, 1.0, 0.7, 0.4, 0.4, 0.1, 0.0, 0.3, 0.6, 0.55];
        for (const pingPong of [0, 1]) {
            for (const reverse of [0, 1]) {
                const instance = this.#instance(29, 19, bytesPerPixel);
                this.#set(instance, 'Ping Pong', pingPong);
                this.#set(instance, 'Reverse', reverse);
                faders.forEach((fader, step) => {
                    this.#set(instance, 'Cross Fade', fader);
                    this.#twoInputCall(instance, `${instance.size} ping pong ${pingPong} reverse ${reverse} step ${step} ` +
                                                 `fader ${printed(Math.fround(fader))}`);
                });
                instance.plugin.free();
            }
        }
    }

    #twoInstances() {
        const first = this.#instance(31, 18, 4);
        const second = this.#instance(18, 31, 3);
        this.#applySetting(first, 3);
        this.#applySetting(second, 2);
        [0.25, 0.5, 0.9, 0.3].forEach((fader, step) => {
            this.#set(first, 'Cross Fade', fader);
            this.#set(second, 'Cross Fade', Math.fround(1 - Math.fround(fader)));
            this.#twoInputCall(first, `two instances, first, step ${step}`);
            this.#twoInputCall(second, `two instances, second, step ${step}`);
        });
        first.plugin.free();
        second.plugin.free();
    }

    #switchRebuilds() {
        if (!this.#has('Switch')) return;
        const instance = this.#instance(40, 30, 4);
        const steps = [[0.5, 0.0], [0.5, 0.7], [0.5, 0.9], [0.0, 0.2], [0.5, 0.2], [1.0, 0.6], [0.4, 0.6], [0.4, 0.1]];
        steps.forEach(([fader, switchValue], step) => {
            this.#set(instance, 'Cross Fade', fader);
            this.#set(instance, 'Switch', switchValue);
            this.#twoInputCall(instance, `${instance.size} switch step ${step} fader ${printed(Math.fround(fader))} ` +
                                         `switch ${printed(Math.fround(switchValue))}`);
        });
        instance.plugin.free();
    }

    // The multi-frame call where there is one, else processFrameCopy, which
    // hands the one input over as both.
    #twoInputCall(instance, label) {
        const output = this.#unwritten(instance);
        if (this.#hasMultiFrameCall) {
            this.#line(instance, label, 'multi', kSuccess, this.#draw(instance, instance.from, instance.to, output));
        } else {
            this.#line(instance, label, 'copy', kSuccess, this.#draw(instance, instance.from, instance.from, output));
        }
    }

    #unwritten(instance) {
        return new Uint8Array(instance.from.length).fill(kUnwritten);
    }

    #draw(instance, from, to, output) {
        return instance.plugin.render({ from, to, output, position: instance.crossFade });
    }

    // Each FreeFrame frame call as the inputs it hands the render path and
    // what its output holds before: a call whose output is an input draws
    // over that input's bytes. A library without the multi-frame call
    // refuses it and leaves the output alone.
    #threeCalls(instance, label) {
        const { from, to } = instance;
        this.#line(instance, label, 'frame', kSuccess, this.#draw(instance, from, from, from.slice()));
        this.#line(instance, label, 'copy', kSuccess, this.#draw(instance, from, from, this.#unwritten(instance)));
        this.#line(instance, label, 'copy in place', kSuccess, this.#draw(instance, from, from, from.slice()));
        const multiCalls = [['multi', to, this.#unwritten(instance)],
                            ['multi one input', from, this.#unwritten(instance)],
                            ['multi output is input 1', to, from.slice()],
                            ['multi output is input 2', to, to.slice()]];
        for (const [call, second, output] of multiCalls) {
            if (this.#hasMultiFrameCall) {
                this.#line(instance, label, call, kSuccess, this.#draw(instance, from, second, output));
            } else {
                this.#line(instance, label, call, kFail, output);
            }
        }
    }

    #line(instance, label, call, answer, picture) {
        this.#lines.push(`${label} ${call} ${answer} ${digest(picture)}`);
        if (this.#keepsPictures) this.#pictures.push({ bytes: picture, bytesPerPixel: instance.bytesPerPixel });
    }
}

// The script's lines for one transition drawn by `renderer`, and with
// keepsPictures every picture they digest ({bytes, bytesPerPixel}), in order.
export function runGoldenScript(renderer, transition, { hasMultiFrameCall, keepsPictures = false }) {
    return new Script(renderer, transition, hasMultiFrameCall, keepsPictures).run();
}

// Prints the first differences through `report`; answers how many lines differ.
export function compareLines(name, actual, expected, report) {
    let differences = 0;
    for (let index = 0; index < Math.max(actual.length, expected.length); ++index) {
        if (actual[index] === expected[index]) continue;
        if (++differences <= 10) {
            report(`${name} differs: got "${actual[index] ?? ''}", expected "${expected[index] ?? ''}"`);
        }
    }
    return differences;
}
