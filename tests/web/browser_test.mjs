// The transitions in a real browser: Debian's chromium, headless, driven
// through playwright-core, loads the site (build-web/web/) from a server on
// the loopback address. For every transition, qivxf-digest's script
// (golden_script.mjs: odd and even sizes, both depths, four parameter sets,
// seven positions, Ping Pong and Reverse sequences, two instances, Switch
// rebuilds) is drawn by the WebAssembly module and by the WebGL2 renderer.
// The module's pictures must equal the native libraries' (tests/golden/, the
// digests every native build is checked against) byte for byte; the WebGL2
// pictures must equal them too, or differ from the module's by at most one
// level per byte in at most 0.1 % of the pixels a transition draws. The
// script's frames are small (at most 64 x 36), so both renderers also draw
// frames of an odd and an even size of hundreds of pixels a side (641 x 359
// at 3 bytes a pixel, 640 x 360 at 4), at several positions and parameter
// sets, and the WebGL2 pictures are compared with the module's. Then the
// gallery page (page_checks.mjs) is checked on a fresh page; --screenshots
// saves gallery.png and transition.png of it into DIR.
//
//   node browser_test.mjs SITE_FOLDER GOLDEN_FOLDER [--transitions A,B,...] [--screenshots DIR]
//
// The browser is $QIVXF_CHROMIUM, or /usr/bin/chromium; nothing downloads one.
import { createReadStream, existsSync, mkdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { checkPage } from './page_checks.mjs';

const kMaxDifferingShare = 0.001;
const kMaxLevelDifference = 1;

const args = process.argv.slice(2);
const [siteFolder, goldenFolder] = args.filter((arg, at) => !arg.startsWith('--') && !args[at - 1]?.startsWith('--'));
const optionValue = (name) => {
    const at = args.indexOf(name);
    return at < 0 ? undefined : args[at + 1];
};
if (goldenFolder === undefined) {
    console.error('usage: node browser_test.mjs SITE_FOLDER GOLDEN_FOLDER [--transitions A,B,...] [--screenshots DIR]');
    process.exit(2);
}
const onlyTransitions = optionValue('--transitions')?.split(',');
const screenshots = optionValue('--screenshots');
if (screenshots !== undefined) mkdirSync(screenshots, { recursive: true });

// Serves the site at /, this folder at /tests/ and the golden digests at
// /golden/, on 127.0.0.1 only.
const kTypes = {
    '.html': 'text/html', '.css': 'text/css', '.mjs': 'text/javascript', '.js': 'text/javascript',
    '.wasm': 'application/wasm', '.json': 'application/json', '.txt': 'text/plain', '.png': 'image/png',
    '.webp': 'image/webp', '.svg': 'image/svg+xml',
};
const roots = [['/tests/', resolve(fileURLToPath(new URL('.', import.meta.url)))], ['/golden/', resolve(goldenFolder)],
               ['/', resolve(siteFolder)]];
const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const [prefix, root] = roots.find(([start]) => path.startsWith(start));
    let file = normalize(join(root, path.slice(prefix.length)));
    if (!file.startsWith(root + sep) && file !== root) {
        response.writeHead(403).end();
        return;
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file)) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
});
await new Promise((started) => server.listen(0, '127.0.0.1', started));
const origin = `http://127.0.0.1:${server.address().port}`;

// Debian's chromium draws WebGL2 with SwiftShader where there is no GPU.
const browser = await chromium.launch({
    executablePath: process.env.QIVXF_CHROMIUM ?? '/usr/bin/chromium',
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});
let failures = 0;
const fail = (message) => {
    console.log(`FAILED ${message}`);
    ++failures;
};

try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail(`page error: ${error.message}`));
    await page.goto(`${origin}/tests/blank.html`);
    const names = await page.evaluate(async () => {
        const { loadTransitions } = await import('/qivxf.mjs');
        return (await loadTransitions()).transitions.map((transition) => transition.name);
    });
    for (const name of names.filter((candidate) => onlyTransitions?.includes(candidate) ?? true)) {
        const result = await page.evaluate(drawBoth, name);
        for (const line of result.reports) console.log(line);
        if (result.wasmDifferences > 0) fail(`${name}: ${result.wasmDifferences} WebAssembly pictures differ from the native ones`);
        if (result.gpuError !== undefined) {
            fail(`${name}: WebGL2: ${result.gpuError}`);
            continue;
        }
        const share = result.differingPixels / result.pixels;
        const summary = `${result.pictures} pictures of the script (${result.gpuDifferences} differ from the ` +
                        `native ones) and ${result.largePictures} large ones: ${result.differingPixels} of ` +
                        `${result.pixels} pixels differ from WebAssembly's (${(100 * share).toFixed(4)} %), ` +
                        `largest difference ${result.largestDifference}`;
        if (share > kMaxDifferingShare || result.largestDifference > kMaxLevelDifference) {
            fail(`${name}: WebGL2: ${summary}`);
        } else {
            console.log(`ok ${name}: WebAssembly equal to native; WebGL2 ${summary}`);
        }
    }
    await page.close();

    const galleryPage = await browser.newPage();
    const failuresBefore = failures;
    await checkPage(galleryPage, origin, fail, { screenshots });
    if (failures === failuresBefore) console.log('ok the gallery page');
    await galleryPage.close();
} finally {
    await browser.close();
    server.close();
}
console.log(failures === 0 ? 'all passed' : `${failures} failures`);
process.exit(failures === 0 ? 0 : 1);

