// The QivXF transitions on the graphics processor: each transition's picture
// drawn by WebGL2 fragment shaders (GLSL ES 3.00) from the same frames and
// parameters as the WebAssembly kernels, with the same interface as
// qivxf.mjs's instances, so that a page or a test can hold either.
//
//   import { loadGpuTransitions } from './gpu/renderer.mjs';
//   const gpu = await loadGpuTransitions();
//   const circle = gpu.create('QivXFCircle1', { width: 640, height: 360, bytesPerPixel: 4 });
//   circle.render({ from, to, output, position: 0.25 });
//
// What a frame needs beyond its pixels (the resolved position and direction,
// the clamped parameters, the random draws and the tables dealt from the
// generator) comes from a WebAssembly instance of the same transition, which
// advances its state as the kernel's frame would but draws no picture. The
// shaders draw every pixel; per frame and per line constants are computed in
// JavaScript, in double precision (single where the kernel uses single), as
// the kernels compute them.
//
// Pixels are FreeFrame's bytes as qivxf.mjs takes them. On the processor a
// frame is an integer texture whose texel (column, row) holds the bytes of the
// pixel in that row of storage (byte 0 in .r); shaders draw into a texture of
// the same layout, read back as bytes.
import { loadTransitions } from '../qivxf.mjs';
import { shaderFamilies } from './transitions.mjs';

// Loads the WebAssembly module (options as loadTransitions takes them) and
// each transition's shaders. `canvas`, when given, is the WebGL2 canvas to
// draw with (an OffscreenCanvas otherwise); show() draws frames onto it.
export async function loadGpuTransitions({ canvas, ...moduleOptions } = {}) {
    const drawings = new Map();
    const problems = [];
    for (const family of shaderFamilies) {
        try {
            const { transitions } = await import(`./${family}`);
            for (const [name, drawing] of Object.entries(transitions)) drawings.set(name, drawing);
        } catch (error) {
            problems.push(`${family}: ${error.message}`);
        }
    }
    const surface = canvas ?? new OffscreenCanvas(1, 1);
    // preserveDrawingBuffer keeps what show() drew for screenshots and reads.
    const gl = surface.getContext('webgl2', { antialias: false, depth: false, preserveDrawingBuffer: true });
    if (gl === null) throw new Error('this browser offers no WebGL2');
    return new GpuTransitions(await loadTransitions(moduleOptions), gl, drawings, problems);
}

// The lines every fragment shader begins with: the frame's two inputs, the
// output the caller held (for transitions that leave some bytes as they
// were), its geometry and mix step, and the one way to write a pixel.
const kPrelude = `#version 300 es
precision highp float;
precision highp int;
precision highp usampler2D;
precision highp isampler2D;
uniform usampler2D uFrom;
uniform usampler2D uTo;
uniform usampler2D uPrevious;
uniform ivec2 uSize;
uniform int uBytesPerPixel;
uniform int uMixStep;
out vec4 outBytes;

// Column and row of the pixel being drawn, row 0 first in storage.
ivec2 pixelPosition() { return ivec2(gl_FragCoord.xy); }

// The bytes of a pixel as integers 0 to 255; a 3-byte pixel reads 1 in .a,
// which nothing keeps.
ivec4 fromPixel(ivec2 at) { return ivec4(texelFetch(uFrom, at, 0)); }
ivec4 toPixel(ivec2 at) { return ivec4(texelFetch(uTo, at, 0)); }
ivec4 previousPixel(ivec2 at) { return ivec4(texelFetch(uPrevious, at, 0)); }

// The kernels' 8-bit blend: a + ((b - a) * w >> 8), the shift rounding
// towards minus infinity (GLSL's >> on int extends the sign).
ivec4 blendPixel(ivec4 a, ivec4 b, int weight) { return a + (((b - a) * weight) >> 8); }

// Each byte lands exactly: the target stores round(255 * v), and v = b / 255
// is within 1e-7 of it.
void writePixel(ivec4 bytes) { outBytes = vec4(bytes & 255) / 255.0; }
`;

// Draws over the whole target with one triangle that covers it.
const kFullFrameVertex = `#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
    gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
`;

