// The WebAssembly module against the native plug-in libraries under Node.js:
// every transition through qivxf-digest's script (golden_script.mjs), each
// digest line equal to tests/golden/.
//
//   node golden_test.mjs BUILD-WEB/web/qivxf.mjs tests/golden
import { readFileSync, readdirSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

import { compareLines, identityLines, parseGolden, runGoldenScript } from './golden_script.mjs';

const [interfacePath, goldenFolder] = process.argv.slice(2);
if (goldenFolder === undefined) {
    console.error('usage: node golden_test.mjs QIVXF_MJS GOLDEN_FOLDER');
    process.exit(2);
}
const interfaceUrl = pathToFileURL(interfacePath);
const { loadTransitions } = await import(interfaceUrl);
const qivxf = await loadTransitions({ wasmBinary: readFileSync(new URL('qivxf_core.wasm', interfaceUrl)) });

const goldenNames = readdirSync(goldenFolder).filter((file) => file.endsWith('.txt')).map((file) => file.slice(0, -4));
let passed = 0;
let failed = 0;
for (const transition of qivxf.transitions) {
    const golden = parseGolden(transition.name, readFileSync(`${goldenFolder}/${transition.name}.txt`, 'utf8'));
    const { lines } = runGoldenScript(qivxf, transition, { hasMultiFrameCall: golden.hasMultiFrameCall });
    const differences = compareLines(transition.name, identityLines(transition), golden.identity, console.log) +
                        compareLines(transition.name, lines, golden.pictures, console.log);
    console.log(`${differences === 0 ? 'ok' : 'FAILED'} ${transition.name}: ${lines.length} pictures` +
                (differences === 0 ? '' : `, ${differences} lines differ`));
    if (differences === 0) ++passed; else ++failed;
}
const missing = goldenNames.filter((name) => !qivxf.transitions.some((transition) => transition.name === name));
for (const name of missing) console.log(`FAILED ${name}: in tests/golden/ but not in the module`);
failed += missing.length;
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
