// What a user does on the page of the machine example: open a sub-assembly, search,
// read the side panel, move with the keyboard; the marks say what `ebom check` says.
// A generated file of 20,000 instances and a chain 3,000 deep checks that only the
// rows on screen are in the DOM and that nothing recurses.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { assert, settings, makePage, bomCsv, copiedCsv, openPage, screenshot, rowTexts, panelFacts, run } = require('./support');

const machine = path.join(settings.examples, 'machine', 'machine.xml');

async function rowHandle(page, name) {
  const rows = await page.$$('.row:not([hidden])');
  for (const row of rows) {
    if ((await row.$eval('.name', (element) => element.textContent)) === name) return row;
  }
  throw new Error('no row ' + name + ' on screen');
}
const selectedName = (page) => page.$eval('.row[aria-selected="true"] .name', (element) => element.textContent);
// Types into an emptied search box and waits for the hit count.
async function searchFor(page, text, hits) {
  await page.$eval('#search', (input) => { input.value = ''; input.dispatchEvent(new Event('input')); });
  await page.waitForFunction(() => document.getElementById('hits').textContent === '');
  await page.type('#search', text);
  await page.waitForFunction((want) => document.getElementById('hits').textContent === want, {}, hits);
}
const key = async (page, name) => { await page.keyboard.press(name); await new Promise((r) => setTimeout(r, 20)); };

// The reason `ebom check` gives for an instance it keeps as missing.
function checkReason(xml, instancePath) {
  let out = '';
  try {
    out = execFileSync(settings.ebom, ['check', '-q', xml], { encoding: 'utf8' });
  } catch (error) {
    out = error.stdout;  // exit 1: something is missing
  }
  const prefix = '  kept as missing: ' + instancePath + ': ';
  const line = out.split('\n').find((l) => l.startsWith(prefix));
  assert.ok(line, 'ebom check reports ' + instancePath + ':\n' + out);
  return line.slice(prefix.length);
}

// Root with `wide` parts and a chain `deep` levels under its first child.
function generated(wide, deep) {
  const position = '<Position><V1>1</V1><V2>0</V2><V3>0</V3><V4>0</V4><V5>1</V5><V6>0</V6><V7>0</V7><V8>0</V8>' +
    '<V9>1</V9><T1>1</T1><T2>2</T2><T3>3</T3></Position>';
  const parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<E-BOM Version="0.2">\n',
    '<Document Name="Big" Identifier="big.asm" FilePath="big.asm" SourceUuid="big.asm" Type="Assembly">\n',
    '<Exposition Version="0.2"><Structure><Root Name="Big" Identifier="Big" Unit="MILLIMETER">\n'];
  for (let d = 0; d < deep; d++) parts.push('<Child Name="Deep.' + d + '" Identifier="Deep.' + d + '">' + position + '<RefLink Id="P"/>\n');
  for (let d = 0; d < deep; d++) parts.push('</Child>');
  for (let i = 0; i < wide; i++) parts.push('<Child Name="Part.' + i + '" Identifier="Part.' + i + '">' + position + '<RefLink Id="P"/></Child>\n');
  parts.push('</Root><Reference Name="P" Identifier="P"><Rep Name="DETAILED" Identifier="P"><Shape Id="p.prt" Type="prt"/></Rep></Reference>',
    '</Structure></Exposition></Document>\n',
    '<Document Name="P" Type="prt" Identifier="P" FilePath="p.prt" SourceUuid="p.prt" DocumentType="Part"/>\n</E-BOM>\n');
  const folder = path.join(settings.out, 'generated');
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'p.prt'), '');
  const xml = path.join(folder, 'big.xml');
  fs.writeFileSync(xml, parts.join(''));
  return xml;
}