// The pixel the instance shows at the two ends: an input as it is.
const kCopyFragment = `
uniform int uCopyTo;
void main() {
    ivec2 at = pixelPosition();
    writePixel(uCopyTo == 1 ? toPixel(at) : fromPixel(at));
}
`;

// show(): the output's bytes 0, 1, 2 (blue, green, red) as the canvas's
// colours, opaque.
const kShowFragment = `#version 300 es
precision highp float;
uniform sampler2D uPicture;
uniform ivec2 uSize;
uniform vec2 uCanvas;
out vec4 colour;
void main() {
    vec2 share = gl_FragCoord.xy / uCanvas;
    ivec2 at = ivec2(share.x * float(uSize.x), (1.0 - share.y) * float(uSize.y));
    colour = vec4(texelFetch(uPicture, min(at, uSize - 1), 0).bgr, 1.0);
}
`;

// Texture formats by the name drawings use for their tables: internal
// format, layout, element type and the typed array the data comes in.
const kTableFormats = {
    r8ui: ['R8UI', 'RED_INTEGER', 'UNSIGNED_BYTE', Uint8Array],
    rg16ui: ['RG16UI', 'RG_INTEGER', 'UNSIGNED_SHORT', Uint16Array],
    r32i: ['R32I', 'RED_INTEGER', 'INT', Int32Array],
    rg32i: ['RG32I', 'RG_INTEGER', 'INT', Int32Array],
    rgba32i: ['RGBA32I', 'RGBA_INTEGER', 'INT', Int32Array],
    rgba32ui: ['RGBA32UI', 'RGBA_INTEGER', 'UNSIGNED_INT', Uint32Array],
};

class GpuTransitions {
    #cpu;
    #gl;
    #drawings;
    #programs = new Map();

    constructor(cpu, gl, drawings, problems) {
        this.#cpu = cpu;
        this.#gl = gl;
        this.#drawings = drawings;
        this.transitions = cpu.transitions;
        // Shader files that did not load, with why: their transitions are
        // missing from supports().
        this.problems = Object.freeze(problems);
        gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
        gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
        this.#programs.set('copy', this.#compile(kFullFrameVertex, kPrelude + kCopyFragment));
        this.#programs.set('show', this.#compile(kFullFrameVertex, kShowFragment));
        this.emptyVertices = gl.createVertexArray();
    }

    supports(name) { return this.#drawings.has(name); }

    // The WebGL2 context all instances draw with.
    get gl() { return this.#gl; }

    create(name, geometry) {
        const drawing = this.#drawings.get(name);
        if (drawing === undefined) throw new Error(`no shader for ${name}`);
        const companion = this.#cpu.create(name, geometry);
        try {
            return new GpuTransitionInstance(this, drawing, companion, geometry);
        } catch (error) {
            companion.free();  // a frame too large for the context, or shaders that do not compile
            throw error;
        }
    }

    // The program of one shader pair, compiled once for the context: a
    // fragment shader's text after the prelude, and a vertex shader's, whole,
    // or the full-frame one.
    program(key, { fragment, vertex = kFullFrameVertex }) {
        let program = this.#programs.get(key);
        if (program === undefined) {
            program = this.#compile(vertex, kPrelude + fragment);
            this.#programs.set(key, program);
        }
        return program;
    }

    builtIn(key) { return this.#programs.get(key); }

    #compile(vertexSource, fragmentSource) {
        const gl = this.#gl;
        const shader = (type, source) => {
            const made = gl.createShader(type);
            gl.shaderSource(made, source);
            gl.compileShader(made);
            if (!gl.getShaderParameter(made, gl.COMPILE_STATUS)) {
                const log = gl.getShaderInfoLog(made);
                gl.deleteShader(made);
                throw new Error(`shader does not compile: ${log}`);
            }
            return made;
        };
        const program = gl.createProgram();
        const vertex = shader(gl.VERTEX_SHADER, vertexSource);
        const fragment = shader(gl.FRAGMENT_SHADER, fragmentSource);
        gl.attachShader(program, vertex);
        gl.attachShader(program, fragment);
        gl.linkProgram(program);
        gl.deleteShader(vertex);
        gl.deleteShader(fragment);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
            throw new Error(`shaders do not link: ${gl.getProgramInfoLog(program)}`);
        }
        const uniforms = new Map();
        const count = gl.getProgramParameter(program, gl.ACTIVE_UNIFORMS);
        for (let index = 0; index < count; ++index) {
            const info = gl.getActiveUniform(program, index);
            const name = info.name.replace(/\[0\]$/, '');
            uniforms.set(name, { location: gl.getUniformLocation(program, info.name), type: info.type, size: info.size });
        }
        return { program, uniforms };
    }
}

// What a drawing works with on each frame (web/gpu/transitions.mjs).
class GpuFrame {
    constructor(instance, start) {
        Object.assign(this, start);
        this.width = instance.width;
        this.height = instance.height;
        this.bytesPerPixel = instance.bytesPerPixel;
        this.bottomUp = instance.bottomUp;
        this.maxTextureSize = instance.maxTextureSize;
        this.from = instance.inputs[start.runsBackwards ? 1 : 0];
        this.to = instance.inputs[start.runsBackwards ? 0 : 1];
        this.previous = instance.previous;
        this.output = instance.output;
        this.state = instance.drawingState;
        this.instance = instance;
    }

