// The QivXF transitions in WebAssembly: the JavaScript interface of
// qivxf_core.wasm, which holds every transition's kernel and the render path
// of the plug-in libraries. An instance draws the pictures a FreeFrame
// instance of the same transition draws through the multi-frame call, frame
// after frame with the same state (Ping Pong, Reverse, a transition's own
// memory and random draws).
//
//   import { loadTransitions } from './qivxf.mjs';
//   const qivxf = await loadTransitions();
//   qivxf.transitions;   // [{name, id, version, description, parameters: [{name, default, explanation}]}]
//   const circle = qivxf.create('QivXFCircle1', { width: 640, height: 360, bytesPerPixel: 4 });
//   circle.setParameter('Reverse', 1);
//   circle.render({ from, to, output, position: 0.25 });   // Uint8Arrays of circle.frameBytes
//   circle.free();
//
// Pixels are FreeFrame's: bytes blue, green, red (and a fourth byte with 4
// bytes a pixel), rows from the top unless bottomUp is set. Transitions that
// name colours (QivXFNoise1's "Reverse Red") name them in that order; any
// other layout is drawn all the same.
import createQivxfCore from './qivxf_core.mjs';

// Loads the module. The options go to Emscripten's factory: in Node.js, pass
// { wasmBinary } with the bytes of qivxf_core.wasm, which a page fetches
// beside this file by itself.
export async function loadTransitions(options = {}) {
    return new Transitions(await createQivxfCore(options));
}

// The loaded module and why it stopped, if it did: memory running out while
// an instance is made aborts it where it stands (a WebAssembly.RuntimeError),
// and nothing it holds can be trusted after that.
class Module {
    constructor(core) {
        this.core = core;
        this.stopped = null;
    }

    check() {
        if (this.stopped !== null) throw new Error(`the module stopped (${this.stopped.message}): load it anew`);
    }
}

class Transitions {
    #module;
    #byName = new Map();

    constructor(core) {
        this.#module = new Module(core);
        const text = (address) => core.UTF8ToString(address);
        this.transitions = [];
        for (let index = 0; index < core._qivxf_transition_count(); ++index) {
            const parameters = [];
            for (let parameter = 0; parameter < core._qivxf_parameter_count(index); ++parameter) {
                parameters.push(Object.freeze({
                    name: text(core._qivxf_parameter_name(index, parameter)),
                    default: core._qivxf_parameter_default(index, parameter),
                    explanation: text(core._qivxf_parameter_explanation(index, parameter)),
                }));
            }
            const transition = Object.freeze({
                name: text(core._qivxf_name(index)),
                id: text(core._qivxf_id(index)),
                version: `3.${core._qivxf_minor_version(index)}`,  // major 3, as the plug-ins say
                description: text(core._qivxf_description(index)),
                parameters: Object.freeze(parameters),
            });
            this.transitions.push(transition);
            this.#byName.set(transition.name, { index, transition });
        }
        Object.freeze(this.transitions);
    }

    // A new instance of the transition of that name for frames of the given
    // geometry: bytesPerPixel 3 or 4, at most 2^31 - 1 bytes a frame.
    create(name, { width, height, bytesPerPixel = 4, bottomUp = false }) {
        const entry = this.#byName.get(name);
        if (entry === undefined) {
            throw new Error(`no transition ${name} (one of ${[...this.#byName.keys()].join(', ')})`);
        }
        // wasm32 takes each as a 32-bit int and would wrap larger ones.
        const fits = (number) => Number.isInteger(number) && number >= 0 && number <= 0x7FFFFFFF;
        if (![width, height, bytesPerPixel].every(fits)) {
            throw new Error(`no frames of ${width} x ${height} pixels of ${bytesPerPixel} bytes`);
        }
        this.#module.check();
        let address;
        try {
            address = this.#module.core._qivxf_create(entry.index, width, height, bytesPerPixel, bottomUp);
        } catch (error) {
            if (error instanceof WebAssembly.RuntimeError) this.#module.stopped = error;
            throw error;
        }
        if (address === 0) {
            throw new Error(`${name} takes no ${width} x ${height} frames of ${bytesPerPixel} bytes a pixel`);
        }
        return new TransitionInstance(this.#module, entry, address, width * height * bytesPerPixel);
    }
}

class TransitionInstance {
    #module;
    #address;
    #parameterIndex;
    #copiesOutputIn;

