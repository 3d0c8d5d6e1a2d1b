// three.js's GLTFLoader in headless Chromium reads the scenes `ebom convert` writes and
// must find what `ebom json` says: one object per written instance, the names (from
// extras: three.js changes names with dots), the world matrices within float
// precision, and the extras. The page and three.js are served from memory through
// request interception, so nothing listens on any port. Also renders the README's
// picture of an example scene.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { assert, settings, run, screenshot } = require('./support');
const { structureXml, hostileNames, write, convert, modelJson } = require('./gltf-support');

const origin = 'http://scene.invalid/';
const modules = path.join(__dirname, 'node_modules', 'three');
const page = `<!doctype html><html><head><meta charset="utf-8">
<script type="importmap">{"imports":{"three":"/three/build/three.module.js","three/addons/":"/three/examples/jsm/"}}</script>
</head><body style="margin:0;background:#f4f5f7"><script type="module">
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
window.THREE = THREE;
window.load = (url) => new Promise((resolve, reject) => new GLTFLoader().load(url, resolve, undefined, reject));
// What the judge compares: every object with extras, in traversal (pre-)order.
window.facts = async (url) => {
  const gltf = await window.load(url);
  gltf.scene.updateMatrixWorld(true);
  const depthOf = (object) => {
    let depth = -1;
    for (let o = object; o && 'identifier' in o.userData; o = o.parent) depth++;
    return depth;
  };
  const objects = [];
  gltf.scene.traverse((object) => {
    if (object.userData && 'identifier' in object.userData)
      objects.push({ userData: object.userData, threeName: object.name, world: object.matrixWorld.elements.slice(),
        parentDepth: depthOf(object.parent) });
  });
  return { objects, sceneExtras: gltf.scene.userData };
};
window.ready = true;
</script></body></html>`;

async function openViewer(browser, files) {
  const tab = await browser.newPage();
  const trouble = [];
  tab.on('pageerror', (error) => trouble.push('script error: ' + error.message));
  tab.on('console', (message) => { if (message.type() === 'error') trouble.push('console error: ' + message.text()); });
  await tab.setRequestInterception(true);
  tab.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(origin)) { trouble.push('request: ' + url); return request.abort(); }
    const name = url.slice(origin.length);
    if (name === 'favicon.ico') return request.respond({ status: 204, body: '' });
    if (name === 'index.html') return request.respond({ contentType: 'text/html', body: page });
    if (name.startsWith('three/')) {
      const file = path.join(modules, name.slice('three/'.length));
      if (file.startsWith(modules) && fs.existsSync(file))
        return request.respond({ contentType: 'text/javascript', body: fs.readFileSync(file) });
    }
    if (files[name]) return request.respond({ contentType: 'application/octet-stream', body: fs.readFileSync(files[name]) });
    trouble.push('unknown request: ' + url);
    return request.respond({ status: 404, body: '' });
  });
  await tab.goto(origin + 'index.html', { waitUntil: 'load' });
  await tab.waitForFunction(() => window.ready === true, { timeout: 20000 });
  return { tab, trouble };
}

const metres = { MILLIMETER: 0.001, CENTIMETER: 0.01, METER: 1, INCH: 0.0254, FOOT: 0.3048 };

