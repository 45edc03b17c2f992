// The page in a player's hand and on large screens: the active window wholly
// in view and as large as the room allows, the arrows beside it, the first
// press counting, another game by a tap, the fullscreen button's label; loading
// shown, a failed file named and fetched again; the sound switch kept;
// installable and playable offline.
// Screenshots of every viewport go to SHOTS.
// usage: node phone.cjs URL CHROMIUM SHOTS
const { chromium } = require('playwright-core');
const { check, anyFailed, shipX, shipBottom, canvasSize, firstFrame, results } =
  require('./lib.cjs');

const [url, executablePath, shots] = process.argv.slice(2);
const phone = { hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const viewports = [
  [320, 568, phone], [568, 320, phone], [390, 844, phone], [844, 390, phone],
  [768, 1024, {}], [1366, 768, {}], [3840, 2160, {}],
];

async function open(browser, width, height, options = {}, errors = []) {
  const page = await browser.newPage({ viewport: { width, height }, ...options });
  page.on('pageerror', e => errors.push(String(e)));
  await page.goto(url);
  await firstFrame(page);
  return page;
}

// The canvas and every button showing, in CSS pixels.
const layout = page => page.evaluate(() => {
  const box = e => {
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  };
  const c = document.getElementById('screen');
  const buttons = [...document.querySelectorAll('button')].filter(b => b.offsetParent)
    .map(b => ({ name: b.getAttribute('aria-label') || b.textContent, ...box(b) }));
  return { canvas: box(c), size: [c.width, c.height], buttons };
});
const inView = (a, w, h) => a.x >= 0 && a.y >= 0 && a.x + a.w <= w + 0.5 && a.y + a.h <= h + 0.5;
const apart = (a, b) =>
  a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
const arrows = ['Arriba', 'Abajo', 'Izquierda', 'Derecha'];

// Wholly in view; by the largest whole factor that fits the screen when the
// window's own size fits the room, else filling most of its width or height.
function checkFit(what, { canvas: c, size: [cw, ch], buttons }, w, h, touch) {
  const k = c.w / cw;
  const fits = inView(c, w, h) && Math.abs(c.h / ch - k) < 0.01 &&
    (k >= 1 ? Number.isInteger(k) && (cw * (k + 1) > w || ch * (k + 1) > h)
            : Math.max(c.w / w, c.h / h) >= 0.8);
  check(`${what}: the ${cw}x${ch} window wholly in view, as large as the room allows`, fits,
        JSON.stringify(c));
  const misplaced = buttons.filter(b => !inView(b, w, h) || !apart(b, c));
  check(`${what}: every button in view, beside the field`, misplaced.length === 0,
        JSON.stringify(misplaced));
  const pad = buttons.filter(b => arrows.includes(b.name));
  check(`${what}: ${touch ? 'four arrows of 48 px or more' : 'no arrows without a touch screen'}`,
        touch ? pad.length === 4 && pad.every(b => b.w >= 48 && b.h >= 48) : pad.length === 0,
        JSON.stringify(pad));
}

// An analyser behind the page's output node; `peakOver(ms)` is the loudest
// sample it hears in that time.
const listen = page => page.evaluate(() => {
  const a = Module.audio, heard = a.ctx.createAnalyser(), sink = a.ctx.createGain();
  sink.gain.value = 0;
  a.out.connect(heard);
  heard.connect(sink);
  sink.connect(a.ctx.destination);
  const buf = new Float32Array(heard.fftSize);
  window.peakOver = ms => new Promise(done => {
    let peak = 0;
    const t = setInterval(() => {
      heard.getFloatTimeDomainData(buf);
      for (const v of buf) peak = Math.max(peak, Math.abs(v));
    }, 20);
    setTimeout(() => { clearInterval(t); done(peak); }, ms);
  });
});
const themePlaying = page => page.waitForFunction(() => {
  const theme = Module.audio && Module.audio.clips.find(c => c && c.name === 'sfx/Tema.mp3');
  return theme && theme.source;
}, null, { timeout: 20000 });
const peak = async page => {
  await page.waitForTimeout(100);  // the analyser's window holds what came before
  return page.evaluate(() => peakOver(600));
};

(async () => {
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  const errors = [];
  try {
    for (const [w, h, options] of viewports) {
      const page = await open(browser, w, h, options, errors);
      checkFit(`${w}x${h}`, await layout(page), w, h, Boolean(options.hasTouch));
      await page.screenshot({ path: `${shots}/${w}x${h}.png` });
      await page.close();
    }

    // The first press starts the game and steers it: the ship leaves the bottom
    // row. A tap or click starts a game too, without steering it; its results
    // fit as well, and a tap or click on them plays again.
    const up = p => p.tap('[aria-label="Arriba"]');
    const firsts = [
      ['a phone upright', 390, 844, phone, up, p => p.tap('#screen')],
      ['a phone on its side', 844, 390, phone, up, p => p.tap('#screen')],
      ['a desktop', 1366, 768, {}, p => p.keyboard.press('ArrowUp'), p => p.click('#screen')],
    ];
    for (const [what, w, h, options, press, tap] of firsts) {
      const page = await open(browser, w, h, options, errors);
      const x = await shipX(page), y0 = await shipBottom(page, x);
      await press(page);
      await page.waitForTimeout(1200);
      const y1 = await shipBottom(page, x);
      check(`${what}: the first press starts the game and moves the ship`,
            x > 0 && y1 > 0 && y1 < y0 - 20, `${y0} -> ${y1}`);
      await page.reload();
      await firstFrame(page);
      await tap(page);
      check(`${what}: a game started by a tap reaches its results`, await results(page));
      checkFit(`${what}, results`, await layout(page), w, h, Boolean(options.hasTouch));
      await tap(page);
      await page.waitForTimeout(300);
      check(`${what}: a tap or click on the results plays again`,
            (await canvasSize(page)) === '674x488', await canvasSize(page));
      await page.close();
    }

    // In fullscreen the page's button says how to leave it.
    {
      const page = await open(browser, 1366, 768, {}, errors);
      await page.click('#fullscreen');
      const said = await page.waitForFunction(() => document.fullscreenElement &&
        document.getElementById('fullscreen').textContent === 'Salir de pantalla completa',
      null, { timeout: 5000 }).then(() => true, () => false);
      check('in fullscreen the button says how to leave it', said,
            await page.evaluate(() => Boolean(document.fullscreenElement) + ' ' +
                                      document.getElementById('fullscreen').textContent));
      await page.close();
    }

    // A key pressed while the files still load is kept for the game: it starts
    // it and steers. The page shows how far the loading has come meanwhile.
    {
      const page = await browser.newPage();
      let release;
      const held = new Promise(r => { release = r; });
      await page.route('**/korvalen.data', async route => { await held; await route.continue(); });
      await page.goto(url);
      await page.waitForTimeout(300);
      const shown = await page.isVisible('#progress');
      await page.keyboard.press('ArrowLeft');
      release();
      await firstFrame(page);
      const x0 = await shipX(page);
      await page.waitForTimeout(1500);
      const x1 = await shipX(page);
      check('while loading, a progress bar shows', shown);
      check('a key pressed while loading starts the game and steers', x1 > 0 && x1 < x0 - 20,
            `${x0} -> ${x1}`);
      await page.close();
    }

    // A file that does not come is named in the page with the server's answer;
    // trying again loads the game once it is there.
    {
      const page = await browser.newPage();
      await page.route('**/korvalen.data', route => route.fulfill({ status: 404, body: '' }));
      await page.goto(url);
      await page.waitForSelector('.error', { timeout: 10000 }).catch(() => {});
      const said = await page.textContent('#errors');
      check('a missing file is named in the page with its status',
            said.includes('korvalen.data') && said.includes('404'), said);
      await page.unroute('**/korvalen.data');
      await page.click('text=Reintentar');
      check('trying again loads the game', await firstFrame(page).then(() => true, () => false));
      await page.close();
    }

    // After one visit the service worker keeps the page: offline, a reload
    // shows the field and the game plays. Only this build's copy is kept.
    {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(url);
      await firstFrame(page);
      const ready = await page.waitForFunction(() => navigator.serviceWorker.controller, null,
                                               { timeout: 20000 }).then(() => true, () => false);
      check('the service worker takes the page over', ready);
      await context.setOffline(true);
      await page.reload();
      const shown = await firstFrame(page).then(() => true, () => false);
      check('offline, a reload shows the field', shown);
      if (shown) {
        await page.keyboard.press('Space');
        await page.waitForTimeout(300);
        const x0 = await shipX(page);
        await page.keyboard.press('ArrowLeft');
        await page.waitForTimeout(800);
        const x1 = await shipX(page);
        check('offline, the game plays', x0 > 0 && x1 > 0 && x1 < x0 - 5, `${x0} -> ${x1}`);
      }
      const kept = await page.evaluate(() => caches.keys());
      check('one offline copy, named after the build',
            kept.length === 1 && /^korvalen-[0-9a-f]{16}$/.test(kept[0]), kept.join(' '));
      await context.close();
    }

    // The manifest has what a browser needs to install the game, and every
    // icon it names loads at its size, as does the favicon.
    {
      const page = await browser.newPage();
      await page.goto(url);
      const m = await page.evaluate(async () => {
        const size = async src => {
          const img = new Image();
          img.src = src;
          await img.decode().catch(() => {});
          return img.naturalWidth + 'x' + img.naturalHeight;
        };
        const href = document.querySelector('link[rel=manifest]').href;
        const m = await (await fetch(href)).json();
        for (const i of m.icons) i.loaded = await size(new URL(i.src, href));
        m.favicon = await size(document.querySelector('link[rel=icon]').href);
        return m;
      }).catch(e => ({ error: String(e) }));
      check('the manifest names the game, its start, display and colours',
            m.name === 'Korvalen' && Boolean(m.short_name && m.start_url) &&
            ['fullscreen', 'standalone'].includes(m.display) &&
            String(m.orientation).startsWith('landscape') &&
            Boolean(m.background_color && m.theme_color), JSON.stringify(m));
      const icons = m.icons || [];
      check('its icons load at their sizes: 192, 512 and a maskable one',
            icons.every(i => i.loaded === i.sizes) &&
            ['192x192', '512x512'].every(s => icons.some(i => i.sizes === s)) &&
            icons.some(i => i.purpose === 'maskable'), JSON.stringify(icons));
      check('the favicon loads', m.favicon === '32x32', m.favicon);
      await page.close();
    }
    check('no page error', errors.length === 0, errors.join(' | '));
  } finally {
    await browser.close();
  }

  // M and the page's button silence the output, and the page keeps the choice.
  const loud = await chromium.launch({
    executablePath, args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
  try {
    const page = await loud.newPage();
    await page.goto(url);
    await firstFrame(page);
    await page.keyboard.press('Space');
    await themePlaying(page);
    await listen(page);
    const levels = [await peak(page)];
    await page.keyboard.press('KeyM');
    levels.push(await peak(page));
    await page.keyboard.press('KeyM');
    levels.push(await peak(page));
    await page.click('#mute');
    levels.push(await peak(page));
    check('M silences the output and brings it back', levels[0] > 0.01 && levels[1] === 0 &&
          levels[2] > 0.01, levels);
    check('the page\'s button silences it', levels[3] === 0, levels);
    await page.reload();
    await firstFrame(page);
    await page.keyboard.press('Space');
    await themePlaying(page);
    await listen(page);
    const after = await peak(page);
    check('after a reload the sound is still off', after === 0 &&
          (await page.getAttribute('#mute', 'aria-pressed')) === 'true', after);
  } finally {
    await loud.close();
  }
  process.exit(anyFailed() ? 1 : 0);
})().catch(e => { console.error(e); process.exit(1); });