run({
  'search opens the tree to the first hit and marks it': async (browser) => {
    const { page, trouble } = await openPage(browser, makePage(machine, 'machine'));
    assert.deepEqual(await rowTexts(page), ['Drive Unit', 'Motor.1', 'Gearbox.1', 'Guard.1', 'Sensor.1', 'Encoder.1', 'CableGland.1']);
    await searchFor(page, 'bearing', '1 of 2');
    assert.equal(await selectedName(page), 'Bearing.1');
    assert.equal(await page.$eval('.row[aria-selected="true"] mark', (element) => element.textContent), 'Bearing');
    assert.equal(await page.$$eval('.row.hit', (rows) => rows.length), 2);
    const gearbox = await rowHandle(page, 'Gearbox.1');
    assert.equal(await gearbox.evaluate((row) => row.getAttribute('aria-expanded')), 'true');
    assert.equal((await panelFacts(page)).Path, 'Drive Unit/Gearbox.1/Bearing.1');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('hits').textContent === '2 of 2');
    assert.equal(await selectedName(page), 'Bearing.2');

    await searchFor(page, 'driveunit', '1 of 1');  // the root's identifier, not its name
    assert.equal(await selectedName(page), 'Drive Unit');
    assert.equal(await page.$eval('.row[aria-selected="true"] .ident mark', (m) => m.textContent), 'DriveUnit');

    await searchFor(page, 'gearbox.1/cover', '1 of 1');
    assert.equal(await selectedName(page), 'Cover.1');
    await searchFor(page, 'no such thing', 'no hits');
    assert.deepEqual(trouble, []);
  },

  'a sub-assembly opens and closes with the mouse and the keyboard': async (browser) => {
    const { page, trouble } = await openPage(browser, makePage(machine, 'machine'));
    await (await rowHandle(page, 'Gearbox.1')).$eval('.twisty', (twisty) =>
      twisty.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    await page.waitForFunction(() => document.querySelectorAll('.row:not([hidden])').length === 13);
    const rows = await rowTexts(page);
    assert.deepEqual(rows.slice(2, 9), ['Gearbox.1', 'Housing.1', 'InputShaft.1', 'Bearing.1', 'Bearing.2', 'Cover.1', 'SightGlass.1']);

    await page.focus('#tree');
    await key(page, 'Home');
    assert.equal(await selectedName(page), 'Drive Unit');
    await key(page, 'ArrowDown');
    await key(page, 'ArrowDown');
    await key(page, 'ArrowDown');
    assert.equal(await selectedName(page), 'Housing.1');
    await key(page, 'ArrowLeft');  // to the parent
    assert.equal(await selectedName(page), 'Gearbox.1');
    await key(page, 'ArrowLeft');  // closes it
    assert.equal((await rowTexts(page)).length, 7);
    await key(page, 'Enter');      // opens it again
    assert.equal((await rowTexts(page)).length, 13);
    await key(page, 'ArrowRight'); // into its first child
    assert.equal(await selectedName(page), 'Housing.1');
    await key(page, 'End');
    assert.equal(await selectedName(page), 'CableGland.1');
    await page.focus('#tree');
    await key(page, '/');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
    assert.deepEqual(trouble, []);
  },

  'the side panel shows the selected instance': async (browser) => {
    const { page, trouble } = await openPage(browser, makePage(machine, 'machine'));
    await (await rowHandle(page, 'Motor.1')).click();
    assert.equal(await page.$eval('#panel h2', (h) => h.textContent), 'Motor.1');
    const facts = await panelFacts(page);
    assert.equal(facts.Identifier, 'Motor.1');
    assert.equal(facts.Path, 'Drive Unit/Motor.1');
    assert.equal(facts.Position, '-210, 0, 112 MILLIMETER');
    assert.equal(facts.Layer, '2');
    assert.equal(facts.Colour, '#2F5D8A');
    assert.equal(facts.Hidden, 'no');
    assert.equal(facts.Name, 'Motor');
    assert.equal(facts.File, 'parts/motor_075kw.prt');
    assert.equal(facts.Missing, 'no');
    assert.equal(await page.$eval('#panel .swatch', (s) => getComputedStyle(s).backgroundColor), 'rgb(47, 93, 138)');
    const tables = await page.$$eval('#panel table', (list) => list.map((t) => t.innerText));
    assert.ok(tables.some((t) => t.includes('Installation') && t.includes('MountingPosition') && t.includes('IM B3')), tables.join('\n'));
    assert.ok(tables.some((t) => t.includes('Catalogue') && t.includes('MTR-0750-4P')), 'the document\'s sets too');

    await (await rowHandle(page, 'Sensor.1')).click();
    const sensor = await panelFacts(page);
    assert.equal(sensor.Suppressed, 'yes');
    assert.equal(sensor.Configuration, 'PNP-NO');

    await (await rowHandle(page, 'Gearbox.1')).click();
    await page.keyboard.press('ArrowRight');
    await (await rowHandle(page, 'Cover.1')).click();
    const cover = await panelFacts(page);
    assert.equal(cover.Colour, '#A8CFE8  transparency #80');
    assert.equal(cover.Path, 'Drive Unit/Gearbox.1/Cover.1');
    await screenshot(page, 'machine-selected');
    assert.deepEqual(trouble, []);
  },

  'missing components carry the reason of ebom check; hidden and suppressed ones are drawn so': async (browser) => {
    const { page, trouble } = await openPage(browser, makePage(machine, 'machine'));
    const encoder = await rowHandle(page, 'Encoder.1');
    const badge = await encoder.$eval('.mark', (mark) => ({ text: mark.textContent, title: mark.title }));
    assert.equal(badge.text, 'missing');
    assert.equal(badge.title, checkReason(machine, 'Drive Unit/Encoder.1'));
    await encoder.click();
    assert.equal(await page.$eval('#panel .reason', (p) => p.textContent), 'kept as missing: ' + badge.title);
    const gland = await rowHandle(page, 'CableGland.1');
    assert.equal(await gland.$eval('.mark', (mark) => mark.title), checkReason(machine, 'Drive Unit/CableGland.1'));
    const guard = await rowHandle(page, 'Guard.1');
    assert.equal(await guard.$eval('.name', (n) => getComputedStyle(n).opacity), '0.5');
    const sensor = await rowHandle(page, 'Sensor.1');
    assert.match(await sensor.$eval('.name', (n) => getComputedStyle(n).textDecorationLine), /line-through/);

    const dropped = await openPage(browser, makePage(machine, 'machine-dropped', ['--drop-missing']));
    const droppedBadge = await (await rowHandle(dropped.page, 'Encoder.1')).$eval('.mark', (mark) => mark.textContent);
    assert.equal(droppedBadge, 'dropped');
    assert.deepEqual(trouble.concat(dropped.trouble), []);
  },

  'the side panel shows PID, PName and GUID as the file gives them': async (browser) => {
    const xml = path.join(settings.data, 'reader', 'identity_attributes.xml');
    const { page, trouble } = await openPage(browser, makePage(xml, 'identity'));
    await (await rowHandle(page, 'A.1')).click();
    const a = await panelFacts(page);
    assert.deepEqual([a.PID, a.PName, a.GUID], ['7', 'Alpha', '6f1c-a1']);
    await (await rowHandle(page, 'B.1')).click();
    const b = await panelFacts(page);
    assert.deepEqual([b.PID, b.PName, b.GUID], ['none', 'none', 'none']);
    assert.deepEqual(trouble, []);
  },

  'the BOM tab shows the engine\'s views and rules, sorts and copies as CSV': async (browser) => {
    const { page, trouble } = await openPage(browser, makePage(machine, 'machine'));
    await page.click('#tab-bom');
    assert.equal(await page.$eval('#view-tree', (view) => view.hidden), true);
    const rules = await page.$$eval('#bom-rules li', (items) => items.map((item) => item.textContent));
    assert.ok(rules.includes('Suppressed instances: left out'), rules.join(' | '));
    assert.ok(rules.includes('Hidden instances: counted'), rules.join(' | '));
    const column = (index) => page.$$eval('#bom-table tbody tr', (rows, i) => rows.map((row) => row.cells[i].textContent), index);
    const headers = await page.$$eval('#bom-table th', (cells) => cells.map((cell) => cell.textContent));
    const quantity = headers.indexOf('Quantity');
    const documentColumn = headers.indexOf('Document');
    assert.ok(quantity > 0 && documentColumn >= 0, headers.join(','));
    assert.deepEqual(await column(documentColumn),
      ['Motor', 'Housing', 'Shaft', 'Bearing6205', 'Cover', 'SightGlass', 'Guard', 'Encoder', 'CableGland']);
    assert.equal(await copiedCsv(page), bomCsv(machine, 'flat'), 'the page copies what ebom bom writes');
    const header = async (i) => (await page.$$('#bom-table th'))[i];
    await (await header(quantity)).click();
    await (await header(quantity)).click();
    assert.equal(await (await header(quantity)).evaluate((th) => th.getAttribute('aria-sort')), 'descending');
    assert.deepEqual((await column(quantity)).slice(0, 2), ['2', '1']);
    assert.equal((await column(documentColumn))[0], 'Bearing6205');
    await (await header(documentColumn)).click();
    assert.deepEqual(await column(documentColumn),
      ['Bearing6205', 'CableGland', 'Cover', 'Encoder', 'Guard', 'Housing', 'Motor', 'Shaft', 'SightGlass']);

    const csv = (await copiedCsv(page)).split('\r\n');
    assert.equal(csv[0], headers.join(','));
    assert.match(csv[1], /^\d+,,Bearing6205,Bearing6205,parts\/bearing_6205\.prt,2,EA,$/);  // Bearing6205 has no part number
    assert.equal(await page.$eval('#copy-status', (s) => s.textContent), 'Copied 9 rows as CSV');

    // A row leads to its document's instances in the structure.
    const bearing = (await page.$$('#bom-table tbody tr'))[0];
    await bearing.click();
    assert.equal(await page.$eval('#view-tree', (view) => view.hidden), false);
    assert.equal(await page.$eval('#hits', (h) => h.textContent), '1 of 2 instances of Bearing6205');
    assert.equal(await selectedName(page), 'Bearing.1');
    await page.click('#next-hit');
    assert.equal(await selectedName(page), 'Bearing.2');
    await page.click('#tab-bom');

    await page.$$eval('#bom-views button', (buttons) => buttons[1].click());
    assert.ok((await column(documentColumn)).includes('Gearbox'), 'the consolidated view lists sub-assemblies');
    assert.equal(await copiedCsv(page), bomCsv(machine, 'consolidated'));
    await screenshot(page, 'machine-bom');
    assert.deepEqual(trouble, []);
  },

  'the BOM tab has every view, a filter, a column chooser, totals and findings': async (browser) => {
    const cart = path.join(settings.data, 'bom', 'cart.xml');
    const { page, trouble } = await openPage(browser, makePage(cart, 'cart', ['--keep-missing']));
    await page.click('#tab-bom');
    const views = await page.$$eval('#bom-views button', (buttons) => buttons.map((b) => b.dataset.view));
    assert.deepEqual(views, ['flat', 'consolidated', 'multi-level', 'indented']);
    const totals = () => page.$eval('#bom-totals', (p) => p.textContent);
    const headers = () => page.$$eval('#bom-table th', (cells) => cells.map((cell) => cell.textContent));
    const cells = (key) => page.$$eval('#bom-table tbody tr:not(.spacer)', (rows, i) => rows.map((row) => row.cells[i].textContent), key);
    assert.equal(await totals(), '6 rows; quantity 29 EA and 5 m');  // never one sum over two units
    assert.equal(await copiedCsv(page), bomCsv(cart, 'flat', ['--keep-missing']));
    assert.equal(await page.$eval('#bom-findings-title', (s) => s.textContent), 'Findings in the data (8)');
    const findings = await page.$$eval('#bom-finding-list li', (items) => items.map((item) => item.textContent));
    assert.ok(findings.includes('Cable is counted in 2 units of measure (m, EA): one row each, never added up'), findings.join(' | '));

    await page.type('#bom-filter', 'lb-1');
    await page.waitForFunction(() => document.getElementById('bom-totals').textContent.startsWith('2 of 6'));
    assert.equal(await totals(), '2 of 6 rows; quantity 3 EA');
    await page.$eval('#bom-filter', (input) => { input.value = 'no such text'; input.dispatchEvent(new Event('input')); });
    await page.waitForFunction(() => document.getElementById('bom-note').textContent === 'No row matches the filter.');
    await page.$eval('#bom-filter', (input) => { input.value = ''; input.dispatchEvent(new Event('input')); });
    await page.waitForFunction(() => document.getElementById('bom-totals').textContent.startsWith('6 rows'));

    await page.click('#bom-columns summary');
    await page.click('#bom-column-list input[data-key="Purchasing.Supplier"]');
    const supplier = (await headers()).indexOf('Purchasing.Supplier');
    assert.ok(supplier > 0, (await headers()).join(','));
    assert.equal((await cells(supplier))[0], '(2 values)');

    await page.$$eval('#bom-views button', (buttons) => buttons[2].click());
    const multi = await headers();
    assert.deepEqual(multi.slice(0, 4), ['Level', 'Item', 'Parent part number', 'Parent']);
    const document = multi.indexOf('Document');
    assert.deepEqual(await cells(document), ['Frame', 'Screw', 'Cable', 'Cable', 'Label', 'Spacer', 'Washer']);
    assert.equal(await page.$eval('#bom-table tbody tr:nth-child(2)', (row, i) => row.cells[i].className, document), 'level2');
    assert.equal(await totals(), '7 rows');
    await page.$$eval('#bom-views button', (buttons) => buttons[3].click());
    assert.equal(await totals(), '12 rows');
    await screenshot(page, 'cart-bom');

    // Read dropping its missing parts, the press has no rows: the table says why.
    const press = path.join(settings.data, 'bom', 'press.xml');
    const dropped = await openPage(browser, makePage(press, 'press-dropped', ['--drop-missing']));
    await dropped.page.click('#tab-bom');
    const note = await dropped.page.$eval('#bom-note', (p) => p.textContent);
    assert.match(note, /^No rows: the reading dropped \d+ instances of missing components \(--drop-missing\); without it they are kept, marked and counted\.$/);
    assert.deepEqual(trouble.concat(dropped.trouble), []);
  },

  'search finds file names, part numbers and property values; the findings list leads to its instance': async (browser) => {
    const { page, trouble } = await openPage(browser, makePage(machine, 'machine'));
    await searchFor(page, 'bearing_6205.prt', '1 of 2');
    assert.equal(await selectedName(page), 'Bearing.1');
    await searchFor(page, 'MTR-0750-4P', '1 of 1');  // the Motor document's part number
    assert.equal(await selectedName(page), 'Motor.1');
    await searchFor(page, 'IM B3', '1 of 1');        // a property value of the instance
    assert.equal(await selectedName(page), 'Motor.1');

    await page.click('#show-findings');
    assert.equal(await page.$eval('#panel h2', (h) => h.textContent), 'Findings');
    const items = await page.$$eval('#panel ol.findings li', (list) => list.map((li) => li.textContent));
    const total = await page.$eval('#show-findings', (b) => b.textContent);
    assert.equal(String(items.length), total);
    assert.ok(items.includes('R601 a reference: reference "Gearbox" ("Gearbox") has no representation'), items.join(' | '));
    const toInstance = await page.$$('#panel ol.findings li button');
    assert.ok(toInstance.length > 0);
    const where = await toInstance[0].evaluate((b) => b.textContent);
    await toInstance[0].click();
    assert.equal(await selectedName(page), where.split('/').pop());
    assert.deepEqual(trouble, []);
  },

  'the indented BOM of a big tree keeps only the rows in sight in the page': async (browser) => {
    const { page, trouble } = await openPage(browser, makePage(generated(20000, 10), 'big-bom'));
    await page.click('#tab-bom');
    await page.$$eval('#bom-views button', (buttons) => buttons.find((b) => b.dataset.view === 'indented').click());
    assert.equal(await page.$eval('#bom-totals', (p) => p.textContent), '20,011 rows');
    assert.ok((await page.$$eval('#bom-table tbody tr', (rows) => rows.length)) < 200, 'rows are drawn lazily');
    await page.$eval('#bom-wrap', (wrap) => { wrap.scrollTop = wrap.scrollHeight; });
    await page.waitForFunction(() => [...document.querySelectorAll('#bom-table tbody td')].some((td) => td.textContent === 'Big/Part.19999'));
    assert.ok((await page.$$eval('#bom-table tbody tr', (rows) => rows.length)) < 200);
    assert.deepEqual(trouble, []);
  },

  'a big and deep tree keeps only the rows on screen in the page': async (browser) => {
    const { page, trouble } = await openPage(browser, makePage(generated(20000, 3000), 'big'));
    assert.ok((await page.$$eval('.row', (rows) => rows.length)) < 80, 'rows are drawn lazily');
    await page.$eval('#tree', (tree) => { tree.scrollTop = tree.scrollHeight; });
    await page.waitForFunction(() => [...document.querySelectorAll('.row:not([hidden]) .name')].some((n) => n.textContent === 'Part.19999'));
    await searchFor(page, 'deep.2999', '1 of 1');
    assert.equal(await selectedName(page), 'Deep.2999');
    assert.equal((await panelFacts(page)).Level, '3000');
    assert.ok((await page.$$eval('.row', (rows) => rows.length)) < 80);
    await page.focus('#tree');
    await key(page, 'End');
    assert.equal(await selectedName(page), 'Part.19999');
    assert.deepEqual(trouble, []);
  },
});
