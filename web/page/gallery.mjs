// The gallery: every transition playing in a small tile on the two built-in
// pictures, and one opened large with its controls, the user's own pictures,
// and a choice between the WebAssembly and the WebGL2 renderer.
//
// The opened transition draws each frame with both renderers (while the
// graphics processor has a shader for it): one instance of each, fed the same
// parameters and frames, so that their state (direction, random draws, kept
// pictures) advances alike; the picture shown is the chosen one's, and the
// readout counts the pixels in which the two differ.
//
// A loaded module holds one random generator per transition, which every
// instance of it draws from (Pixels1's scatter table when it is made). The
// WebGL2 renderer's instances take their draws from a module of their own, so
// the opened transition's WebAssembly instances come from another module that
// makes the same instances in the same order, and deals the same draws; the
// tiles have a third.
import { loadTransitions } from './qivxf.mjs';
import { loadGpuTransitions } from './gpu/renderer.mjs';
import { colourBars, fromFreeFrame, radialPattern, toFreeFrame } from './pictures.mjs';

const kTileSize = { width: 192, height: 108 };
const kPictureSize = { width: 640, height: 360 };
// Parameters that act as switches: on above 0.5, or at 0.5 and above (Ping
// Pong); a checkbox sets 1 or 0.
const kSwitches = new Set(['Ping Pong', 'Reverse', 'Switch']);
// Cross Fade played from 0 to 1 and back: seconds for one way, and the rest
// at each end, where the transition shows one input as it is.
const kSweepSeconds = 2.4;
const kRestSeconds = 0.6;
const kStartPosition = 0.4;

const element = (id) => document.getElementById(id);
const ui = {
    status: element('status'),
    gallery: element('gallery'),
    galleryPlay: element('gallery-play'),
    tiles: element('tiles'),
    viewer: element('viewer'),
    title: element('viewer-title'),
    description: element('viewer-description'),
    stage: element('stage'),
    canvas: element('picture'),
    crossFade: element('cross-fade'),
    crossFadeValue: element('cross-fade-value'),
    crossFadeHint: element('cross-fade-hint'),
    play: element('play'),
    parameters: element('parameter-list'),
    pictureInputs: { a: element('picture-a'), b: element('picture-b') },
    pictureNames: { a: element('picture-a-name'), b: element('picture-b-name') },
    pictureStatus: element('picture-status'),
    builtIn: element('built-in'),
    rendererChoices: [...document.querySelectorAll('input[name="renderer"]')],
    comparison: element('comparison'),
    gpuSummary: element('gpu-summary'),
};

// Text set only when it changes: a status region announces every change.
function say(target, text) {
    if (target.textContent !== text) target.textContent = text;
}

// The position of a sweep `seconds` into it: rest at 0, rise, rest at 1, fall.
function sweep(seconds) {
    let time = seconds % (2 * (kSweepSeconds + kRestSeconds));
    if (time < kRestSeconds) return 0;
    time -= kRestSeconds;
    if (time < kSweepSeconds) return time / kSweepSeconds;
    time -= kSweepSeconds;
    if (time < kRestSeconds) return 1;
    return Math.max(0, 1 - (time - kRestSeconds) / kSweepSeconds);
}

// The time into a sweep at which it rises through `position`.
const sweepTime = (position) => kRestSeconds + position * kSweepSeconds;

// A loop of animation frames calling step(seconds since the last frame).
function animation(step) {
    let handle = 0;
    let last = 0;
    const frame = (now) => {
        // A tab in the background gets no frames: the sweep waits for it.
        const seconds = Math.min(0.1, Math.max(0, (now - last) / 1000));
        last = now;
        handle = requestAnimationFrame(frame);
        step(seconds);
    };
    return {
        get running() { return handle !== 0; },
        start() {
            if (handle !== 0) return;
            last = performance.now();
            handle = requestAnimationFrame(frame);
        },
        stop() {
            cancelAnimationFrame(handle);
            handle = 0;
        },
    };
}

// "2 input cross-fade transition; circle wipe" as "Circle wipe".
function shortDescription(description) {
    const text = description.replace(/^2 input cross-fade transition[;,]?\s*/, '').replace(/\s*\.{3,}$/, '');
    return text.charAt(0).toUpperCase() + text.slice(1);
}

const formatValue = (value) => value.toFixed(3);
const formatCount = (count) => count.toLocaleString('en');

// ---------------------------------------------------------------- the tiles

