// The E-BOM page: a virtualised tree of the structure, search, a side panel and the
// BOM tables, all from the JSON block that ebom html embedded. Every text from the
// file goes into the page through textContent; no markup is ever built from it. The
// tree is held in flat typed arrays in pre-order and walked with loops, never by
// recursion, so a million instances or a chain a million deep are just numbers.
(function () {
  'use strict';

  const ROW = 24;            // row height in pixels, as in the style sheet
  const MAX_HEIGHT = 8e6;    // browsers cap an element's height; past it rows are scaled
  const MAX_INDENT = 40;     // deeper levels are drawn at this indent, with their level shown
  const HIDDEN = 1;
  const SUPPRESSED = 2;

  const byId = (id) => document.getElementById(id);
  // Control characters, line separators and direction overrides would hide or reorder
  // text: they are shown as \uXXXX.
  const INVISIBLE = /[\u0000-\u001f\u007f-\u009f\u2028\u2029\u202a-\u202e\u2066-\u2069]/g;
  const visible = (text) => String(text).replace(INVISIBLE,
    (c) => '\\u' + c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0'));
  function make(tag, className, text) {
    const element = document.createElement(tag);
    if (className) element.className = className;
    if (text !== undefined && text !== null) element.textContent = visible(text);
    return element;
  }

  const dataBlock = byId('ebom-data');
  const data = JSON.parse(dataBlock.textContent);
  dataBlock.textContent = '';  // the parsed data is all the page keeps

  // ---- the tree in flat arrays --------------------------------------------------
  const nodes = data.nodes;
  const count = nodes.depth.length;
  const names = nodes.name;
  const idents = nodes.ident;
  const docs = nodes.doc;
  const flags = nodes.flags;
  const depth = new Int32Array(count);
  const parent = new Int32Array(count);
  const end = new Int32Array(count);        // one past the last node of the subtree
  const childCount = new Int32Array(count);
  const position = new Int32Array(count);   // place under the parent, for unnamed nodes
  const shared = new Uint8Array(count);     // an earlier sibling has the same name
  (function link() {
    const seen = new Set();  // parent and name of the siblings met so far
    const stack = [];
    for (let i = 0; i < count; i++) {
      let d = nodes.depth[i];
      if (d > stack.length) d = stack.length;  // a gap in the levels: hang it under the last one
      while (stack.length > d) end[stack.pop()] = i;
      depth[i] = d;
      parent[i] = d > 0 ? stack[d - 1] : -1;
      if (d > 0) position[i] = childCount[parent[i]]++;
      if (d > 0 && names[i] !== '') {
        const key = parent[i] + '\u0000' + names[i];
        if (seen.has(key)) shared[i] = 1;
        else seen.add(key);
      }
      stack.push(i);
    }
    while (stack.length) end[stack.pop()] = count;
  })();
  nodes.depth = null;

  function listToMap(list) {
    const map = new Map();
    for (const entry of list || []) map.set(entry[0], entry);
    return map;
  }
  const rotations = listToMap(data.rot);
  const colours = listToMap(data.color);
  const configs = listToMap(data.config);
  const identities = listToMap(data.identity || []);
  const nodeSets = listToMap(data.sets);
  const marks = new Map();  // node -> [[verdict, reason], ...]
  for (const [node, verdict, reason] of data.marks || []) {
    if (!marks.has(node)) marks.set(node, []);
    marks.get(node).push([verdict, reason]);
  }

  const identOf = (i) => (idents[i] === 0 ? names[i] : idents[i]);
  // A path component as ebom writes it: '\\', '/' and '[' of a name escaped with a
  // backslash, "[i]" for a node without a name or of a name an earlier sibling has.
  const escapeName = (name) => name.replace(/[\\/[]/g, (c) => '\\' + c);
  const componentText = (i, name) =>
    escapeName(name) + (names[i] === '' || shared[i] ? '[' + (depth[i] > 0 ? position[i] : 0) + ']' : '');
  const componentOf = (i) => componentText(i, names[i]);
  function pathOf(i) {
    const parts = [];
    for (let n = i; n >= 0; n = parent[n]) parts.push(componentOf(n));
    return parts.reverse().join('/');
  }
  const documentOf = (i) => (docs[i] >= 0 && docs[i] < data.documents.length ? data.documents[docs[i]] : null);
  // The check's verdicts of missing components; any other finding shows its severity.
  const MARK_CLASSES = { 'dropped': 'dropped', 'kept as missing': 'kept', 'not registered': 'unresolved' };
  const markClass = (verdict) => MARK_CLASSES[verdict] || 'finding';
  function markLabel(verdict) {
    if (verdict === 'kept as missing') return 'missing';
    return verdict;
  }

  // ---- header -------------------------------------------------------------------
  function fillHeader() {
    document.title = visible(data.title) + ' \u2013 E-BOM';
    byId('title').textContent = visible(count > 0 ? names[0] || data.title : data.title);
    byId('file').textContent = visible(data.file) + '  \u00B7  made ' + data.made;
    const facts = byId('facts');
    const c = data.counts;
    const items = [
      ['Unit', data.unit], ['Instances', c.instances.toLocaleString('en')],
      ['Documents', c.documents.toLocaleString('en')],
      [data.keptMissing ? 'Kept as missing' : 'Dropped', c.removed.toLocaleString('en')],
      ['Findings', c.findings.toLocaleString('en')]];
    for (const [label, value] of items) {
      const item = make('div');
      const shown = make('dd', '', value);
      if (label === 'Findings' && c.findings > 0) {
        // The count opens the list of every finding in the side panel.
        const open = make('button', 'link-button', value);
        open.type = 'button';
        open.id = 'show-findings';
        open.title = 'List every finding';
        open.addEventListener('click', () => { showTab('tree'); showFindings(); });
        shown.replaceChildren(open);
      }
      item.append(make('dt', '', label), shown);
      facts.append(item);
    }
  }
  // Every finding of the check: those about an instance lead to it; those about a
  // document or a reference say which.
  function showFindings() {
    panel.replaceChildren();
    const all = data.findings || [];
    panel.append(make('h2', '', 'Findings'));
    const total = data.counts.findings;
    if (total > all.length)
      panel.append(make('p', 'notice', 'The first ' + all.length.toLocaleString('en') + ' of ' + total.toLocaleString('en') + '; ebom check lists all of them.'));
    const list = make('ol', 'findings');
    for (const [code, node, path, documentName, text, aboutReference] of all) {
      const item = make('li');
      item.append(make('strong', '', code + ' '));
      const where = path || (aboutReference ? 'a reference' : documentName ? 'document ' + documentName : 'the file');
      if (node >= 0) {
        const go = make('button', 'link-button', where);
        go.type = 'button';
        go.title = 'Show the instance';
        go.addEventListener('click', () => select(node, true, true));
        item.append(go);
      } else {
        item.append(make('span', '', where));
      }
      item.append(make('span', 'dim', ': ' + text));
      list.append(item);
    }
    panel.append(list);
  }

  // ---- visible rows -------------------------------------------------------------
  const expanded = new Uint8Array(count);
  let rows = new Int32Array(Math.max(count, 1));
  let rowCount = 0;
  let selected = count > 0 ? 0 : -1;
  if (count > 0) expanded[0] = 1;

  function rebuildRows() {
    let k = 0;
    for (let i = 0; i < count; i = expanded[i] ? i + 1 : end[i]) rows[k++] = i;
    rowCount = k;
  }
  // Rows are in pre-order, so a node's row is found by bisection; -1 when not shown.
  function rowOf(node) {
    let low = 0;
    let high = rowCount - 1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (rows[middle] === node) return middle;
      if (rows[middle] < node) low = middle + 1; else high = middle - 1;
    }
    return -1;
  }
  function openTo(node) {
    for (let n = parent[node]; n >= 0; n = parent[n]) expanded[n] = 1;
  }

  // ---- drawing ------------------------------------------------------------------
  const viewport = byId('tree');
  const sizer = byId('tree-sizer');
  const pool = [];
  let query = '';         // lower-case search text
  let pathQuery = false;  // the query names a path: whole rows are marked, not texts
  let isHit = new Uint8Array(count);

  function geometry() {
    const viewHeight = viewport.clientHeight;
    const total = rowCount * ROW;
    const height = Math.min(total, MAX_HEIGHT);
    const scale = total > height && height > viewHeight ? (total - viewHeight) / (height - viewHeight) : 1;
    return { viewHeight, height, scale };
  }

  function makeRow() {
    const row = make('div', 'row');
    row.setAttribute('role', 'treeitem');
    const parts = {
      row, level: make('span', 'level'), twisty: make('span', 'twisty'), badges: make('span', 'badges'),
      name: make('span', 'name'), ident: make('span', 'ident'), doc: make('span', 'doc'), node: -1 };
    row.append(parts.twisty, parts.level, parts.badges, parts.name, parts.ident, parts.doc);
    row.addEventListener('mousedown', (event) => {
      if (parts.node < 0) return;
      event.preventDefault();
      viewport.focus({ preventScroll: true });
      if (event.target === parts.twisty) toggle(parts.node);
      select(parts.node, false);
    });
    row.addEventListener('dblclick', () => { if (parts.node >= 0) toggle(parts.node); });
    sizer.append(row);
    return parts;
  }

  // The text with every occurrence of the query in a <mark>, built from text nodes only.
  function setMarked(element, raw) {
    const text = visible(raw);
    element.replaceChildren();
    if (!query || pathQuery || !text) { element.textContent = text; return; }
    const lower = text.toLowerCase();
    if (lower.length !== text.length) { element.textContent = text; return; }
    let from = 0;
    for (let at = lower.indexOf(query); at >= 0; at = lower.indexOf(query, at + query.length)) {
      if (at > from) element.append(document.createTextNode(text.slice(from, at)));
      element.append(make('mark', '', text.slice(at, at + query.length)));
      from = at + query.length;
    }
    if (from < text.length) element.append(document.createTextNode(text.slice(from)));
  }

  function fillRow(parts, node) {
    parts.node = node;
    const row = parts.row;
    const d = depth[node];
    row.style.paddingLeft = (Math.min(d, MAX_INDENT) * 16 + 4) + 'px';
    parts.level.textContent = d > MAX_INDENT ? 'L' + d : '';
    const hasChildren = childCount[node] > 0;
    parts.twisty.textContent = hasChildren ? (expanded[node] ? '\u25BE' : '\u25B8') : '';
    if (hasChildren) row.setAttribute('aria-expanded', expanded[node] ? 'true' : 'false');
    else row.removeAttribute('aria-expanded');
    row.setAttribute('aria-level', String(d + 1));
    row.setAttribute('aria-selected', node === selected ? 'true' : 'false');
    row.dataset.node = String(node);
    const f = flags[node];
    row.classList.toggle('hidden-instance', (f & HIDDEN) !== 0);
    row.classList.toggle('suppressed', (f & SUPPRESSED) !== 0);
    row.classList.toggle('hit', isHit[node] === 1);
    parts.badges.replaceChildren();
    const found = marks.get(node);
    row.classList.toggle('dropped', !!found && found.some(([verdict]) => verdict === 'dropped'));
    row.title = '';
    if (found) {
      for (const [verdict, reason] of found) {
        const badge = make('span', 'mark ' + markClass(verdict), markLabel(verdict));
        badge.title = visible(reason);
        parts.badges.append(badge);
      }
      row.title = visible(found.map(([verdict, reason]) => verdict + ': ' + reason).join(' \u00B7 '));
    }
    setMarked(parts.name, names[node]);
    const ident = identOf(node);
    if (ident !== names[node]) setMarked(parts.ident, '[' + ident + ']'); else parts.ident.textContent = '';
    const doc = documentOf(node);
    parts.doc.textContent = doc ? visible('\u2192 ' + doc.name + (doc.missing ? ' (missing)' : '')) : '';
  }

  let drawPending = false;
  function draw() {
    drawPending = false;
    const { viewHeight, height, scale } = geometry();
    sizer.style.height = height + 'px';
    const top = viewport.scrollTop * scale;
    const first = Math.max(0, Math.min(rowCount - 1, Math.floor(top / ROW)));
    const shown = Math.max(0, Math.min(rowCount - first, Math.ceil(viewHeight / ROW) + 2));
    while (pool.length < shown) pool.push(makeRow());
    for (let k = 0; k < pool.length; k++) {
      const parts = pool[k];
      if (k >= shown) { parts.row.hidden = true; parts.node = -1; continue; }
      parts.row.hidden = false;
      fillRow(parts, rows[first + k]);
      const y = viewport.scrollTop + (first + k) * ROW - top;
      parts.row.style.transform = 'translateY(' + y + 'px)';
    }
  }
  function redraw() {
    if (!drawPending) { drawPending = true; requestAnimationFrame(draw); }
  }

  function scrollToRow(row, centre) {
    const { viewHeight, scale } = geometry();
    let top = viewport.scrollTop * scale;
    const y = row * ROW;
    if (centre) top = y - (viewHeight - ROW) / 2;
    else if (y < top) top = y;
    else if (y + ROW > top + viewHeight) top = y + ROW - viewHeight;
    viewport.scrollTop = Math.max(0, top / scale);
  }

  // ---- selection and opening ------------------------------------------------------
  function select(node, scroll, centre) {
    if (node < 0 || node >= count) return;
    selected = node;
    if (rowOf(node) < 0) { openTo(node); rebuildRows(); }
    if (scroll) scrollToRow(rowOf(node), centre);
    showPanel(node);
    draw();
  }
  function toggle(node) {
    if (childCount[node] === 0) return;
    expanded[node] = expanded[node] ? 0 : 1;
    if (!expanded[node] && selected > node && selected < end[node]) selected = node;
    rebuildRows();
    draw();
    if (selected === node) showPanel(node);
  }

  function onTreeKey(event) {
    if (selected < 0) return;
    const row = rowOf(selected);
    const page = Math.max(1, Math.floor(viewport.clientHeight / ROW) - 1);
    const moveTo = (r) => select(rows[Math.max(0, Math.min(rowCount - 1, r))], true, false);
    switch (event.key) {
      case 'ArrowDown': moveTo(row + 1); break;
      case 'ArrowUp': moveTo(row - 1); break;
      case 'PageDown': moveTo(row + page); break;
      case 'PageUp': moveTo(row - page); break;
      case 'Home': moveTo(0); break;
      case 'End': moveTo(rowCount - 1); break;
      case 'ArrowRight':
        if (childCount[selected] > 0 && !expanded[selected]) toggle(selected);
        else if (childCount[selected] > 0) moveTo(row + 1);
        break;
      case 'ArrowLeft':
        if (childCount[selected] > 0 && expanded[selected]) toggle(selected);
        else if (parent[selected] >= 0) select(parent[selected], true, false);
        break;
      case 'Enter': toggle(selected); break;
      default: return;
    }
    event.preventDefault();
  }

  // ---- search -------------------------------------------------------------------
  let lowerNames = null;
  let lowerIdents = null;
  let hits = new Int32Array(0);
  let hitAt = -1;
  const searchBox = byId('search');
  const hitsLabel = byId('hits');

  // Beside names and identifiers a search finds the instances of a document by its
  // name, file name and property values (part numbers among them), and an instance by
  // its own property values; each text lower-cased once, kept per document or set list.
  let lowerDocuments = null;
  let lowerSetLists = null;
  const NO_TEXT = '';
  function setsText(sets) {
    const parts = [];
    for (const set of sets || []) for (const param of set.params) parts.push(String(param[1]));
    return parts.join('\n').toLowerCase();
  }
  function lowerTexts() {
    if (lowerNames) return;
    lowerNames = new Array(count);
    lowerIdents = new Array(count);
    for (let i = 0; i < count; i++) {
      lowerNames[i] = names[i].toLowerCase();
      lowerIdents[i] = idents[i] === 0 ? null : idents[i].toLowerCase();
    }
    lowerDocuments = (data.documents || []).map((doc) =>
      [doc.name, doc.file, (doc.file || '').split(/[\\/]/).pop()].join('\n').toLowerCase() + '\n' + setsText(doc.sets));
    lowerSetLists = (data.setLists || []).map((sets) => setsText(sets));
  }
  function nodeMatches(i, q) {
    if (lowerNames[i].includes(q) || (lowerIdents[i] !== null && lowerIdents[i].includes(q))) return true;
    const doc = docs[i];
    if (doc >= 0 && doc < lowerDocuments.length && lowerDocuments[doc].includes(q)) return true;
    const own = nodeSets.get(i);
    return own !== undefined && (lowerSetLists[own[1]] || NO_TEXT).includes(q);
  }
  // Paths are made one level at a time on a stack, never kept for every node.
  function pathHits(q, found) {
    const stack = [];
    for (let i = 0; i < count; i++) {
      const component = componentText(i, lowerNames[i]);
      stack.length = depth[i];
      const path = depth[i] > 0 ? stack[depth[i] - 1] + '/' + component : component;
      stack.push(path);
      if (path.includes(q)) found.push(i);
    }
  }
  let hitsOfDocument = -1;  // the hits are the instances of this document (from the BOM tab)
  function setHits(found) {
    hits = Int32Array.from(found);
    isHit = new Uint8Array(count);
    for (const i of hits) isHit[i] = 1;
    hitAt = -1;
    if (hits.length > 0) goToHit(0);
    else { showHitCount(); draw(); }
  }
  function search(text) {
    const q = text.trim().toLowerCase();
    query = q;
    pathQuery = q.includes('/');
    hitsOfDocument = -1;
    const found = [];
    if (q) {
      lowerTexts();
      if (pathQuery) pathHits(q, found);
      else {
        for (let i = 0; i < count; i++) if (nodeMatches(i, q)) found.push(i);
      }
    }
    setHits(found);
  }
  function showInstancesOf(doc) {
    showTab('tree');
    searchBox.value = '';
    query = '';
    pathQuery = false;
    hitsOfDocument = doc;
    const found = [];
    for (let i = 0; i < count; i++) if (docs[i] === doc) found.push(i);
    setHits(found);
  }
  function showHitCount() {
    const of = hitsOfDocument >= 0 ? ' instances of ' + visible(data.documents[hitsOfDocument].name) : '';
    if (!query && hitsOfDocument < 0) hitsLabel.textContent = '';
    else if (hits.length === 0) hitsLabel.textContent = 'no hits' + of;
    else hitsLabel.textContent = (hitAt + 1).toLocaleString('en') + ' of ' + hits.length.toLocaleString('en') + of;
  }
  function goToHit(k) {
    if (hits.length === 0) return;
    hitAt = (k + hits.length) % hits.length;
    showHitCount();
    select(hits[hitAt], true, true);
  }
  let searchTimer = 0;
  searchBox.addEventListener('input', () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(() => search(searchBox.value), count > 200000 ? 250 : 60);
  });
  searchBox.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      clearTimeout(searchTimer);
      if (searchBox.value.trim().toLowerCase() !== query) search(searchBox.value);
      else goToHit(hitAt + (event.shiftKey ? -1 : 1));
      event.preventDefault();
    } else if (event.key === 'Escape') {
      searchBox.value = '';
      search('');
      viewport.focus();
    } else if (event.key === 'ArrowDown') {
      viewport.focus();
      event.preventDefault();
    }
  });
  byId('next-hit').addEventListener('click', () => goToHit(hitAt + 1));
  byId('prev-hit').addEventListener('click', () => goToHit(hitAt - 1));

  // ---- side panel ---------------------------------------------------------------
  const panel = byId('panel');
  const VALUE_TYPES = { 1: 'text', 2: 'integer', 3: 'real', 4: 'yes/no', 5: 'date' };
  const yesNo = (value) => (value ? 'yes' : 'no');
  const number = (value) => (value === null ? '\u2013' : String(value));

  function facts(entries) {
    const list = make('dl');
    for (const [label, value] of entries) {
      list.append(make('dt', '', label));
      const cell = make('dd');
      if (value instanceof Node) cell.append(value);
      else if (value === '' || value === undefined || value === null) cell.append(make('span', 'empty', 'none'));
      else cell.textContent = visible(value);
      list.append(cell);
    }
    return list;
  }
  function setTables(sets, owner) {
    const out = [];
    for (const set of sets) {
      const table = make('table');
      table.append(make('caption', '', set.name + (set.bim ? ' (BIM)' : '') + ' \u00B7 ' + owner));
      const head = make('tr');
      head.append(make('th', '', 'Parameter'), make('th', '', 'Value'), make('th', '', 'Type'));
      table.append(head);
      for (const [name, value, type] of set.params) {
        const row = make('tr');
        row.append(make('td', '', name), make('td', '', value), make('td', '', VALUE_TYPES[type] || '\u2013'));
        table.append(row);
      }
      out.push(table);
    }
    return out;
  }
  function colourValue(node) {
    const colour = colours.get(node);
    if (!colour) return '';
    const [, rgb, transparency] = colour;
    const box = make('span');
    if (/^#[0-9A-Fa-f]{6}$/.test(rgb)) {
      const swatch = make('span', 'swatch');
      swatch.style.backgroundColor = rgb;
      if (transparency && /^#[0-9A-Fa-f]{2}$/.test(transparency))
        swatch.style.opacity = String(1 - parseInt(transparency.slice(1), 16) / 255);
      box.append(swatch);
    }
    box.append(document.createTextNode(visible(rgb + (transparency ? '  transparency ' + transparency : ''))));
    return box;
  }

  function showPanel(node) {
    panel.replaceChildren();
    if (node < 0) return;
    const p = node * 3;
    const pos = nodes.pos;
    const rotation = rotations.get(node);
    panel.append(make('h2', '', names[node] || componentOf(node)));
    const found = marks.get(node) || [];
    for (const [verdict, reason] of found) panel.append(make('p', 'reason ' + markClass(verdict), verdict + ': ' + reason));
    panel.append(facts([
      ['Identifier', identOf(node)],
      ['Path', pathOf(node)],
      ['Level', depth[node]],
      ['Children', childCount[node]],
      ['Position', number(pos[p]) + ', ' + number(pos[p + 1]) + ', ' + number(pos[p + 2]) + ' ' + data.unit],
      ['Rotation', rotation ? [rotation.slice(1, 4), rotation.slice(4, 7), rotation.slice(7, 10)]
        .map((r) => r.map(number).join('  ')).join('  |  ') : 'none'],
      ['Colour', colourValue(node)],
      ['Layer', nodes.layer[node] >= 0 ? nodes.layer[node] : ''],
      ['Hidden', yesNo(flags[node] & HIDDEN)],
      ['Suppressed', yesNo(flags[node] & SUPPRESSED)],
      ['Configuration', configs.has(node) ? configs.get(node)[1] : ''],
      ['PID', identities.has(node) ? identities.get(node)[1] : ''],
      ['PName', identities.has(node) ? identities.get(node)[2] : ''],
      ['GUID', identities.has(node) ? identities.get(node)[3] : '']]));
    const doc = documentOf(node);
    panel.append(make('h3', '', 'Document'));
    if (doc) {
      panel.append(facts([['Name', doc.name], ['Type', doc.type], ['File', doc.file],
        ['Identifier', doc.identifier], ['Role', doc.role], ['Missing', yesNo(doc.missing)]]));
    } else {
      panel.append(make('p', 'empty', 'linked to no document'));
    }
    const sets = [];
    if (nodeSets.has(node)) sets.push(...setTables(data.setLists[nodeSets.get(node)[1]] || [], 'instance'));
    if (doc && doc.sets) sets.push(...setTables(doc.sets, 'document'));
    panel.append(make('h3', '', 'Property sets'));
    if (sets.length > 0) panel.append(...sets); else panel.append(make('p', 'empty', 'none'));
  }

  // ---- BOM tab ------------------------------------------------------------------
  // The engine's views as it made them; the page filters, sorts, chooses columns and
  // adds up what it shows. The body is virtualised: only the rows in sight are made.
  const bom = data.bom;
  let bomView = null;
  let sortColumn = -1;
  let sortDescending = false;
  let order = [];      // row indexes as filtered and sorted
  let filterText = '';
  let rowHeight = 0;   // measured on the first row drawn
  let bomStarted = false;
  const OVERSCAN = 30;
  const shownColumns = new Map();  // view key -> Set of shown column indexes

  // Cells as the engine's own text: yes/no for yes/no values.
  const cellText = (value) => (value === null || value === undefined ? '' : typeof value === 'boolean' ? yesNo(value) : String(value));
  // A text cell that a spreadsheet would run as a formula starts with a quote.
  function csvCell(value) {
    let text = cellText(value);
    if (typeof value === 'string' && /^[=+\-@\t\r]/.test(text)) text = "'" + text;
    if (/[",\r\n]/.test(text)) text = '"' + text.replace(/"/g, '""') + '"';
    return text;
  }
  function shown() {
    if (!bomView) return [];
    let set = shownColumns.get(bomView.key);
    if (!set) {
      set = new Set(bomView.columns.map((column, index) => index).filter((index) => !bomView.columns[index].hidden));
      shownColumns.set(bomView.key, set);
    }
    return bomView.columns.map((column, index) => index).filter((index) => set.has(index));
  }
  function tableCsv() {
    if (!bomView) return '';
    const columns = shown();
    const lines = [columns.map((c) => csvCell(bomView.columns[c].title)).join(',')];
    for (const index of order) lines.push(columns.map((c) => csvCell(bomView.rows[index][c])).join(','));
    return lines.join('\r\n') + '\r\n';
  }
  function compare(a, b) {
    if (a === b) return 0;
    if (a === null || a === undefined) return 1;
    if (b === null || b === undefined) return -1;
    if (typeof a === 'number' && typeof b === 'number') return a - b;
    return String(a).localeCompare(String(b), 'en', { numeric: true });
  }
  // The row's document in the page's list, -1 unless name and identifier agree.
  function rowDocument(view, row) {
    const entry = view.documents && view.documents[row];
    if (!entry) return -1;
    const [index, name, identifier] = entry;
    const doc = data.documents[index];
    return doc && doc.name === name && doc.identifier === identifier ? index : -1;
  }
  const columnOf = (key) => (bomView ? bomView.columns.findIndex((column) => column.key === key) : -1);
  // Why a view has no rows, in the words of the reading and the rules.
  function emptyReason() {
    const counts = data.counts || {};
    if (!data.keptMissing && counts.removed > 0)
      return 'No rows: the reading dropped ' + counts.removed.toLocaleString('en') +
        ' instances of missing components (--drop-missing); without it they are kept, marked and counted.';
    if (bom.unresolvedCount > 0) return 'No rows: every instance is listed apart (its RefLink names no document).';
    return 'No rows: the file holds no instance that the inclusion rules count.';
  }
  function totals() {
    const line = byId('bom-totals');
    if (!bomView) { line.textContent = ''; return; }
    const all = bomView.rows.length;
    let text = order.length === all ? all.toLocaleString('en') + ' rows'
      : order.length.toLocaleString('en') + ' of ' + all.toLocaleString('en') + ' rows';
    const quantity = columnOf('quantity');
    const uom = columnOf('uom');
    // Pieces add up only where each row is counted once: the flat and single-level views.
    if (quantity >= 0 && (bomView.key === 'flat' || bomView.key === 'single-level')) {
      const byUnit = new Map();
      for (const index of order) {
        const row = bomView.rows[index];
        const unit = uom >= 0 ? cellText(row[uom]) : '';
        if (typeof row[quantity] === 'number') byUnit.set(unit, (byUnit.get(unit) || 0) + row[quantity]);
      }
      const parts = [...byUnit].map(([unit, sum]) => sum.toLocaleString('en', { maximumFractionDigits: 6 }) + (unit ? ' ' + unit : ''));
      if (parts.length > 0) text += '; quantity ' + parts.join(' and ');
    }
    line.textContent = visible(text);
  }
  function orderRows() {
    const columns = shown();
    const needle = filterText.toLowerCase();
    let rows = bomView.rows.map((row, index) => index);
    if (needle) rows = rows.filter((index) => columns.some((c) => cellText(bomView.rows[index][c]).toLowerCase().includes(needle)));
    if (sortColumn >= 0) {
      rows.sort((x, y) => {
        const by = compare(bomView.rows[x][sortColumn], bomView.rows[y][sortColumn]);
        return (sortDescending ? -by : by) || x - y;
      });
    }
    order = rows;
  }
  function drawTable() {
    const table = byId('bom-table');
    const head = table.tHead;
    head.replaceChildren();
    table.tBodies[0].replaceChildren();
    if (!bomView) { totals(); return; }
    orderRows();
    const headRow = make('tr');
    for (const index of shown()) {
      const column = bomView.columns[index];
      const cell = make('th', column.type === 'number' ? 'number' : '', column.title);
      cell.setAttribute('aria-sort', index === sortColumn ? (sortDescending ? 'descending' : 'ascending') : 'none');
      cell.tabIndex = 0;
      const sortBy = () => {
        if (sortColumn === index) sortDescending = !sortDescending; else { sortColumn = index; sortDescending = false; }
        drawTable();
      };
      cell.addEventListener('click', sortBy);
      cell.addEventListener('keydown', (event) => { if (event.key === 'Enter' || event.key === ' ') { sortBy(); event.preventDefault(); } });
      headRow.append(cell);
    }
    head.append(headRow);
    const note = byId('bom-note');
    if (bomView.rows.length === 0) note.textContent = visible(emptyReason());
    else if (order.length === 0) note.textContent = 'No row matches the filter.';
    else note.textContent = '';
    drawRows();
    totals();
  }
  // The rows in sight (and some around them), with spacers for the rest.
  function drawRows() {
    const body = byId('bom-table').tBodies[0];
    if (!bomView) return;
    const wrap = byId('bom-wrap');
    const columns = shown();
    const height = rowHeight || 24;
    const inSight = Math.ceil((wrap.clientHeight || 600) / height);
    const first = Math.max(0, Math.floor(wrap.scrollTop / height) - OVERSCAN);
    const last = Math.min(order.length, first + inSight + 2 * OVERSCAN);
    const levelColumn = bomView.levels ? columnOf(bomView.key === 'indented' ? 'name' : 'document') : -1;
    const spacer = (rows) => {
      const line = make('tr', 'spacer');
      const cell = make('td');
      cell.colSpan = Math.max(1, columns.length);
      cell.style.height = rows * height + 'px';
      line.append(cell);
      return line;
    };
    const fragment = document.createDocumentFragment();
    if (first > 0) fragment.append(spacer(first));
    for (let at = first; at < last; ++at) {
      const index = order[at];
      const row = bomView.rows[index];
      const line = make('tr');
      const doc = rowDocument(bomView, index);
      if (doc >= 0) {
        line.classList.add('link');
        line.title = 'Show its instances in the structure';
        line.addEventListener('click', () => showInstancesOf(doc));
      }
      for (const c of columns) {
        let className = bomView.columns[c].type === 'number' ? 'number' : '';
        if (c === levelColumn) {
          const level = bomView.levels[index];
          if (level > 0) className += (className ? ' ' : '') + (level <= 4 ? 'level' + level : 'deeper');
        }
        line.append(make('td', className, cellText(row[c])));
      }
      fragment.append(line);
    }
    if (last < order.length) fragment.append(spacer(order.length - last));
    body.replaceChildren(fragment);
    if (!rowHeight) {
      const drawn = body.querySelector('tr:not(.spacer)');
      if (drawn && drawn.offsetHeight > 0) {
        rowHeight = drawn.offsetHeight;
        if (order.length > inSight) drawRows();
      }
    }
  }
  let rowsQueued = false;
  byId('bom-wrap').addEventListener('scroll', () => {
    if (rowsQueued) return;
    rowsQueued = true;
    requestAnimationFrame(() => { rowsQueued = false; drawRows(); });
  }, { passive: true });
  function fillColumnChooser() {
    const list = byId('bom-column-list');
    list.replaceChildren();
    if (!bomView) return;
    const set = shownColumns.get(bomView.key);
    bomView.columns.forEach((column, index) => {
      const label = make('label');
      const box = make('input');
      box.type = 'checkbox';
      box.checked = set.has(index);
      box.dataset.key = column.key;
      box.addEventListener('change', () => {
        if (box.checked) set.add(index); else set.delete(index);
        drawTable();
      });
      label.append(box, document.createTextNode(' ' + visible(column.title)));
      list.append(label);
    });
  }
  function fillFindings(view) {
    const box = byId('bom-findings');
    const list = byId('bom-finding-list');
    list.replaceChildren();
    const count = view.findingCount || 0;
    box.hidden = count === 0;
    byId('bom-findings-title').textContent = 'Findings in the data (' + count.toLocaleString('en') + ')';
    for (const message of view.findings || []) list.append(make('li', '', message));
    if (count > (view.findings || []).length) list.append(make('li', '', '\u2026 ebom bom lists all of them'));
  }
  function showBomView(view) {
    bomView = view.error ? null : view;
    byId('copy-status').textContent = '';
    sortColumn = -1;
    sortDescending = false;
    byId('bom-wrap').scrollTop = 0;
    for (const button of byId('bom-views').children) button.setAttribute('aria-pressed', button.dataset.view === view.key ? 'true' : 'false');
    shown();
    fillColumnChooser();
    fillFindings(view);
    drawTable();
    if (view.error) byId('bom-note').textContent = visible(view.title + ': ' + view.error);
  }
  const RULE_LABELS = {
    reading: 'Reading', unit: 'Lengths in', suppressed: 'Suppressed instances', hidden: 'Hidden instances',
    missing: 'Instances of missing documents', unresolved: 'Instances whose RefLink names no document',
    'part number': 'Part number', description: 'Description', revision: 'Revision', quantity: 'Quantity of an instance',
    uom: 'Unit of measure' };
  function fillBom() {
    const rules = byId('bom-rules');
    const copy = byId('copy-csv');
    if (!bom || !bom.views || bom.views.length === 0) {
      rules.append(make('p', 'notice', 'This page carries no BOM tables.'));
      copy.disabled = true;
      return;
    }
    rules.append(make('strong', '', 'Quantities by the inclusion rules'));
    const list = make('ul');
    for (const [name, value] of bom.rules || []) list.append(make('li', '', (RULE_LABELS[name] || name) + ': ' + value));
    if (bom.unresolvedCount > 0) {
      const item = make('li', '', 'Listed apart (' + bom.unresolvedCount.toLocaleString('en') + '): ' +
        bom.unresolved.join(', ') + (bom.unresolvedCount > bom.unresolved.length ? ', \u2026' : ''));
      list.append(item);
    }
    rules.append(list);
    const buttons = byId('bom-views');
    for (const view of bom.views) {
      const button = make('button', '', view.title);
      button.type = 'button';
      button.dataset.view = view.key;
      button.addEventListener('click', () => showBomView(view));
      buttons.append(button);
    }
    let filterQueued = 0;
    byId('bom-filter').addEventListener('input', (event) => {
      clearTimeout(filterQueued);
      filterQueued = setTimeout(() => {
        filterText = event.target.value;
        byId('bom-wrap').scrollTop = 0;
        drawTable();
      }, 120);
    });
    copy.addEventListener('click', () => {
      const text = tableCsv();
      const status = byId('copy-status');
      const done = () => { status.textContent = 'Copied ' + order.length + ' rows as CSV'; };
      const fallback = () => {
        const area = make('textarea');
        area.value = text;
        document.body.append(area);
        area.select();
        const ok = document.execCommand('copy');
        area.remove();
        if (ok) done(); else status.textContent = 'The browser did not allow copying';
      };
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).then(done, fallback);
      else fallback();
    });
  }

  // ---- tabs, theme, keys --------------------------------------------------------
  function showTab(name) {
    for (const tab of ['tree', 'bom']) {
      byId('tab-' + tab).setAttribute('aria-selected', tab === name ? 'true' : 'false');
      byId('view-' + tab).hidden = tab !== name;
    }
    if (name === 'tree') redraw();
    // The tables are made when the tab is first shown, so they never delay the tree.
    if (name === 'bom' && !bomStarted && bom && bom.views && bom.views.length > 0) {
      bomStarted = true;
      showBomView(bom.views[0]);
    }
  }
  byId('tab-tree').addEventListener('click', () => showTab('tree'));
  byId('tab-bom').addEventListener('click', () => showTab('bom'));
  const THEMES = ['auto', 'light', 'dark'];
  byId('theme').addEventListener('click', (event) => {
    const root = document.documentElement;
    const next = THEMES[(THEMES.indexOf(root.dataset.theme) + 1) % THEMES.length];
    root.dataset.theme = next;
    event.currentTarget.textContent = next[0].toUpperCase() + next.slice(1);
    event.currentTarget.title = next === 'auto' ? 'Colour scheme: follows the system' : 'Colour scheme: ' + next;
  });
  document.addEventListener('keydown', (event) => {
    const typing = event.target instanceof HTMLInputElement || event.target instanceof HTMLTextAreaElement;
    if (event.key === '/' && !typing && !event.ctrlKey && !event.metaKey && !event.altKey) {
      showTab('tree');
      searchBox.focus();
      searchBox.select();
      event.preventDefault();
    }
  });
  viewport.addEventListener('keydown', onTreeKey);
  viewport.addEventListener('scroll', redraw, { passive: true });
  window.addEventListener('resize', redraw);

  fillHeader();
  fillBom();
  rebuildRows();
  draw();
  showPanel(selected);
  // Tests and benchmarks wait for this: the tree is drawn and the search box works.
  document.body.dataset.ready = 'true';
  performance.mark('ebom-ready');
})();