    // A texture the instance keeps from frame to frame under `key`, of
    // `width` x `height` texels in one of kTableFormats; `data`, when given,
    // is uploaded into it (a typed array of the format's element type).
    table(key, { width, height, format }, data) {
        return this.instance.table(key, { width, height, format }, data);
    }

    // A frame-sized target texture the instance keeps (RGBA8, bytes as the
    // output holds them), for passes that draw into a picture of their own.
    picture(key) { return this.instance.picture(key); }

    // Runs a program over `target` (the output unless given): `uniforms` by
    // name, each a number or an array (ints for int/ivec uniforms, floats
    // otherwise); `textures` by sampler name, beyond uFrom, uTo and uPrevious;
    // `points`, when given, draws that many points with the program's own
    // vertex shader instead of the full frame.
    run(program, { uniforms = {}, textures = {}, target = this.output, points } = {}) {
        this.instance.run(program, { uniforms, textures, target, points, frame: this });
    }
}

class GpuTransitionInstance {
    #owner;
    #drawing;
    #companion;
    #textures = new Map();
    #freed = false;

    constructor(owner, drawing, companion, { width, height, bytesPerPixel = 4, bottomUp = false }) {
        this.#owner = owner;
        this.#drawing = drawing;
        this.#companion = companion;
        this.transition = companion.transition;
        this.frameBytes = companion.frameBytes;
        this.width = width;
        this.height = height;
        this.bytesPerPixel = bytesPerPixel;
        this.bottomUp = Boolean(bottomUp);
        const gl = owner.gl;
        const limit = gl.getParameter(gl.MAX_TEXTURE_SIZE);
        if (width > limit || height > limit) {
            throw new Error(`this WebGL2 takes frames of at most ${limit} x ${limit} pixels`);
        }
        const inputFormat = bytesPerPixel === 4 ? 'rgba8ui' : 'rgb8ui';
        this.maxTextureSize = limit;
        this.inputs = [this.#frameTexture(inputFormat), this.#frameTexture(inputFormat)];
        // What the output held, only where the drawing keeps some of it.
        this.previous = drawing.leavesPixelsUnwritten ? this.#frameTexture(inputFormat) : undefined;
        this.output = this.picture('output');
        this.readBuffer = new Uint8Array(width * height * 4);
        // Whatever a drawing keeps between frames beyond its textures.
        this.drawingState = {};
        this.programs = {};
        for (const [key, source] of Object.entries(drawing.programs ?? {})) {
            this.programs[key] = owner.program(`${this.transition.name}/${key}`,
                                               typeof source === 'string' ? { fragment: source } : source);
        }
    }

    setParameter(name, value) { this.#companion.setParameter(name, value); }

    // As qivxf.mjs's render: one frame from `from` to `to` into `output`.
    render({ from, to, output = new Uint8Array(this.frameBytes), position }) {
        this.#check();
        for (const [role, frame] of [['from', from], ['to', to], ['output', output]]) {
            if (!ArrayBuffer.isView(frame) || frame.BYTES_PER_ELEMENT !== 1 || frame.length !== this.frameBytes) {
                throw new Error(`${role} must be an array of ${this.frameBytes} bytes`);
            }
        }
        this.draw({ from, to, previous: output, position });
        this.read(output);
        return output;
    }

    // Draws one frame into the instance's output texture without reading it
    // back (show() puts it on the canvas). `previous` is what the output held,
    // needed only by transitions that leave bytes alone.
    draw({ from, to, previous, position }) {
        this.#check();
        const start = this.#companion.beginFrame(position);
        const gl = this.#owner.gl;
        this.#upload(this.inputs[0], from);
        this.#upload(this.inputs[1], to);
        if (this.previous !== undefined && previous !== undefined) this.#upload(this.previous, previous);
        const frame = new GpuFrame(this, start);
        if (start.mixStep <= 0 || start.mixStep >= 255) {
            this.run(this.#owner.builtIn('copy'), { uniforms: { uCopyTo: start.mixStep >= 255 ? 1 : 0 }, frame });
        } else {
            this.#drawing.draw(frame, this.programs);
        }
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    }

    // The output texture's bytes into `output` (frameBytes long).
    read(output) {
        const gl = this.#owner.gl;
        gl.bindFramebuffer(gl.FRAMEBUFFER, this.output.framebuffer);
        gl.readPixels(0, 0, this.width, this.height, gl.RGBA, gl.UNSIGNED_BYTE, this.readBuffer);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        if (this.bytesPerPixel === 4) {
            output.set(this.readBuffer);
        } else {
            for (let pixel = 0, at = 0; at < output.length; pixel += 4, at += 3) {
                output[at] = this.readBuffer[pixel];
                output[at + 1] = this.readBuffer[pixel + 1];
                output[at + 2] = this.readBuffer[pixel + 2];
            }
        }
    }

    // The last drawn frame on the context's canvas, scaled to its size.
    show() {
        const gl = this.#owner.gl;
        const { program, uniforms } = this.#owner.builtIn('show');
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
        gl.useProgram(program);
        gl.activeTexture(gl.TEXTURE0);
        gl.bindTexture(gl.TEXTURE_2D, this.output.texture);
        gl.uniform1i(uniforms.get('uPicture').location, 0);
        gl.uniform2i(uniforms.get('uSize').location, this.width, this.height);
        gl.uniform2f(uniforms.get('uCanvas').location, gl.drawingBufferWidth, gl.drawingBufferHeight);
        gl.bindVertexArray(this.#owner.emptyVertices);
        gl.drawArrays(gl.TRIANGLES, 0, 3);
    }

    free() {
        if (this.#freed) return;
        this.#freed = true;
        const gl = this.#owner.gl;
        for (const { texture, framebuffer } of this.#textures.values()) {
            gl.deleteTexture(texture);
            if (framebuffer) gl.deleteFramebuffer(framebuffer);
        }
        for (const texture of [...this.inputs, this.previous]) if (texture !== undefined) gl.deleteTexture(texture.texture);
        this.#textures.clear();
        this.#companion.free();
    }

    table(key, { width, height, format }, data) {
        const gl = this.#owner.gl;
        const [internal, layout, type, ArrayType] = kTableFormats[format] ?? [];
        if (internal === undefined) throw new Error(`no table format ${format}`);
        let entry = this.#textures.get(key);
        if (entry === undefined || entry.width !== width || entry.height !== height || entry.format !== format) {
            if (entry !== undefined) gl.deleteTexture(entry.texture);
            entry = { texture: this.#newTexture(), width, height, format };
            gl.texStorage2D(gl.TEXTURE_2D, 1, gl[internal], width, height);
            this.#textures.set(key, entry);
        }
        if (data !== undefined) {
            if (!(data instanceof ArrayType)) throw new Error(`table ${key} takes a ${ArrayType.name}`);
            gl.bindTexture(gl.TEXTURE_2D, entry.texture);
            gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl[layout], gl[type], data);
        }
        return entry;
    }

    picture(key) {
        let entry = this.#textures.get(key);
        if (entry === undefined) {
            const gl = this.#owner.gl;
            entry = { texture: this.#newTexture(), width: this.width, height: this.height, format: 'rgba8' };
            gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, this.width, this.height);
            entry.framebuffer = gl.createFramebuffer();
            gl.bindFramebuffer(gl.FRAMEBUFFER, entry.framebuffer);
            gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, entry.texture, 0);
            gl.clearColor(0, 0, 0, 0);
            gl.clear(gl.COLOR_BUFFER_BIT);
            this.#textures.set(key, entry);
        }
        return entry;
    }

    run(programEntry, { uniforms = {}, textures = {}, target = this.output, points, frame }) {
        const gl = this.#owner.gl;
        const { program, uniforms: declared } = programEntry;
        gl.bindFramebuffer(gl.FRAMEBUFFER, target.framebuffer);
        gl.viewport(0, 0, this.width, this.height);
        gl.useProgram(program);
        const all = { uFrom: frame.from, uTo: frame.to, uPrevious: frame.previous, ...textures };
        let unit = 0;
        for (const [name, texture] of Object.entries(all)) {
            const uniform = declared.get(name);
            if (uniform === undefined) continue;
            if (texture === target) throw new Error(`${name} is the target it is drawn into`);
            gl.activeTexture(gl.TEXTURE0 + unit);
            gl.bindTexture(gl.TEXTURE_2D, texture.texture);
            gl.uniform1i(uniform.location, unit++);
        }
        const common = { uSize: [this.width, this.height], uBytesPerPixel: this.bytesPerPixel, uMixStep: frame.mixStep };
        for (const [name, value] of Object.entries({ ...common, ...uniforms })) {
            const uniform = declared.get(name);
            if (uniform !== undefined) setUniform(gl, uniform, value);
        }
        gl.bindVertexArray(this.#owner.emptyVertices);
        if (points === undefined) {
            gl.drawArrays(gl.TRIANGLES, 0, 3);
        } else {
            gl.drawArrays(gl.POINTS, 0, points);
        }
    }

    #frameTexture(format) {
        const gl = this.#owner.gl;
        const texture = this.#newTexture();
        gl.texStorage2D(gl.TEXTURE_2D, 1, format === 'rgba8ui' ? gl.RGBA8UI : gl.RGB8UI, this.width, this.height);
        return { texture, width: this.width, height: this.height, format };
    }

    #newTexture() {
        const gl = this.#owner.gl;
        const texture = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, texture);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        return texture;
    }

    #upload(target, bytes) {
        const gl = this.#owner.gl;
        gl.bindTexture(gl.TEXTURE_2D, target.texture);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, this.width, this.height,
                         this.bytesPerPixel === 4 ? gl.RGBA_INTEGER : gl.RGB_INTEGER, gl.UNSIGNED_BYTE, bytes);
    }