function multiply(a, b) {  // column-major 4x4
  const out = new Array(16).fill(0);
  for (let c = 0; c < 4; c++) for (let r = 0; r < 4; r++) for (let k = 0; k < 4; k++) out[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
  return out;
}

// What `ebom json` says each written instance is, in pre-order, with its world matrix.
function expected(model, { up = 'z', keepSuppressed = false } = {}) {
  const scale = metres[model.unit];
  const root = up === 'z' ? [1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1] : [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
  const out = [];
  const stack = [[model.root, root]];
  while (stack.length > 0) {
    const [index, parentWorld] = stack.pop();
    const node = model.nodes[index];
    if (node.suppressed && !keepSuppressed) continue;
    const unplaced = [...node.transform.matrix, ...node.transform.translation].every((v) => v === 0);
    const m = unplaced ? [1, 0, 0, 0, 1, 0, 0, 0, 1] : node.transform.matrix;
    const t = node.transform.translation.map((v) => v * scale);
    const world = multiply(parentWorld, [m[0], m[3], m[6], 0, m[1], m[4], m[7], 0, m[2], m[5], m[8], 0, t[0], t[1], t[2], 1]);
    out.push({ node, world, unplaced });
    for (let c = node.children.length - 1; c >= 0; c--) stack.push([node.children[c], world]);
  }
  return out;
}

function typed(param) {
  if (param.valueType === 2 && /^-?(0|[1-9][0-9]{0,14})$/.test(param.value)) return Number(param.value);
  if (param.valueType === 3 && /^-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?$/.test(param.value)) return Number(param.value);
  if (param.valueType === 4 && /^(yes|true)$/i.test(param.value)) return true;
  if (param.valueType === 4 && /^(no|false)$/i.test(param.value)) return false;
  return param.value;
}

async function compare(browser, xml, name, options = {}) {
  const extension = options.extension || '.glb';
  const out = path.join(settings.out, 'files', name + extension);
  fs.mkdirSync(path.dirname(out), { recursive: true });
  const extra = [...(options.up ? ['--up', options.up] : []), ...(options.keepSuppressed ? ['--keep-suppressed'] : []),
    ...(options.flatten !== undefined ? ['--flatten-below', String(options.flatten)] : []),
    ...(options.keepMissing ? ['--keep-missing'] : [])];
  convert(xml, out, extra);
  const model = modelJson(xml, options.keepMissing ? ['--keep-missing'] : []);
  const want = expected(model, options);
  const { tab, trouble } = await openViewer(browser, { ['scene' + extension]: out });
  const got = await tab.evaluate((url) => window.facts(url), 'scene' + extension);
  await tab.close();
  assert.deepEqual(trouble, []);
  assert.ok(want.length > 1, name + ': ebom json shows instances to compare');
  assert.equal(got.objects.length, want.length, 'objects with extras');
  for (let i = 0; i < want.length; i++) {
    const { node, world, unplaced } = want[i];
    const { userData, world: seen } = got.objects[i];
    const where = `${name} object ${i} (${JSON.stringify(node.name)})`;
    assert.equal(userData.name, node.name, where);
    assert.equal(userData.identifier, node.identifier, where);
    assert.equal(userData.placement === 'none', unplaced, where + ': no placement');
    for (const key of ['pid', 'pname', 'guid']) assert.equal(userData[key] || '', node[key], where + ': ' + key);
    assert.equal(userData.missing || null, node.missing, where + ': missing');
    assert.equal(userData.configuration || '', node.configName, where);
    assert.equal(userData.layer === undefined ? null : userData.layer, node.layer, where);
    assert.equal(userData.visible !== false, node.visible, where);
    assert.equal(userData.documentIndex === undefined ? null : userData.documentIndex, node.document, where);
    assert.equal(userData.colour ? userData.colour.rgb : null, node.color ? node.color.rgb : null, where);
    const sets = (userData.propertySets || []).map((s) => ({ name: s.name, params: s.params.map((p) => [p.name, p.value]) }));
    assert.deepEqual(sets, node.propertySets.map((s) => ({ name: s.name, params: s.params.map((p) => [p.name, typed(p)]) })), where);
    for (let k = 0; k < 16; k++) {
      assert.ok(Math.abs(seen[k] - world[k]) <= 1e-6 * Math.max(1, Math.abs(world[k])),
        `${where} world matrix [${k}]: ${seen[k]} against ${world[k]}`);
    }
    // Flattened: nothing deeper than the flattening depth has a child with extras.
    if (options.flatten !== undefined && node.depth > options.flatten + 1)
      assert.ok(got.objects[i].parentDepth === options.flatten, where + ' is a child of its ancestor at depth ' + options.flatten);
  }
  assert.equal(got.sceneExtras.documents.length, model.documents.length);
}

async function renderPicture(browser) {
  const xml = path.join(settings.examples, 'bracket_mesh', 'bracket_mesh.xml');
  const out = convert(xml, path.join(settings.out, 'files', 'bracket_mesh.glb'));
  const { tab, trouble } = await openViewer(browser, { 'scene.glb': out });
  await tab.setViewport({ width: 640, height: 360 });
  await tab.evaluate(async () => {
    const THREE = window.THREE;
    const gltf = await window.load('scene.glb');
    const scene = new THREE.Scene();
    scene.background = new THREE.Color(0xf4f5f7);
    scene.add(gltf.scene);
    // Drawn with the scene's own materials (the instances' colours).
    const colours = [];
    gltf.scene.traverse((object) => { if (object.isMesh) colours.push('#' + object.material.color.getHexString(THREE.SRGBColorSpace)); });
    window.drawnColours = colours;
    scene.add(new THREE.HemisphereLight(0xffffff, 0x8090a0, 1.6));
    const sun = new THREE.DirectionalLight(0xffffff, 2.2);
    sun.position.set(0.2, 0.35, 0.25);
    scene.add(sun);
    const camera = new THREE.PerspectiveCamera(32, 640 / 360, 0.001, 10);
    camera.position.set(0.135, 0.105, 0.16);
    camera.lookAt(0.06, -0.004, -0.02);
    const canvas = document.createElement('canvas');
    canvas.width = 640; canvas.height = 360;
    document.body.appendChild(canvas);
    const renderer = new THREE.WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
    renderer.render(scene, camera);
  });
  await screenshot(tab, 'bracket_mesh');
  const colours = await tab.evaluate(() => window.drawnColours);
  await tab.close();
  assert.deepEqual(trouble, []);
  // Plate, the two bolts and the nut in the colours the file gives them.
  assert.deepEqual(colours.sort(), ['#2b2b2b', '#2b2b2b', '#8c9399', '#c9a227']);
}

run({
  'machine: nodes, names, world matrices and extras as ebom json says': (browser) =>
    compare(browser, path.join(settings.examples, 'machine', 'machine.xml'), 'machine'),
  'machine with suppressed instances kept, Y up, as .gltf': (browser) =>
    compare(browser, path.join(settings.examples, 'machine', 'machine.xml'), 'machine_y', { up: 'y', keepSuppressed: true, extension: '.gltf' }),
  'machine flattened below depth 1': (browser) =>
    compare(browser, path.join(settings.examples, 'machine', 'machine.xml'), 'machine_flat', { flatten: 1 }),
  'bracket with STL meshes': (browser) =>
    compare(browser, path.join(settings.examples, 'bracket_mesh', 'bracket_mesh.xml'), 'bracket_mesh'),
  'hostile names': (browser) =>
    compare(browser, write('viewer_hostile.xml', structureXml(hostileNames.length, (i) => hostileNames[i])), 'hostile'),
  "the page's hostile names": (browser) =>
    compare(browser, path.join(settings.data, 'html', 'hostile_names.xml'), 'page_hostile', { keepMissing: true }),
  '2,000 rotated and mirrored children': (browser) =>
    compare(browser, write('viewer_2000.xml', structureXml(2000)), 'children_2000'),
  'picture of the bracket for the README': renderPicture,
});
