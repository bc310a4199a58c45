// The gallery page (web/page/, at the site's top) as a user meets it: it
// loads without errors, shows every transition playing in a tile, opens one
// with its controls, draws what the fader, the parameters and the renderer
// switch say, and takes the user's own pictures at their size.
//
// checkPage(page, origin, fail, { screenshots }): `page` a fresh playwright
// page, `origin` the server of the site at '/', fail(message) records a
// failure; with `screenshots`, a folder, gallery.png and transition.png are
// saved there.
import { join } from 'node:path';

const kTransitionCount = 22;

export async function checkPage(page, origin, fail, { screenshots } = {}) {
    const consoleErrors = [];
    page.on('console', (message) => {
        if (message.type() === 'error') consoleErrors.push({ text: message.text(), url: message.location().url });
    });
    page.on('pageerror', (error) => fail(`page: page error: ${error.message}`));
    const check = (condition, message) => {
        if (!condition) fail(`page: ${message}`);
        return condition;
    };

    await page.setViewportSize({ width: 1280, height: 900 });
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true' ||
                                     !document.getElementById('status').hidden &&
                                     document.getElementById('status').textContent.includes('could not'));
    if (!check(await page.evaluate(() => document.documentElement.dataset.ready === 'true'),
               `the gallery did not load: ${await page.locator('#status').textContent()}`)) return;

    // One tile per transition, in the module's order, each drawn.
    const names = await page.evaluate(async () => {
        const { loadTransitions } = await import('/qivxf.mjs');
        return (await loadTransitions()).transitions.map((transition) => transition.name);
    });
    const tileNames = await page.locator('#tiles > li a').allTextContents();
    check(names.length === kTransitionCount, `the module has ${names.length} transitions, not ${kTransitionCount}`);
    check(JSON.stringify(tileNames) === JSON.stringify(names),
          `the tiles are ${tileNames.join(', ')}; the transitions ${names.join(', ')}`);
    const blankTiles = await page.evaluate(() => [...document.querySelectorAll('#tiles canvas')]
        .filter((canvas) => !canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.some((byte) => byte > 0))
        .length);
    check(blankTiles === 0, `${blankTiles} tiles are blank`);
    // With reduced motion asked for, the tiles rest at Cross Fade 0.4 until
    // the user plays them.
    const tilesButton = page.locator('#gallery-play');
    check(await tilesButton.textContent() === 'Play the tiles', 'the tiles play though reduced motion is asked for');
    if (screenshots !== undefined) await page.screenshot({ path: join(screenshots, 'gallery.png'), fullPage: true });
    await page.evaluate(installDigest);
    const tileDigest = () => page.evaluate(() => canvasDigest(document.querySelector('#tile-QivXFBlack1 canvas')));
    const resting = await tileDigest();
    await tilesButton.click();
    await page.waitForFunction((before) => canvasDigest(document.querySelector('#tile-QivXFBlack1 canvas')) !== before,
                               resting, { timeout: 15000 })
        .catch(() => fail('page: the tiles do not play'));
    await tilesButton.click();
    const paused = await tileDigest();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    check(await tileDigest() === paused, 'the tiles do not pause');

    const picture = () => page.evaluate(() => canvasDigest(document.getElementById('picture')));
    const setSlider = (name, value) => page.getByRole('slider', { name, exact: true }).evaluate((input, to) => {
        input.value = String(to);
        input.dispatchEvent(new Event('input', { bubbles: true }));
    }, value);
    const readout = () => page.locator('#comparison').textContent();
    const gpuChoice = page.getByRole('radio', { name: 'WebGL2 (GPU)' });
    const cpuChoice = page.getByRole('radio', { name: 'WebAssembly (CPU)' });
    const shownRenderer = () => page.locator('#picture').getAttribute('data-renderer');
    const open = async (name) => {
        if (await page.locator('#viewer').isVisible()) await page.getByRole('link', { name: '← All transitions' }).click();
        await page.getByRole('link', { name, exact: true }).click();
        await page.getByRole('heading', { level: 2, name, exact: true }).waitFor();
    };
    const supported = await page.evaluate(async () => {
        const { loadGpuTransitions } = await import('/gpu/renderer.mjs');
        const gpu = await loadGpuTransitions();
        return gpu.transitions.filter((transition) => gpu.supports(transition.name)).map((transition) => transition.name);
    });

    // The fader moves the picture; both renderers draw Black1 alike.
    await open('QivXFBlack1');
    check(await page.getByRole('slider', { name: 'Cross Fade' }).inputValue() === '0.4', 'Cross Fade does not open at 0.4');
    const atStart = await picture();
    await setSlider('Cross Fade', 0.7);
    const later = await picture();
    check(later !== atStart, 'moving Cross Fade from 0.4 to 0.7 leaves the picture as it was');
    check(/^0 pixels differ/.test(await readout()), `QivXFBlack1's readout says "${await readout()}"`);
    await gpuChoice.check();
    check(await shownRenderer() === 'gpu', 'choosing WebGL2 does not show its picture');
    check(await picture() === later, 'WebGL2 shows another picture than WebAssembly where no pixel differs');
    await setSlider('Cross Fade', 0.3);
    check(await picture() !== later, 'WebGL2 does not follow Cross Fade');
    check(/^0 pixels differ/.test(await readout()), `QivXFBlack1 on WebGL2 at 0.3: the readout says "${await readout()}"`);
    await cpuChoice.check();
    check(await shownRenderer() === 'cpu', 'choosing WebAssembly does not show its picture');
    await page.getByRole('button', { name: 'Play', exact: true }).click();
    await page.waitForFunction(() => document.getElementById('cross-fade').value !== '0.3', null, { timeout: 15000 })
        .catch(() => fail('page: Play does not move Cross Fade'));
    await page.getByRole('button', { name: 'Pause', exact: true }).click();

    // Pixels1 deals its scatter table from the module's random generator: the
    // two renderers' instances must be dealt the same one.
    if (supported.includes('QivXFPixels1')) {
        await open('QivXFPixels1');
        check(/^0 pixels differ/.test(await readout()), `QivXFPixels1's readout says "${await readout()}"`);
    }

    // Parameters as their meaning calls for: switches as checkboxes, the
    // others as sliders; each changes the picture.
    await open('QivXFBarsV1');
    check(await page.getByRole('checkbox', { name: 'Ping Pong' }).isChecked(), 'Ping Pong is not a checked checkbox');
    check(!(await page.getByRole('checkbox', { name: 'Reverse' }).isChecked()), 'Reverse is not an unchecked checkbox');
    check(await page.getByRole('slider', { name: 'Perspective' }).count() === 1, 'Perspective is no slider');
    if (screenshots !== undefined) await page.screenshot({ path: join(screenshots, 'transition.png'), fullPage: true });
    const bars = await picture();
    await setSlider('Nr Of Bars', 0.8);
    const moreBars = await picture();
    check(moreBars !== bars, 'Nr Of Bars leaves the picture as it was');
    await page.getByRole('checkbox', { name: 'Reverse' }).check();
    check(await picture() !== moreBars, 'Reverse leaves the picture as it was');
    if (!supported.includes('QivXFBarsV1')) {
        check(await gpuChoice.isDisabled(), 'the WebGL2 choice is open for QivXFBarsV1, which it has no shader for');
        check(/no WebGL2 shader/i.test(await readout()), `QivXFBarsV1's readout says "${await readout()}"`);
    }

    // The user's pictures: input 1 of an odd size sets the frame's, input 2
    // (another size) is scaled to it.
    await open('QivXFBlack1');
    const made = await page.evaluate(() => {
        const canvas = document.createElement('canvas');
        canvas.width = 101;
        canvas.height = 57;
        const context = canvas.getContext('2d');
        const image = context.createImageData(101, 57);
        for (let at = 0; at < image.data.length; at += 4) {
            const pixel = at / 4;
            image.data.set([(pixel * 7) & 255, (pixel % 101) * 2, Math.floor(pixel / 101) * 4, 255], at);
        }
        context.putImageData(image, 0, 0);
        const first = canvas.toDataURL('image/png');
        canvas.width = 40;
        canvas.height = 30;
        context.fillStyle = 'rgb(30, 160, 90)';
        context.fillRect(0, 0, 40, 30);
        return { first, second: canvas.toDataURL('image/png'), expected: [...image.data] };
    });
    const png = (url) => Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
    await page.getByLabel('Input 1', { exact: true }).setInputFiles({ name: 'odd.png', mimeType: 'image/png', buffer: png(made.first) });
    await page.waitForFunction(() => document.getElementById('picture').width === 101);
    await page.getByLabel('Input 2', { exact: true }).setInputFiles({ name: 'green.png', mimeType: 'image/png', buffer: png(made.second) });
    await page.waitForFunction(() => /green\.png/.test(document.getElementById('picture-b-name').textContent));
    const size = await page.evaluate(() => [document.getElementById('picture').width, document.getElementById('picture').height]);
    check(size[0] === 101 && size[1] === 57, `the user's 101 x 57 picture is drawn at ${size.join(' x ')}`);
    await setSlider('Cross Fade', 0);
    const shown = await page.evaluate(() => {
        const canvas = document.getElementById('picture');
        return [...canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data];
    });
    check(shown.length === made.expected.length && shown.every((byte, at) => byte === made.expected[at]),
          'Cross Fade 0 does not show the user\'s input 1 as it is');
    await setSlider('Cross Fade', 1);
    const other = await page.evaluate(() => {
        const canvas = document.getElementById('picture');
        const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let wrong = 0;
        for (let at = 0; at < bytes.length; at += 4) {
            if (bytes[at] !== 30 || bytes[at + 1] !== 160 || bytes[at + 2] !== 90) ++wrong;
        }
        return wrong;
    });
    check(other === 0, `Cross Fade 1 shows the user's input 2 wrong in ${other} of 101 x 57 pixels`);
    await setSlider('Cross Fade', 0.4);
    await gpuChoice.check();
    check(await shownRenderer() === 'gpu', 'WebGL2 does not draw the user\'s pictures');
    check(/^0 pixels differ/.test(await readout()), `QivXFBlack1 at 101 x 57: the readout says "${await readout()}"`);

    // The only console errors allowed: shader files that do not exist yet,
    // which the renderer reports as missing (gpu.problems).
    const families = await page.evaluate(async () => (await import('/gpu/transitions.mjs')).shaderFamilies);
    const missing = new Set(await page.evaluate(async () => {
        const { loadGpuTransitions } = await import('/gpu/renderer.mjs');
        return (await loadGpuTransitions()).problems.map((problem) => problem.slice(0, problem.indexOf(':')));
    }));
    for (const { text, url } of consoleErrors) {
        const path = url.startsWith(origin) ? url.slice(origin.length) : url;
        const family = families.find((candidate) => path === `/gpu/${candidate}`);
        if (family !== undefined && missing.has(family) && /404/.test(text)) continue;
        fail(`page: console error: ${text}${url ? ` (${url})` : ''}`);
    }
}

// In the page: a digest of a canvas's pixels, to tell pictures apart.
function installDigest() {
    window.canvasDigest = (canvas) => {
        const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let hash = 0x811C9DC5;
        for (let at = 0; at < bytes.length; ++at) hash = Math.imul(hash ^ bytes[at], 0x01000193);
        return `${canvas.width}x${canvas.height}:${(hash >>> 0).toString(16)}`;
    };
}
