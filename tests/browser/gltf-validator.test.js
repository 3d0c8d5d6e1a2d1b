// The Khronos glTF validator on what `ebom convert` writes: every example as .glb and
// .gltf, a generated file of 10,000 children and the hostile names; each must give 0
// errors and 0 warnings. Infos may only be the validator's note that it does not
// check KHR_node_visibility.
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const validator = require('gltf-validator');
const { assert, settings } = require('./support');
const { structureXml, hostileNames, write, convert, exampleFiles } = require('./gltf-support');

async function validate(file, minimumNodes) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const text = file.endsWith('.gltf') ? Buffer.from(bytes).toString('utf8')
    : Buffer.from(bytes.subarray(20, 20 + Buffer.from(bytes).readUInt32LE(12))).toString('utf8');
  const scene = JSON.parse(text);  // well-formed JSON first
  assert.ok(scene.nodes.length >= minimumNodes, file + ': ' + scene.nodes.length + ' nodes');
  const report = await validator.validateBytes(bytes, { maxIssues: 50 });
  const messages = report.issues.messages.filter((m) => !(m.code === 'UNSUPPORTED_EXTENSION' && /KHR_node_visibility/.test(m.message)));
  assert.deepEqual({ errors: report.issues.numErrors, warnings: report.issues.numWarnings, others: messages },
    { errors: 0, warnings: 0, others: [] }, file);
  return report;
}

async function main() {
  if (!settings.ebom || !settings.out || !settings.examples || !settings.data) throw new Error('set EBOM, BROWSER_OUT, EXAMPLES and TEST_DATA');
  fs.mkdirSync(path.join(settings.out, 'files'), { recursive: true });
  let failed = 0;
  const cases = [];
  for (const xml of exampleFiles()) {
    for (const extension of ['.glb', '.gltf'])
      cases.push([path.basename(xml) + extension, () => convert(xml, path.join(settings.out, 'files', path.basename(xml, '.xml') + extension))]);
  }
  const big = write('children_10000.xml', structureXml(10000));
  cases.push(['10,000 children .glb', () => convert(big, path.join(settings.out, 'files', 'children_10000.glb'))]);
  cases.push(['10,000 children flattened .gltf', () => convert(big, path.join(settings.out, 'files', 'children_10000.gltf'), ['--flatten-below', '0', '--keep-suppressed'])]);
  const hostile = write('hostile_names.xml', structureXml(hostileNames.length, (i) => hostileNames[i]));
  cases.push(['hostile names .gltf', () => convert(hostile, path.join(settings.out, 'files', 'hostile_names.gltf'))]);
  cases.push(['hostile names .glb', () => convert(hostile, path.join(settings.out, 'files', 'hostile_names.glb'), ['--up', 'y'])]);
  // The hostile-file table and the page's hostile names: what reads converts to a valid
  // scene; what does not read leaves no output behind.
  const hostileFiles = fs.readdirSync(path.join(settings.data, 'hostile')).filter((n) => n.endsWith('.xml'))
    .map((n) => path.join(settings.data, 'hostile', n)).concat([path.join(settings.data, 'html', 'hostile_names.xml')]);
  for (const xml of hostileFiles) {
    const out = path.join(settings.out, 'files', 'hostile-' + path.basename(xml, '.xml') + '.gltf');
    const result = spawnSync(settings.ebom, ['convert', '-q', '--keep-missing', '--keep-paths', xml, out], { encoding: 'utf8' });
    if (result.status !== 0) {
      cases.push(['hostile ' + path.basename(xml) + ' (not read: ' + result.stderr.trim().slice(0, 80) + ')', () => {
        assert.ok(!fs.existsSync(out), out + ' exists after a failed conversion');
        return null;
      }]);
    } else {
      cases.push(['hostile ' + path.basename(xml), () => out]);
    }
  }
  for (const [name, make] of cases) {
    try {
      const file = make();
      if (file === null) {
        console.log('ok   ' + name);
        continue;
      }
      const report = await validate(file, /10,000/.test(name) ? 9000 : /^hostile /.test(name) ? 1 : 2);
      console.log('ok   ' + name + ' (' + report.info.totalTriangleCount + ' triangles)');
    } catch (error) {
      failed++;
      console.log('FAIL ' + name + '\n' + (error && error.stack ? error.stack : error));
    }
  }
  process.exitCode = failed > 0 ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
