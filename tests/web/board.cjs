// The page and a real korvalen-board: a game played in the page replays on
// the native simulator to the points the page showed; sent with a name it is
// on the board (its API and the page's list) with those points, and watching
// it, or the same game from the page's own ten best, reaches the results
// with them again. A refusal is shown as the board says it; a page served
// without a board offers no sending; typing a name moves nothing in the game.
// usage: node board.cjs BOARD_URL PLAIN_URL CHROMIUM TMPDIR SHOTS NATIVE_SIM ASSETS
const fs = require('fs');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { check, anyFailed, canvasSize, firstFrame } = require('./lib.cjs');

const [boardUrl, plainUrl, executablePath, tmp, shots, nativeSim, assets] = process.argv.slice(2);

async function open(browser, url, options = {}, errors = []) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 }, ...options });
  page.on('console', m => { if (m.type() === 'error' && !boardProbe(m)) errors.push(m.text()); });
  page.on('pageerror', e => errors.push(String(e)));
  await page.goto(url);
  await firstFrame(page);
  return page;
}

// A few keys, each followed by a page too busy to run the game for 80 ms,
// then the meteor: the results, and what the page was told of them.
async function playGame(page, start = p => p.keyboard.press('Space')) {
  await start(page);
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight']) {
    await page.waitForTimeout(250);
    await page.keyboard.press(key);
    // A busy page: the game's ticks come late, and are owed.
    await page.evaluate(() => { const t = performance.now(); while (performance.now() - t < 80); });
  }
  // Steered, the ship may last longer than the meteor's few seconds.
  const ok = await page.waitForFunction(() => document.getElementById('screen').width === 677,
                                        null, { timeout: 90000 }).then(() => true, () => false);
  await page.waitForFunction(() => !document.getElementById('panel').hidden, null,
                             { timeout: 5000 }).catch(() => {});
  return ok && page.evaluate(() => Module.results);
}

// What korvalen-sim makes of a script: its last line.
function simEnd(script) {
  const file = `${tmp}/page-game.script`;
  fs.writeFileSync(file, script);
  const out = execFileSync(nativeSim, ['--script', file], { cwd: assets, encoding: 'utf8' });
  return JSON.parse(out.trim().split('\n').pop());
}

// Plays a demo page to its end; the simulator's last line it printed.
async function watchedEnd(page, how) {
  let ended;
  const end = new Promise(resolve => { ended = resolve; });
  page.on('console', m => { if (m.text().includes('"end":')) ended(JSON.parse(m.text())); });
  await how();
  return Promise.race([end, new Promise(r => setTimeout(() => r(null), 60000))]);
}

// A page served without a board asks for one once, and the 404 is the
// answer; the refusal below is a 400 on purpose.
const boardProbe = m => /\/api\/(board|games)$/.test(m.location().url);
const boardJson = path => fetch(new URL(path, boardUrl)).then(r => r.json());

