// Debian's assimp (`assimp info -r`, no post-processing: it refuses a scene without
// meshes otherwise) as a second reader of what `ebom convert` writes: it must open
// every example as .glb and .gltf, the 10,000-child file and the hostile names, and
// count as many nodes as the scene has (the Z-up root and one per written instance).
'use strict';
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { assert, settings } = require('./support');
const { structureXml, hostileNames, write, convert, modelJson, exampleFiles } = require('./gltf-support');

function written(model) {
  let count = 0;
  const stack = [model.root];
  while (stack.length > 0) {
    const node = model.nodes[stack.pop()];
    if (node.suppressed) continue;
    count++;
    stack.push(...node.children);
  }
  return count;
}

function info(file) {
  const text = execFileSync(process.env.ASSIMP || 'assimp', ['info', file, '-r'], { encoding: 'utf8', maxBuffer: 1 << 26 });
  const number = (label) => Number((text.match(new RegExp('^' + label + ':\\s+(\\d+)', 'm')) || [])[1]);
  return { nodes: number('Nodes'), faces: number('Faces') };
}

let failed = 0;
const files = [...exampleFiles(), write('children_10000.xml', structureXml(10000)),
  write('hostile_names.xml', structureXml(hostileNames.length, (i) => hostileNames[i]))];
for (const xml of files) {
  for (const extension of ['.glb', '.gltf']) {
    const name = path.basename(xml, '.xml') + extension;
    try {
      const out = convert(xml, path.join(settings.out, 'files', name));
      const seen = info(out);
      const expected = written(modelJson(xml));
      assert.ok(expected > 1, name + ': ebom json shows instances to compare');
      assert.equal(seen.nodes, expected + 1, name + ': nodes');
      if (name.startsWith('bracket_mesh')) assert.equal(seen.faces, 124, name + ': triangles');
      console.log('ok   ' + name + ' (' + seen.nodes + ' nodes)');
    } catch (error) {
      failed++;
      console.log('FAIL ' + name + '\n' + (error && error.stack ? error.stack : error));
    }
  }
}
process.exitCode = failed > 0 ? 1 : 0;
