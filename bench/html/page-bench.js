// Opens one page of `ebom html` in headless Chromium and measures what a user waits
// for: the time until the tree is drawn and the search box works, a first search, and
// the browser's memory (the proportional set size of all its processes, so shared
// pages count once, sampled while the page loads; and the page's JavaScript heap).
// node page-bench.js PAGE.html  -> one JSON line on stdout
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const puppeteer = require(path.join(__dirname, '../../tests/browser/node_modules/puppeteer-core'));

function descendants(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (error) { /* the process ended meanwhile */ }
  }
  const all = [];
  for (const stack = [root]; stack.length > 0;) {
    const pid = stack.pop();
    all.push(pid);
    stack.push(...(children.get(pid) || []));
  }
  return all;
}

function pssBytes(root) {
  let total = 0;
  for (const pid of descendants(root)) {
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync('/proc/' + pid + '/smaps_rollup', 'utf8'));
      if (match) total += Number(match[1]) * 1024;
    } catch (error) { /* gone */ }
  }
  return total;
}

async function main() {
  const file = path.resolve(process.argv[2]);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Run as root in containers, where Chromium refuses its sandbox; the page is our own.
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check'],
  });
  const pid = browser.process().pid;
  let peak = pssBytes(pid);
  const sampler = setInterval(() => { peak = Math.max(peak, pssBytes(pid)); }, 100);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    const started = Date.now();
    await page.goto(pathToFileURL(file).href, { waitUntil: 'domcontentloaded', timeout: 120000 });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 120000 });
    const readySeconds = (Date.now() - started) / 1000;
    const readyInPage = await page.evaluate(() => performance.getEntriesByName('ebom-ready')[0].startTime / 1000);
    const rows = await page.$$eval('.row:not([hidden])', (list) => list.length);
    const searchStarted = Date.now();
    await page.type('#search', process.env.QUERY || 'housing');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => / of |no hits/.test(document.getElementById('hits').textContent), { timeout: 120000 });
    const searchSeconds = (Date.now() - searchStarted) / 1000;
    const hits = await page.$eval('#hits', (element) => element.textContent);
    peak = Math.max(peak, pssBytes(pid));
    const metrics = await page.metrics();
    console.log(JSON.stringify({
      page: file, pageBytes: fs.statSync(file).size, readySeconds, readyInPage, rowsDrawn: rows,
      searchSeconds, hits, peakBrowserBytes: peak, jsHeapBytes: metrics.JSHeapUsedSize,
    }));
  } finally {
    clearInterval(sampler);
    await browser.close();
  }
}
main().catch((error) => { console.error(error); process.exitCode = 1; });