class Tile {
    constructor(cpu, transition, inputs) {
        this.name = transition.name;
        this.inputs = inputs;
        this.instance = cpu.create(transition.name, { ...kTileSize, bytesPerPixel: 4 });
        this.output = new Uint8Array(this.instance.frameBytes);
        this.visible = true;

        this.item = document.createElement('li');
        this.item.className = 'tile';
        this.link = document.createElement('a');
        this.link.href = `#${encodeURIComponent(transition.name)}`;
        this.link.id = `tile-${transition.name}`;
        this.canvas = document.createElement('canvas');
        this.canvas.width = kTileSize.width;
        this.canvas.height = kTileSize.height;
        this.canvas.setAttribute('aria-hidden', 'true');
        const name = document.createElement('span');
        name.className = 'tile-name';
        name.textContent = transition.name;
        this.link.append(this.canvas, name);
        this.item.append(this.link);
        this.context = this.canvas.getContext('2d');
        this.image = this.context.createImageData(kTileSize.width, kTileSize.height);
    }

    draw(position) {
        this.instance.render({ from: this.inputs.from, to: this.inputs.to, output: this.output, position });
        fromFreeFrame(this.output, this.image.data);
        this.context.putImageData(this.image, 0, 0);
    }
}

const gallery = {
    tiles: [],
    clock: sweepTime(kStartPosition),
    // Whether the tiles play, as the user last chose.
    playing: !matchMedia('(prefers-reduced-motion: reduce)').matches,
};

// One frame per visible tile per animation frame.
const tileLoop = animation((seconds) => {
    gallery.clock += seconds;
    drawTiles();
});

function drawTiles() {
    const position = sweep(gallery.clock);
    for (const tile of gallery.tiles) {
        if (tile.visible) tile.draw(position);
    }
}

function buildTiles(cpu) {
    const inputs = {
        from: toFreeFrame(colourBars(kTileSize.width, kTileSize.height).data),
        to: toFreeFrame(radialPattern(kTileSize.width, kTileSize.height).data),
    };
    gallery.tiles = cpu.transitions.map((transition) => new Tile(cpu, transition, inputs));
    ui.tiles.replaceChildren(...gallery.tiles.map((tile) => tile.item));
    // Tiles out of sight are not drawn; each is drawn once on coming back.
    const observer = new IntersectionObserver((entries) => {
        for (const entry of entries) {
            const tile = gallery.tiles.find((candidate) => candidate.item === entry.target);
            tile.visible = entry.isIntersecting;
            if (tile.visible && !tileLoop.running) tile.draw(sweep(gallery.clock));
        }
    });
    for (const tile of gallery.tiles) observer.observe(tile.item);
    drawTiles();
    ui.galleryPlay.hidden = false;
    ui.galleryPlay.addEventListener('click', () => {
        gallery.playing = !gallery.playing;
        updateTileLoop();
    });
}

function updateTileLoop() {
    say(ui.galleryPlay, gallery.playing ? 'Pause the tiles' : 'Play the tiles');
    if (gallery.playing && !ui.gallery.hidden) {
        tileLoop.start();
    } else {
        tileLoop.stop();
    }
}

// --------------------------------------------------------------- the viewer

const viewer = {
    cpu: null,
    gpu: null,
    gpuError: null,
    transition: null,
    // Every parameter's value but Cross Fade's, by name.
    values: new Map(),
    position: kStartPosition,
    clock: 0,
    // The renderer the user chose; WebAssembly draws what WebGL2 cannot.
    preference: 'cpu',
    cpuInstance: null,
    gpuInstance: null,
    // Why WebGL2 does not draw the open transition, when it does not.
    gpuNote: '',
    outputs: null,
    picture: null,
    image: null,
    context: ui.canvas.getContext('2d'),
};

// The user's pictures (ImageBitmaps with their file names), or null for the
// built-in ones.
const sources = { a: null, b: null };

const viewerLoop = animation((seconds) => {
    viewer.clock += seconds;
    setPosition(sweep(viewer.clock));
    draw();
});

function setPlaying(playing) {
    if (playing) {
        viewer.clock = sweepTime(viewer.position);
        viewerLoop.start();
    } else {
        viewerLoop.stop();
    }
    say(ui.play, playing ? 'Pause' : 'Play');
}

function setPosition(position) {
    viewer.position = position;
    ui.crossFade.value = String(position);
    say(ui.crossFadeValue, formatValue(position));
}

const shownRenderer = () => (viewer.preference === 'gpu' && viewer.gpuInstance !== null ? 'gpu' : 'cpu');

