// The page of every bundled example opens from disk, draws its tree, asks for nothing
// over the network, raises no dialog and no error, in the light and the dark scheme;
// screenshots of each land in the build folder.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { assert, settings, makePage, openPage, screenshot, rowTexts, run } = require('./support');

const cases = {};
for (const name of fs.readdirSync(settings.examples).sort()) {
  const xml = path.join(settings.examples, name, name + '.xml');
  if (!fs.existsSync(xml)) continue;
  cases[name] = async (browser) => {
    const file = makePage(xml, name);
    const { page, trouble } = await openPage(browser, file);
    const rows = await rowTexts(page);
    assert.ok(rows.length > 1, 'the root and its children are drawn: ' + rows);
    assert.equal(await page.title(), name + '.xml \u2013 E-BOM');
    const facts = await page.$eval('#facts', (element) => element.textContent);
    assert.match(facts, /Instances\d+/);
    assert.match(await page.$eval('#file', (element) => element.textContent), /made 2026-01-01 00:00 UTC$/);
    await screenshot(page, name);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    assert.equal(background, 'rgb(22, 25, 29)', 'the dark scheme applies');
    await screenshot(page, name + '-dark');
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await page.click('#theme');  // auto -> light -> dark
    await page.click('#theme');
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(22, 25, 29)',
      'the button chooses the dark scheme on a light system');
    assert.deepEqual(trouble, []);
    await page.close();
  };
}
assert.ok(Object.keys(cases).length >= 3, 'the examples are found in ' + settings.examples);
run(cases);
