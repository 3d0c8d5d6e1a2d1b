// A file whose names carry markup and script: the page shows them as those characters
// and runs nothing; no dialog opens, no element is made from them, no request leaves.
'use strict';
const fs = require('node:fs');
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
  'the writers\' table of hostile names shows each name as text, the megabyte one too': async (browser) => {
    const names = ['</script><script>window.pwned=2</script>', '<!-- x', '<img src=x onerror=alert(7)>',
      'a\u2028b\u2029c', "=cmd|' /C calc'!A0", '@SUM(1)', '\t=1+1', 'txt.\u202eexe', 'DN50/PN16', 'M'.repeat(1 << 20)];
    const xmlText = (t) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;')
      .replace(/\t/g, '&#9;');
    const folder = path.join(settings.out, 'writers-table');
    fs.mkdirSync(folder, { recursive: true });
    let children = '';
    let documents = '';
    names.forEach((name, i) => {
      children += `<Child Name="${xmlText(name)}" Identifier="${xmlText(name)}"><RefLink Id="D${i}"/></Child>\n`;
      documents += `<Document Name="${xmlText(name)}" Identifier="D${i}" FilePath="p${i}.prt"/>\n`;
    });
    const xml = path.join(folder, 'names.xml');
    fs.writeFileSync(xml, '<E-BOM>\n<Document Name="Top" Identifier="top" FilePath="top.asm">\n<Structure>\n' +
      `<Root Name="Top" Identifier="Top" Unit="MILLIMETER">\n${children}</Root>\n</Structure>\n</Document>\n` +
      `${documents}</E-BOM>\n`);
    const { page, trouble } = await openPage(browser, makePage(xml, 'writers-table', ['--keep-missing']));
    const rows = await rowTexts(page);
    assert.equal(rows.length, names.length + 1);
    assert.ok(rows.includes('</script><script>window.pwned=2</script>') && rows.includes('DN50/PN16'), rows.join(' | '));
    await (await page.$$('.row:not([hidden])'))[9].click();
    assert.equal((await panelFacts(page)).Path, 'Top/DN50\\/PN16', 'the path escapes the name\'s slash as ebom does');
    const made = await page.evaluate(() => ({
      pwned: typeof window.pwned,
      elements: document.querySelectorAll('img, svg, iframe, a, object, embed').length,
      scripts: document.scripts.length,
    }));
    assert.deepEqual(made, { pwned: 'undefined', elements: 0, scripts: 2 });
    assert.deepEqual(trouble, []);
  },
});
