// A file whose names carry markup and script: the page shows them as those characters
// and runs nothing; no dialog opens, no element is made from them, no request leaves.
'use strict';
const path = require('node:path');
const { assert, settings, makePage, bomCsv, copiedCsv, openPage, screenshot, rowTexts, panelFacts, run } = require('./support');

run({
  'names with script and markup show as text': async (browser) => {
    const xml = path.join(settings.data, 'html', 'hostile_names.xml');
    const { page, trouble } = await openPage(browser, makePage(xml, 'hostile', ['--keep-missing']));
    const root = '</script><script>window.pwned=1;alert(1)</script>';
    assert.equal(await page.$eval('#title', (h) => h.textContent), root);
    assert.equal(await page.title(), 'hostile_names.xml \u2013 E-BOM');
    assert.deepEqual(await rowTexts(page), [root, '<img src=x onerror=alert(2)>',
      'line\\u2028separator\\u2029and &amp; "quotes" \'single\'', '-2+3', 'Formula.1']);
    const rows = await page.$$('.row:not([hidden])');
    await rows[1].click();
    const facts = await panelFacts(page);
    assert.equal(facts.Identifier, '=HYPERLINK("http://example.invalid")');
    assert.equal(facts.Configuration, '<svg onload=alert(3)>');
    await rows[3].click();
    assert.equal((await panelFacts(page)).Identifier, '\\u0009tab', 'control characters are shown escaped');
    await rows[1].click();
    assert.equal(facts.Name, '<a href="javascript:alert(6)">Part</a>');
    const texts = await page.$$eval('#panel td, #panel caption', (list) => list.map((c) => c.textContent));
    assert.ok(texts.includes('<!--') && texts.includes('--><script>alert(5)</script>'), texts.join(' | '));
    assert.ok(texts.some((c) => c.startsWith('<iframe src=javascript:alert(4)>')));
    await page.type('#search', '<img');
    await page.waitForFunction(() => document.getElementById('hits').textContent === '1 of 1');
    assert.equal(await page.$eval('.row[aria-selected="true"] mark', (m) => m.textContent), '<img');
    await screenshot(page, 'hostile');

    await page.click('#tab-bom');
    const cells = await page.$$eval('#bom-table td', (list) => list.map((c) => c.textContent));
    assert.ok(cells.includes('<a href="javascript:alert(6)">Part</a>') && cells.includes('=1+2'), cells.join(' | '));
    const copied = await copiedCsv(page);
    assert.equal(copied, bomCsv(xml, 'flat', ['--keep-missing']));
    const csv = copied.split('\r\n');
    // Text cells a spreadsheet would run start with a quote; numbers stay numbers.
    assert.equal(csv[2], "2,'=1+2,'-2+3,'@cmd.prt,1,EA,missing");
    assert.equal(csv[1], '1,"<a href=""javascript:alert(6)"">Part</a>",Part,part<x>.prt,3,EA,missing');

    const made = await page.evaluate(() => ({
      pwned: typeof window.pwned,
      elements: document.querySelectorAll('img, svg, iframe, a, object, embed').length,
      scripts: document.scripts.length,
    }));
    assert.deepEqual(made, { pwned: 'undefined', elements: 0, scripts: 2 });
    assert.deepEqual(trouble, []);
  },
});