function updateRendererChoices() {
    const shown = shownRenderer();
    for (const choice of ui.rendererChoices) {
        if (choice.value === 'gpu') choice.disabled = viewer.gpuInstance === null;
        choice.checked = choice.value === shown;
    }
}

function freeInstances() {
    viewer.cpuInstance?.free();
    viewer.gpuInstance?.free();
    viewer.cpuInstance = null;
    viewer.gpuInstance = null;
}

// Both renderers' instances of the open transition for the current pictures,
// with the parameters as set.
function makeInstances() {
    freeInstances();
    const name = viewer.transition.name;
    const geometry = { width: viewer.picture.width, height: viewer.picture.height, bytesPerPixel: 4 };
    viewer.cpuInstance = viewer.cpu.create(name, geometry);
    if (viewer.gpu === null) {
        viewer.gpuNote = `This browser offers no WebGL2 (${viewer.gpuError?.message}): only WebAssembly draws here.`;
    } else if (!viewer.gpu.supports(name)) {
        viewer.gpuNote = `No WebGL2 shader for ${name} yet: only WebAssembly draws it.`;
    } else {
        try {
            viewer.gpuInstance = viewer.gpu.create(name, geometry);
            viewer.gpuNote = '';
        } catch (error) {
            viewer.gpuNote = `WebGL2 cannot draw ${name} here (${error.message}): only WebAssembly draws it.`;
        }
    }
    for (const [parameter, value] of viewer.values) {
        viewer.cpuInstance.setParameter(parameter, value);
        viewer.gpuInstance?.setParameter(parameter, value);
    }
    const frameBytes = viewer.cpuInstance.frameBytes;
    viewer.outputs = { cpu: new Uint8Array(frameBytes), gpu: new Uint8Array(frameBytes) };
    updateRendererChoices();
}

// Pixels (four bytes each) in which two outputs differ.
function differingPixels(first, second) {
    const a = new Uint32Array(first.buffer, first.byteOffset, first.length / 4);
    const b = new Uint32Array(second.buffer, second.byteOffset, second.length / 4);
    let count = 0;
    for (let index = 0; index < a.length; ++index) {
        if (a[index] !== b[index]) ++count;
    }
    return count;
}

// One frame at the current position with both renderers; the chosen one's
// picture on the canvas.
function draw() {
    const { from, to, width, height } = viewer.picture;
    const position = viewer.position;
    viewer.cpuInstance.render({ from, to, output: viewer.outputs.cpu, position });
    let differing = null;
    if (viewer.gpuInstance !== null) {
        try {
            viewer.gpuInstance.render({ from, to, output: viewer.outputs.gpu, position });
            differing = differingPixels(viewer.outputs.cpu, viewer.outputs.gpu);
        } catch (error) {
            viewer.gpuNote = `WebGL2 stopped drawing ${viewer.transition.name} (${error.message}): only WebAssembly draws it now.`;
            try {
                viewer.gpuInstance.free();
            } catch {
                // A lost context frees nothing; the instance is dropped all the same.
            }
            viewer.gpuInstance = null;
            updateRendererChoices();
        }
    }
    show();
    if (differing === null) {
        say(ui.comparison, viewer.gpuNote);
    } else {
        const pixels = width * height;
        say(ui.comparison, differing === 0
            ? `0 pixels differ: WebAssembly and WebGL2 draw this frame alike (${formatCount(pixels)} pixels).`
            : `${formatCount(differing)} of ${formatCount(pixels)} pixels differ between the WebAssembly ` +
              'and the WebGL2 picture of this frame.');
    }
}

// The chosen renderer's picture of the last frame, opaque.
function show() {
    const renderer = shownRenderer();
    fromFreeFrame(viewer.outputs[renderer], viewer.image.data);
    viewer.context.putImageData(viewer.image, 0, 0);
    ui.canvas.dataset.renderer = renderer;
    ui.canvas.setAttribute('aria-label', `${viewer.transition.name} at Cross Fade ${formatValue(viewer.position)}, ` +
                           `drawn by ${renderer === 'gpu' ? 'WebGL2' : 'WebAssembly'}`);
}

function setParameter(name, value) {
    viewer.values.set(name, value);
    viewer.cpuInstance.setParameter(name, value);
    viewer.gpuInstance?.setParameter(name, value);
    if (!viewerLoop.running) draw();
}