(async () => {
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  const errors = [];
  try {
    // Without a board: the lists and the name, nothing to send.
    {
      const page = await open(browser, plainUrl, {}, errors);
      const game = await playGame(page);
      check('without a board: the results panel shows the ten best',
            Boolean(game) && (await page.isVisible('#local-list li')));
      check('without a board: no sending is offered', !(await page.isVisible('#send')));
      await page.fill('#name', 'Luis');
      await page.press('#name', 'Enter');
      const kept = await page.evaluate(() => localStorage.getItem('korvalen.table'));
      check('without a board: Enter in the field names the game in the ten best',
            (await page.textContent('#answer')) === 'Nombre guardado.' &&
            / Luis /.test(kept) && (await page.textContent('#local-list')).includes('Luis'),
            kept);
      await page.close();
    }

    const page = await open(browser, boardUrl, {}, errors);
    const game = await playGame(page);
    check('with a board: the game reaches its results and offers sending',
          Boolean(game) && (await page.isVisible('#send')), JSON.stringify(game));
    const sim = simEnd(game.script);
    check('the page\'s script replays on korvalen-sim to the points the page showed',
          sim.end === 'results' && Number(sim.puntos) === game.points,
          `page ${game.points}, sim ${JSON.stringify(sim)}`);

    // Typing in the field is the field's: no steering, no new game, no pause.
    await page.fill('#name', '');
    await page.type('#name', 'Ana P!aloma 1234');
    check('the field keeps letters, digits and spaces, at most 12',
          (await page.inputValue('#name')) === 'Ana Paloma 1', await page.inputValue('#name'));
    check('typing a name leaves the results screen as it was',
          (await canvasSize(page)) === '677x453', await canvasSize(page));
    await page.fill('#name', 'Ana Paloma');
    await page.press('#name', 'Enter');
    await page.waitForFunction(() => /puesto/.test(document.getElementById('answer').textContent),
                               null, { timeout: 20000 }).catch(() => {});
    const said = await page.textContent('#answer');
    check('Enter in the field sends the game; the page says its place and points',
          said.includes('puesto 1') && said.includes(`${game.points} punto`), said);
    check('Enter in the field does not play again', (await canvasSize(page)) === '677x453');
    const top = await boardJson('api/board');
    const entry = top.entries[0] || {};
    check('the board holds the game under its name, with the page\'s points',
          entry.name === 'Ana Paloma' && entry.points === game.points, JSON.stringify(top));
    await page.waitForFunction(() => /Ana Paloma/.test(
      document.getElementById('board-list').textContent), null, { timeout: 5000 }).catch(() => {});
    check('the page\'s list of the board shows it',
          (await page.textContent('#board-list')).includes('Ana Paloma'));
    check('the name is kept in the page\'s ten best as well',
          (await page.textContent('#local-list')).includes('Ana Paloma'),
          await page.textContent('#local-list'));

    await page.screenshot({ path: `${shots}/results-board-1400x900.png` });
    // Watching it from the board's list, and from the page's own ten best.
    const fromBoard = await watchedEnd(page, () => page.click('#board-list a'));
    check('watching the board\'s entry reaches the results with the same points',
          fromBoard && fromBoard.end === 'results' &&
          Number(fromBoard.puntos) === game.points,
          JSON.stringify(fromBoard));
    await page.goto(boardUrl);
    const fromTable = await watchedEnd(page, () => page.goto(boardUrl + '?watch=1'));
    check('watching the page\'s own best reaches the results with the same points',
          fromTable && fromTable.end === 'results' &&
          Number(fromTable.puntos) === game.points,
          JSON.stringify(fromTable));

    // A refusal is shown as the board gives it, and sending stays possible.
    await page.goto(boardUrl);
    await firstFrame(page);
    const second = await playGame(page);
    await page.fill('#name', '');
    await page.click('#send');
    await page.waitForSelector('#answer.refused', { timeout: 20000 }).catch(() => {});
    const refused = await page.textContent('#answer');
    check('a refusal is shown with the board\'s own words',
          Boolean(second) && refused.includes('a game needs a name'), refused);
    check('after a refusal the game can still be sent', !(await page.isDisabled('#send')));
    // The service worker keeps the page, never the board's answers.
    const kept = await page.waitForFunction(() => navigator.serviceWorker.controller, null,
                                            { timeout: 20000 })
      .then(() => page.evaluate(async () => {
        await fetch('api/board');
        const urls = [];
        for (const name of await caches.keys())
          for (const r of await (await caches.open(name)).keys()) urls.push(r.url);
        return urls;
      }), e => [String(e)]);
    check('the service worker keeps no answer of the board',
          kept.length > 0 && !kept.some(u => u.includes('/api/')), kept.join(' '));
    await page.close();

    // On a phone either way: the results with the name field, looked at.
    for (const [width, height] of [[390, 844], [844, 390]]) {
      const phone = await open(browser, boardUrl, { viewport: { width, height }, hasTouch: true,
                                                    isMobile: true, deviceScaleFactor: 3 }, errors);
      const got = await playGame(phone, p => p.tap('#screen'));
      const box = await phone.locator('#name').boundingBox();
      check(`on a phone at ${width}x${height} the name field shows in view with the results`,
            Boolean(got) && box && box.y >= 0 && box.y + box.height <= height,
            JSON.stringify(box));
      await phone.screenshot({ path: `${shots}/results-board-${width}x${height}.png` });
      await phone.close();
    }
    check('no console error', errors.length === 0, errors.join(' | '));
  } finally {
    await browser.close();
  }
  process.exit(anyFailed() ? 1 : 0);
})().catch(e => { console.error(e); process.exit(1); });