    #check() {
        if (this.#freed) throw new Error(`this ${this.transition.name} instance was freed`);
    }
}

function setUniform(gl, { location, type }, value) {
    const values = typeof value === 'number' || typeof value === 'boolean' ? [Number(value)] : [...value];
    switch (type) {
        case gl.INT: case gl.BOOL: case gl.SAMPLER_2D: return gl.uniform1iv(location, values);
        case gl.INT_VEC2: return gl.uniform2iv(location, values);
        case gl.INT_VEC3: return gl.uniform3iv(location, values);
        case gl.INT_VEC4: return gl.uniform4iv(location, values);
        case gl.UNSIGNED_INT: return gl.uniform1uiv(location, values);
        case gl.UNSIGNED_INT_VEC2: return gl.uniform2uiv(location, values);
        case gl.UNSIGNED_INT_VEC4: return gl.uniform4uiv(location, values);
        case gl.FLOAT: return gl.uniform1fv(location, values);
        case gl.FLOAT_VEC2: return gl.uniform2fv(location, values);
        case gl.FLOAT_VEC3: return gl.uniform3fv(location, values);
        case gl.FLOAT_VEC4: return gl.uniform4fv(location, values);
        default: throw new Error(`no setter for uniform type 0x${type.toString(16)}`);
    }
}