// A checkbox for a switch, a slider for the others, each with its
// explanation as a hint.
function buildParameterControls() {
    const controls = viewer.transition.parameters.slice(1).map((parameter, index) => {
        const id = `parameter-${index + 1}`;
        const hint = document.createElement('p');
        hint.id = `${id}-hint`;
        hint.className = 'hint';
        hint.textContent = parameter.explanation;
        const label = document.createElement('label');
        label.htmlFor = id;
        label.textContent = parameter.name;
        const input = document.createElement('input');
        input.id = id;
        input.setAttribute('aria-describedby', hint.id);
        const row = document.createElement('div');
        if (kSwitches.has(parameter.name)) {
            row.className = 'switch';
            input.type = 'checkbox';
            // Ping Pong is on from 0.5, the others above it.
            input.checked = parameter.name === 'Ping Pong' ? parameter.default >= 0.5 : parameter.default > 0.5;
            input.addEventListener('change', () => setParameter(parameter.name, input.checked ? 1 : 0));
            row.append(input, label, hint);
        } else {
            row.className = 'slider';
            input.type = 'range';
            input.min = '0';
            input.max = '1';
            input.step = '0.001';
            input.value = String(parameter.default);
            const output = document.createElement('output');
            output.htmlFor = id;
            output.textContent = formatValue(parameter.default);
            input.addEventListener('input', () => {
                const value = Number(input.value);
                output.textContent = formatValue(value);
                setParameter(parameter.name, value);
            });
            row.append(label, output, input, hint);
        }
        return row;
    });
    if (controls.length === 0) {
        const none = document.createElement('p');
        none.className = 'hint';
        none.textContent = 'Cross Fade is its only parameter.';
        controls.push(none);
    }
    ui.parameters.replaceChildren(...controls);
}

// ------------------------------------------------------------- the pictures

// A decoded picture drawn at width x height (scaled when its size differs),
// over black where it is transparent, as a canvas's bytes.
function rasterize(bitmap, width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    context.imageSmoothingQuality = 'high';
    context.drawImage(bitmap, 0, 0, width, height);
    return context.getImageData(0, 0, width, height).data;
}

// The two inputs: input 1 at its own size, input 2 at input 1's, each the
// user's picture or the built-in one.
function composePicture() {
    const a = sources.a?.bitmap;
    const b = sources.b?.bitmap;
    const width = a?.width ?? kPictureSize.width;
    const height = a?.height ?? kPictureSize.height;
    return {
        width,
        height,
        from: toFreeFrame(a ? rasterize(a, width, height) : colourBars(width, height).data),
        to: toFreeFrame(b ? rasterize(b, width, height) : radialPattern(width, height).data),
    };
}

function describePictures() {
    const { width, height } = viewer.picture;
    const size = `${width} × ${height} pixels`;
    say(ui.pictureNames.a, sources.a ? `${sources.a.name}, ${size}` : `Built in: colour bars, ${size}`);
    say(ui.pictureNames.b, `${sources.b ? sources.b.name : 'Built in: rings'}, drawn at ${size}`);
}

// The pictures as `sources` say, and the open transition's instances for them.
function applyPictures() {
    viewer.picture = composePicture();
    ui.canvas.width = viewer.picture.width;
    ui.canvas.height = viewer.picture.height;
    viewer.image = new ImageData(viewer.picture.width, viewer.picture.height);
    describePictures();
    if (viewer.transition !== null) {
        makeInstances();
        draw();
    }
}

async function loadPicture(slot, file) {
    if (file === undefined) return;
    let bitmap;
    try {
        bitmap = await createImageBitmap(file);
    } catch {
        say(ui.pictureStatus, `${file.name} is not a picture this browser can read.`);
        ui.pictureInputs[slot].value = '';
        return;
    }
    const previous = sources[slot];
    sources[slot] = { bitmap, name: file.name };
    try {
        applyPictures();
    } catch (error) {
        sources[slot] = previous;
        bitmap.close();
        ui.pictureInputs[slot].value = '';
        applyPictures();
        say(ui.pictureStatus, `${file.name} cannot be used here: ${error.message}`);
        return;
    }
    previous?.bitmap.close();
    say(ui.pictureStatus, `Input ${slot === 'a' ? 1 : 2}: ${file.name}.`);
}

function useBuiltInPictures() {
    for (const slot of ['a', 'b']) {
        sources[slot]?.bitmap.close();
        sources[slot] = null;
        ui.pictureInputs[slot].value = '';
    }
    applyPictures();
    say(ui.pictureStatus, 'The built-in pictures.');
}

const carriesFiles = (event) => event.dataTransfer?.types.includes('Files');

