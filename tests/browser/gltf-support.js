// Shared by the glTF judges: E-BOM files made for them, and `ebom convert` and
// `ebom json` run as a user runs them.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { settings } = require('./support');

function escapeXml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;')
    .replace(/\t/g, '&#9;').replace(/\n/g, '&#10;').replace(/\r/g, '&#13;');
}

function position(m) {
  const names = ['V1', 'V2', 'V3', 'V4', 'V5', 'V6', 'V7', 'V8', 'V9', 'T1', 'T2', 'T3'];
  return '<Position>\n' + m.map((value, i) => `<${names[i]}>${value.toFixed(15)}</${names[i]}>`).join('\n') + '</Position>\n';
}

// An E-BOM file of `children` instances under one root (rotated, mirrored, hidden and
// suppressed ones among them), each with a property set, named by `nameOf(i)`.
function structureXml(children, nameOf = (i) => 'Part.' + (i + 1)) {
  const lines = ['<?xml version="1.0" encoding="UTF-8"?>',
    '<E-BOM xmlns="http://schemas.torvebom.example/Lumen/Schema/E-Bom" Version="0.2">',
    '<Document Name="Big" Identifier="big.asm" FilePath="big.asm" SourceUuid="big.asm" Type="Assembly">',
    '<Exposition Version="0.2">', '<Structure>', '<Root Name="Big" Identifier="Big" Unit="MILLIMETER">'];
  for (let i = 0; i < children; i++) {
    const a = (i % 12) * Math.PI / 6;
    const mirror = i % 7 === 3 ? -1 : 1;
    const m = [Math.cos(a), -Math.sin(a), 0, Math.sin(a), Math.cos(a), 0, 0, 0, mirror, (i % 100) * 25.5, Math.floor(i / 100) * 40, i % 3];
    const flags = (i % 11 === 5 ? ' Visibility="false"' : '') + (i % 13 === 7 ? ' Suppressed="true"' : '');
    const name = escapeXml(nameOf(i));
    lines.push(`<Child Name="${name}" Identifier="${name}" Color="#${(0x102030 + i * 977 % 0xEFEFEF).toString(16).toUpperCase().padStart(6, '0')}" Layer="${i % 9}"${flags}>`);
    lines.push(position(m) + '<RefLink Id="Part"/>');
    lines.push('<UserDefinedAttributes><UserDefinedAttribute Name="Data">' +
      `<Param Name="Index" Value="${i}" ValueType="2"/><Param Name="Mass_kg" Value="${(i * 0.125).toFixed(3)}" ValueType="3"/>` +
      `<Param Name="Bought" Value="${i % 2 ? 'YES' : 'NO'}" ValueType="4"/><Param Name="Note" Value="${name}" ValueType="1"/>` +
      '</UserDefinedAttribute></UserDefinedAttributes>');
    lines.push('</Child>');
  }
  lines.push('</Root>', '</Structure>', '</Exposition>', '</Document>',
    '<Document Name="Part" Type="prt" Identifier="Part" FilePath="part.prt" SourceUuid="part.prt" DocumentType="Part"/>',
    '</E-BOM>', '');
  return lines.join('\n');
}

// Names a hostile file gives: quotes, backslashes, control characters the XML allows,
// line and paragraph separators, markup, surrogate pairs and right-to-left marks.
const hostileNames = ['Say "hi"', 'back\\slash\\', 'tab\there', 'line\nfeed\r\n', 'sep\u2028ara\u2029tor',
  '</script><b>', 'emoji \u{1F527}\u{1F529}', '\u202Eevil\u202C', 'Motor.1', '', '{"json":1}', '\u0085next'];

function write(name, text) {
  const folder = path.join(settings.out, 'files');
  fs.mkdirSync(folder, { recursive: true });
  // The part file the generated structures name, so that no instance is dropped as missing.
  fs.writeFileSync(path.join(folder, 'part.prt'), 'part\n');
  const file = path.join(folder, name);
  fs.writeFileSync(file, text);
  return file;
}

function convert(xml, out, extra = []) {
  execFileSync(settings.ebom, ['convert', '-q', xml, out, ...extra], { stdio: ['ignore', 'inherit', 'inherit'] });
  return out;
}

function modelJson(xml, extra = []) {
  return JSON.parse(execFileSync(settings.ebom, ['json', '-q', ...extra, xml], { encoding: 'utf8', maxBuffer: 1 << 30 }));
}

// The examples that come with the project, every E-BOM file of them.
function exampleFiles() {
  const files = [];
  for (const folder of fs.readdirSync(settings.examples)) {
    const dir = path.join(settings.examples, folder);
    if (!fs.statSync(dir).isDirectory()) continue;
    for (const name of fs.readdirSync(dir)) if (name.endsWith('.xml')) files.push(path.join(dir, name));
  }
  return files.sort();
}

module.exports = { structureXml, hostileNames, write, convert, modelJson, exampleFiles };