    constructor(module, { index, transition }, address, frameBytes) {
        this.#module = module;
        this.#address = address;
        this.#parameterIndex = new Map(transition.parameters.map((parameter, at) => [parameter.name, at]));
        // Only a transition that leaves some output bytes alone needs what
        // the output held, as a FreeFrame host's output keeps it.
        this.#copiesOutputIn = module.core._qivxf_leaves_pixels_unwritten(index);
        this.transition = transition;
        this.frameBytes = frameBytes;
    }

    // Any parameter by its exact name; the frame clamps values into [0, 1].
    setParameter(name, value) {
        const parameter = this.#parameterIndex.get(name);
        if (parameter === undefined) {
            throw new Error(`${this.transition.name} has no parameter ${name} (one of ` +
                            `${[...this.#parameterIndex.keys()].join(', ')})`);
        }
        this.#module.core._qivxf_set_parameter(this.#live(), parameter, value);
    }

    // Sets "Cross Fade" to position and draws one frame from `from` to `to`
    // into `output` (a new array when none is given), which it answers. Each
    // is a Uint8Array or Uint8ClampedArray of frameBytes bytes.
    render({ from, to, output = new Uint8Array(this.frameBytes), position }) {
        const address = this.#live();
        const core = this.#module.core;
        if (typeof position !== 'number') throw new Error('position must be a number from 0 to 1');
        for (const [role, frame] of [['from', from], ['to', to], ['output', output]]) {
            if (!ArrayBuffer.isView(frame) || frame.BYTES_PER_ELEMENT !== 1 || frame.length !== this.frameBytes) {
                throw new Error(`${role} must be an array of ${this.frameBytes} bytes`);
            }
        }
        core._qivxf_set_parameter(address, 0, position);
        // Addresses above 2 GiB come back negative from wasm32.
        const outputAddress = core._qivxf_output(address) >>> 0;
        // HEAPU8 is read anew every time: it is replaced when memory grows.
        core.HEAPU8.set(from, core._qivxf_from(address) >>> 0);
        core.HEAPU8.set(to, core._qivxf_to(address) >>> 0);
        if (this.#copiesOutputIn) core.HEAPU8.set(output, outputAddress);
        core._qivxf_render(address);
        output.set(core.HEAPU8.subarray(outputAddress, outputAddress + this.frameBytes));
        return output;
    }

    // A frame up to its picture, for a renderer that draws it elsewhere (the
    // WebGL2 renderer, web/gpu/): sets "Cross Fade" to position, clamps the
    // parameters, resolves the direction and advances the instance's state as
    // render would, and answers what the picture is drawn from: the position
    // and mix step, whether the inputs swap roles, every parameter's clamped
    // value by name, and the state's table as stateTable (a view of the
    // module's memory, valid until the next call into the module) with its
    // revision and the frame's own choice.
    beginFrame(position) {
        const address = this.#live();
        const core = this.#module.core;
        if (typeof position !== 'number') throw new Error('position must be a number from 0 to 1');
        core._qivxf_set_parameter(address, 0, position);
        const start = core._qivxf_begin_frame(address) >>> 0;
        const view = new DataView(core.HEAPU8.buffer, start, 32);
        const tableAddress = view.getUint32(16, true);
        const tableBytes = view.getUint32(20, true);
        const parameters = {};
        this.transition.parameters.forEach((parameter, index) => {
            parameters[parameter.name] = core._qivxf_parameter_value(address, index);
        });
        return {
            position: view.getFloat64(0, true),
            mixStep: view.getInt32(8, true),
            runsBackwards: view.getInt32(12, true) !== 0,
            parameters,
            stateTable: tableAddress === 0 ? null : core.HEAPU8.subarray(tableAddress, tableAddress + tableBytes),
            tableRevision: view.getUint32(24, true),
            frameChoice: view.getInt32(28, true),
        };
    }

    // Releases the instance's memory; it draws no more.
    free() {
        this.#module.core._qivxf_free(this.#live());
        this.#address = 0;
    }

    #live() {
        this.#module.check();
        if (this.#address === 0) throw new Error(`this ${this.transition.name} instance was freed`);
        return this.#address;
    }
}