// A drop target for pictures: `take` receives the dropped files.
function dropZone(zone, take) {
    zone.addEventListener('dragover', (event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
        zone.classList.add('dragging');
    });
    zone.addEventListener('dragleave', (event) => {
        if (!zone.contains(event.relatedTarget)) zone.classList.remove('dragging');
    });
    zone.addEventListener('drop', (event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        event.stopPropagation();
        zone.classList.remove('dragging');
        take([...event.dataTransfer.files]);
    });
}

async function takePictures(files) {
    const [first, second] = files;
    if (first !== undefined) await loadPicture('a', first);
    if (second !== undefined) await loadPicture('b', second);
}

function wirePictures() {
    for (const slot of ['a', 'b']) {
        const input = ui.pictureInputs[slot];
        input.addEventListener('change', () => loadPicture(slot, input.files[0]));
        dropZone(input.closest('.drop'), (files) => {
            input.value = '';
            loadPicture(slot, files[0]);
        });
    }
    dropZone(ui.stage, (files) => {
        ui.pictureInputs.a.value = '';
        ui.pictureInputs.b.value = '';
        takePictures(files);
    });
    // A picture dropped beside the targets is not opened in place of the page.
    window.addEventListener('dragover', (event) => {
        if (carriesFiles(event)) event.preventDefault();
    });
    window.addEventListener('drop', (event) => {
        if (carriesFiles(event)) event.preventDefault();
    });
    ui.builtIn.addEventListener('click', useBuiltInPictures);
}

// ---------------------------------------------------------------- navigation

function openViewer(transition) {
    setPlaying(false);
    viewer.transition = transition;
    viewer.values = new Map(transition.parameters.slice(1).map((parameter) => [parameter.name, parameter.default]));
    say(ui.title, transition.name);
    say(ui.description, shortDescription(transition.description));
    say(ui.crossFadeHint, transition.parameters[0].explanation);
    buildParameterControls();
    setPosition(kStartPosition);
    document.title = `${transition.name} · QivXF transitions`;
    ui.gallery.hidden = true;
    ui.viewer.hidden = false;
    updateTileLoop();
    makeInstances();
    draw();
    ui.title.focus();
}

function closeViewer() {
    if (viewer.transition === null) return;
    setPlaying(false);
    freeInstances();
    const name = viewer.transition.name;
    viewer.transition = null;
    document.title = 'QivXF transitions';
    ui.viewer.hidden = true;
    ui.gallery.hidden = false;
    updateTileLoop();
    document.getElementById(`tile-${name}`)?.focus();
}

function route(byName) {
    const transition = byName.get(decodeURIComponent(location.hash.slice(1)));
    if (transition === undefined) {
        closeViewer();
    } else if (transition !== viewer.transition) {
        closeViewer();
        openViewer(transition);
    }
}

function wireViewer() {
    ui.crossFade.addEventListener('input', () => {
        setPlaying(false);
        setPosition(Number(ui.crossFade.value));
        draw();
    });
    ui.play.addEventListener('click', () => setPlaying(!viewerLoop.running));
    for (const choice of ui.rendererChoices) {
        choice.addEventListener('change', () => {
            if (!choice.checked) return;
            viewer.preference = choice.value;
            // Both renderers drew the frame: showing the other draws nothing anew.
            show();
        });
    }
    ui.viewer.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') location.hash = '';
    });
    element('controls').addEventListener('submit', (event) => event.preventDefault());
}

async function start() {
    const gpuLoad = loadGpuTransitions().then((gpu) => {
        viewer.gpu = gpu;
    }, (error) => {
        viewer.gpuError = error;
    });
    const [tilesModule, viewerModule] = await Promise.all([loadTransitions(), loadTransitions()]);
    viewer.cpu = viewerModule;
    buildTiles(tilesModule);
    updateTileLoop();
    say(ui.status, '');
    ui.status.hidden = true;

    await gpuLoad;
    const count = viewer.cpu.transitions.filter((transition) => viewer.gpu?.supports(transition.name)).length;
    say(ui.gpuSummary, viewer.gpu === null
        ? `WebAssembly draws all ${viewer.cpu.transitions.length} transitions; this browser offers no WebGL2.`
        : `WebAssembly draws all ${viewer.cpu.transitions.length} transitions, WebGL2 ${count} of them. ` +
          'Your pictures stay in this page.');
    viewer.picture = null;
    applyPictures();
    wirePictures();
    wireViewer();
    const byName = new Map(viewer.cpu.transitions.map((transition) => [transition.name, transition]));
    window.addEventListener('hashchange', () => route(byName));
    route(byName);
    document.documentElement.dataset.ready = 'true';
}

start().catch((error) => {
    ui.status.hidden = false;
    say(ui.status, `The transitions could not be loaded: ${error.message}`);
});
