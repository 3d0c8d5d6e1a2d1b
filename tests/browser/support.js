// Shared by the page tests: Chromium started headless through puppeteer-core, pages
// opened from disk with every request, dialog, script error and console error
// recorded, and `ebom html` run as a user runs it.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const puppeteer = require('puppeteer-core');

const settings = {
  ebom: process.env.EBOM,
  out: process.env.BROWSER_OUT,
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  examples: process.env.EXAMPLES,
  data: process.env.TEST_DATA,
};

// Writes the page of `xml` into the output folder; answers its path.
function makePage(xml, name, extra = []) {
  fs.mkdirSync(path.join(settings.out, 'pages'), { recursive: true });
  const page = path.join(settings.out, 'pages', name + '.html');
  execFileSync(settings.ebom, ['html', '-q', xml, '-o', page, ...extra], {
    stdio: ['ignore', 'inherit', 'inherit'],
    env: { ...process.env, SOURCE_DATE_EPOCH: '1767225600' },
  });
  return page;
}

// What `ebom bom` prints for the view as CSV, without its first line of rules.
function bomCsv(xml, view, extra = []) {
  return execFileSync(settings.ebom, ['bom', '-q', '--view', view, '--format', 'csv', '--bare', ...extra, xml],
    { encoding: 'utf8' });
}

// Stubs the clipboard, presses "Copy as CSV" and answers what it copied.
async function copiedCsv(page) {
  await page.evaluate(() => {
    window.copied = undefined;
    navigator.clipboard.writeText = async (text) => { window.copied = text; };
  });
  await page.click('#copy-csv');
  await page.waitForFunction(() => window.copied !== undefined);
  return page.evaluate(() => window.copied);
}

async function launch() {
  return puppeteer.launch({
    executablePath: settings.chromium,
    headless: true,
    // The tests run as root in CI containers, where Chromium refuses to start with its
    // sandbox; the pages it opens are our own files.
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check'],
  });
}

// Opens a page file with everything that could go wrong recorded in `trouble`: a
// request for anything but the file itself (aborted), a dialog (dismissed), a script
// error, a console error (a CSP violation shows as one). Waits until the page is ready.
async function openPage(browser, file, viewport = { width: 1280, height: 760 }) {
  const page = await browser.newPage();
  const trouble = [];
  const own = pathToFileURL(file).href;
  await page.setViewport(viewport);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url() === own) return request.continue();
    trouble.push('request: ' + request.url());
    return request.abort();
  });
  page.on('dialog', async (dialog) => {
    trouble.push('dialog: ' + dialog.type() + ' ' + dialog.message());
    await dialog.dismiss();
  });
  page.on('pageerror', (error) => trouble.push('script error: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') trouble.push('console error: ' + message.text());
  });
  await page.goto(own, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="true"]', { timeout: 10000 });
  return { page, trouble };
}

async function screenshot(page, name) {
  const folder = path.join(settings.out, 'screenshots');
  fs.mkdirSync(folder, { recursive: true });
  const file = path.join(folder, name + '.png');
  await page.screenshot({ path: file });
  return file;
}

// The texts of the tree rows on screen, top to bottom.
async function rowTexts(page) {
  return page.$$eval('.row:not([hidden])', (rows) =>
    rows
      .map((row) => ({ y: new DOMMatrix(getComputedStyle(row).transform).m42, name: row.querySelector('.name').textContent }))
      .sort((a, b) => a.y - b.y)
      .map((row) => row.name));
}

// The panel's facts as {label: text}.
async function panelFacts(page) {
  return page.$$eval('#panel dl', (lists) => {
    const facts = {};
    for (const list of lists) {
      const cells = [...list.children];
      for (let i = 0; i + 1 < cells.length; i += 2) {
        if (!(cells[i].textContent in facts)) facts[cells[i].textContent] = cells[i + 1].textContent;
      }
    }
    return facts;
  });
}

// Runs the named cases one after another in one browser; a failed case fails the run
// (exit 1) after all have run.
async function run(cases) {
  for (const key of ['ebom', 'out']) {
    if (!settings[key]) throw new Error('set ' + (key === 'ebom' ? 'EBOM' : 'BROWSER_OUT'));
  }
  const browser = await launch();
  let failed = 0;
  try {
    for (const [name, body] of Object.entries(cases)) {
      try {
        await body(browser);
        console.log('ok   ' + name);
      } catch (error) {
        failed++;
        console.log('FAIL ' + name + '\n' + (error && error.stack ? error.stack : error));
      }
    }
  } finally {
    await browser.close();
  }
  process.exitCode = failed > 0 ? 1 : 0;
}

module.exports = { assert, settings, makePage, bomCsv, copiedCsv, launch, openPage, screenshot, rowTexts, panelFacts, run };