// In the page: one transition through the golden script on both renderers.
async function drawBoth(name) {
    // Both renderers draw the same frames of hundreds of pixels a side, in
    // lockstep; the pictures are added to the runs' for comparison. (Defined
    // in here: the page gets this function's text alone.)
    function largeFrames(picture, cpu, gpu, transition, cpuRun, gpuRun) {
        const settings = [(parameter) => parameter.default, () => 1, (parameter, index) => ((index * 29 + 7) % 10) / 10];
        for (const [width, height, bytesPerPixel] of [[641, 359, 3], [640, 360, 4]]) {
            const from = picture(width, height, bytesPerPixel, 3 + width);
            const to = picture(width, height, bytesPerPixel, 5 + height);
            const instances = [cpu, gpu].map((renderer) => renderer.create(transition.name, { width, height, bytesPerPixel }));
            for (const setting of settings) {
                transition.parameters.forEach((parameter, index) => {
                    if (index > 0) instances.forEach((instance) => instance.setParameter(parameter.name, setting(parameter, index)));
                });
                for (const position of [0.13, 0.5, 0.87]) {
                    const [cpuPicture, gpuPicture] = instances.map((instance) => instance.render({ from, to, position }));
                    cpuRun.lines.push(`${width}x${height}x${bytesPerPixel} at ${position}`);
                    cpuRun.pictures.push({ bytes: cpuPicture, bytesPerPixel });
                    gpuRun.pictures.push({ bytes: gpuPicture, bytesPerPixel });
                }
            }
            instances.forEach((instance) => instance.free());
        }
    }

    const script = await import('/tests/golden_script.mjs');
    const { loadTransitions } = await import('/qivxf.mjs');
    const { loadGpuTransitions } = await import('/gpu/renderer.mjs');
    const cpu = await loadTransitions();
    const transition = cpu.transitions.find((candidate) => candidate.name === name);
    const golden = script.parseGolden(name, await (await fetch(`/golden/${name}.txt`)).text());
    const options = { hasMultiFrameCall: golden.hasMultiFrameCall, keepsPictures: true };
    const reports = [];
    const cpuRun = script.runGoldenScript(cpu, transition, options);
    const wasmDifferences = script.compareLines(`${name} (WebAssembly)`, cpuRun.lines, golden.pictures,
                                                (line) => reports.push(line));
    const result = { reports, wasmDifferences, pictures: cpuRun.lines.length };
    let gpuRun;
    try {
        const gpu = await loadGpuTransitions();
        reports.push(...gpu.problems.map((problem) => `shader file: ${problem}`));
        gpuRun = script.runGoldenScript(gpu, transition, options);
        largeFrames(script.sequencePicture, cpu, gpu, transition, cpuRun, gpuRun);
    } catch (error) {
        return { ...result, gpuError: error.message };
    }
    result.gpuDifferences = script.compareLines(`${name} (WebGL2)`, gpuRun.lines.slice(0, result.pictures),
                                                golden.pictures, (line) => reports.push(line));
    // Pixel by pixel against the module's pictures, which equal the native ones.
    let pixels = 0;
    let differingPixels = 0;
    let largestDifference = 0;
    cpuRun.pictures.forEach(({ bytes: expected, bytesPerPixel: size }, index) => {
        const actual = gpuRun.pictures[index].bytes;
        pixels += expected.length / size;
        for (let pixel = 0; pixel < expected.length; pixel += size) {
            let differs = false;
            for (let byte = pixel; byte < pixel + size; ++byte) {
                const difference = Math.abs(expected[byte] - actual[byte]);
                if (difference > 0) differs = true;
                largestDifference = Math.max(largestDifference, difference);
            }
            if (differs) ++differingPixels;
        }
    });
    const largePictures = cpuRun.pictures.length - result.pictures;
    return { ...result, largePictures, pixels, differingPixels, largestDifference };
}

