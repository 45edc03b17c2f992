// The page in a real browser: it loads cleanly, the canvas shows what the
// headless back-end paints, the arrows (keys, the on-screen pad, a game
// controller) steer the ship, a pause stops the game's clock, and the results
// screen takes the canvas over at its own size and shows the best score kept
// in the page's storage.
// A demo prints, line for line and instant for instant, what korvalen-sim
// printed for the same script.
// usage: node page.cjs URL CHROMIUM TMPDIR REPLAYS (TMPDIR holds start.png)
const fs = require('fs');
const { chromium } = require('playwright-core');
const { check, anyFailed, canvasPixels, shipX, canvasSize, results } = require('./lib.cjs');

const [url, executablePath, tmp, replays] = process.argv.slice(2);
// Pixels of a PNG, drawn on a canvas of its size, as an RGBA array.
const pngPixels = (page, file) => page.evaluate(async src => {
  const img = new Image();
  img.src = src;
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.width;
  c.height = img.height;
  const ctx = c.getContext('2d');
  ctx.drawImage(img, 0, 0);
  return Array.from(ctx.getImageData(0, 0, c.width, c.height).data);
}, 'data:image/png;base64,' + fs.readFileSync(file).toString('base64'));

// Pixels of the labels' lime in a rectangle of the canvas: the front end's
// captions (the pause sign, the best score's lines) are drawn in it.
const limeIn = (page, x, y, w, h) => page.evaluate(([x, y, w, h]) => {
  const d = document.getElementById('screen').getContext('2d').getImageData(x, y, w, h).data;
  let n = 0;
  for (let i = 0; i < d.length; i += 4) n += d[i] < 40 && d[i + 1] > 200 && d[i + 2] < 40;
  return n;
}, [x, y, w, h]);
// The results screen's best-score lines: "RÉCORD n", then "¡NUEVO RÉCORD!".
const recordLines = async page => [await limeIn(page, 46, 84, 200, 16),
                                   await limeIn(page, 46, 100, 200, 16)];
const fieldMiddle = page => limeIn(page, 287, 224, 100, 40);
// A page of its own (its own storage); `warnings` gathers the console's.
async function fresh(browser, errors, options = {}, init, warnings) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 }, ...options });
  page.on('console', m => {
    // The page asks once whether a board serves it; a plain server says 404.
    if (m.type() === 'error' && !m.location().url.endsWith('/api/board')) errors.push(m.text());
    if (m.type() === 'warning' && warnings) warnings.push(m.text());
  });
  page.on('pageerror', e => errors.push(String(e)));
  if (init) await page.addInitScript(init);
  const t0 = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('screen').width > 1);
  console.log(`     first frame after ${Date.now() - t0} ms`);
  return page;
}

// Starts a game with a key and leaves it to the meteor; true once the results
// screen has the canvas.
async function playToResults(page) {
  await page.keyboard.press('Space');
  return results(page);
}

// A game controller, as the Gamepad API shows one; reads are counted.
function fakeGamepad() {
  const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  window.fakePad = pad;
  window.padReads = 0;
  Object.defineProperty(navigator, 'getGamepads', {
    configurable: true,
    value: () => { window.padReads++; return pad.connected ? [pad, null, null, null] : [null]; },
  });
  window.plugPad = on => {
    pad.connected = on;
    const e = new Event(on ? 'gamepadconnected' : 'gamepaddisconnected');
    e.gamepad = pad;
    dispatchEvent(e);
  };
}

// What the browser tells a page when its tab goes to the background and back.
const setVisibility = (page, hidden) => page.evaluate(h => {
  Object.defineProperty(document, 'hidden', { value: h, configurable: true });
  Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible',
                                                      configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// Plays a replay's script as a demo; resolves to the lines printed up to its end.
// With `hide`, the tab is hidden from the first line on for that many ms, and
// the lines printed meanwhile are counted in `lines.whileHidden`.
async function demoLines(browser, name, errors, hide) {
  const page = await browser.newPage();
  const lines = [];
  let ended;
  const end = new Promise(resolve => { ended = resolve; });
  page.on('console', m => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warning') lines.warnings.push(m.text());
    if (m.type() !== 'log') return;
    lines.push(m.text());
    if (hidden) lines.whileHidden++;
    if (m.text().includes('"end":')) ended();
    if (hide && lines.length === 1) {
      hidden = true;
      setVisibility(page, true)
        .then(() => new Promise(r => setTimeout(r, hide)))
        .then(() => { hidden = false; return setVisibility(page, false); });
    }
  });
  let hidden = false;
  lines.whileHidden = 0;
  lines.warnings = [];
  await page.goto(url + '?demo=' + name + '.script');
  await Promise.race([end, new Promise(r => setTimeout(r, 60000))]);
  await page.close();
  return lines;
}

// Plays the quiet demo with the page's sound routed through analysers. The
// theme plays from the start: between the first beep and the explosion its
// level at the output is compared with the level its own decoded rendering has
// there, at the desktop mixer's gain. The explosion is measured on the output
// with the theme cancelled out (its own signal added back inverted): the
// loudest sample in the 400 ms after the explosion starts and in the second
// before it.
async function soundLevels(executablePath) {
  // Demos start without a gesture, so sound must be allowed without one.
  const browser = await chromium.launch({
    executablePath, args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
  try {
    const page = await browser.newPage();
    // The page's own clock at the cues' lines, before any round trip.
    await page.addInitScript(() => {
      const log = console.log.bind(console);
      console.log = (...args) => {
        const line = String(args[0]);
        if (!window.themeAt && line.includes('"play":"MediaPlayertema"'))
          window.themeAt = performance.now();
        if (!window.boomAt && line.includes('"play":"MediaPlayerex"'))
          window.boomAt = performance.now();
        log(...args);
      };
    });
    await page.goto(url + '?demo=idle.script');
    await page.waitForFunction(() => window.Module && Module.audio);
    await page.evaluate(() => {
      const a = Module.audio, ctx = a.ctx;
      const theme = a.clips.find(c => c && c.name === 'sfx/Tema.mp3');
      const output = ctx.createAnalyser(), others = ctx.createAnalyser();
      a.out.disconnect();
      a.out.connect(output);
      output.connect(ctx.destination);
      a.out.connect(others);
      if (theme) {
        const invert = ctx.createGain();
        invert.gain.value = -1;
        theme.level.connect(invert);
        invert.connect(others);
      }
      const mute = ctx.createGain();
      mute.gain.value = 0;
      others.connect(mute);
      mute.connect(ctx.destination);
      ctx.resume();
      const buf = new Float32Array(output.fftSize);
      const peak = () => buf.reduce((p, v) => Math.max(p, Math.abs(v)), 0);
      window.reads = [];
      setInterval(() => {
        output.getFloatTimeDomainData(buf);
        const power = buf.reduce((p, v) => p + v * v, 0) / buf.length;
        others.getFloatTimeDomainData(buf);
        // The theme starts once it is decoded, which may take a while here.
        const playing = Boolean(theme && theme.source);
        window.reads.push({ t: performance.now(), power, others: peak(), playing });
      }, 20);
    });
    await page.waitForFunction(() => window.boomAt && performance.now() > boomAt + 400, null,
                               { timeout: 30000 });
    return await page.evaluate(() => {
      const within = (from, to) => reads.filter(r => r.t >= from && r.t < to);
      const max = (from, to) => Math.max(0, ...within(from, to).map(r => r.others));
      const theme = Module.audio.clips.find(c => c && c.name === 'sfx/Tema.mp3');
      // Each read holds the output's last fftSize samples, which the page took
      // from the theme as far into it as the time since it was asked to play;
      // the analyser hears the two channels mixed down to one, their mean.
      // The mixer's level for the rendered theme: 38 of 128 (platform/mix_levels.h).
      const heard = within(themeAt + 1400, themeAt + 3300).filter(r => r.playing);
      let got = 0, want = 0;
      if (theme && theme.buffer) {
        const b = theme.buffer, n = 2048 * b.sampleRate / Module.audio.ctx.sampleRate;
        const chans = Array.from({ length: b.numberOfChannels }, (_, ch) => b.getChannelData(ch));
        for (const r of heard) {
          const to = Math.round((r.t - themeAt) / 1000 * b.sampleRate), from = to - Math.round(n);
          let sum = 0;
          for (let i = from; i < to; i++) sum += (chans.reduce((p, d) => p + d[i], 0) / chans.length) ** 2;
          want += (38 / 128) ** 2 * sum / (to - from);
          got += r.power;
        }
      }
      const dB = p => 10 * Math.log10(p / Math.max(1, heard.length));
      return { after: max(boomAt, boomAt + 400), before: max(boomAt - 1000, boomAt),
               themeDb: dB(got), wantDb: dB(want), reads: heard.length };
    });
  } finally {
    await browser.close();
  }
}

(async () => {
  const peaks = await soundLevels(executablePath);
  check('the explosion reaches the audio output', peaks.after > 0.05 && peaks.after > 4 * peaks.before,
        JSON.stringify(peaks));
  check('the theme reaches the audio output at the mixer\'s level',
        peaks.reads >= 25 && Math.abs(peaks.themeDb - peaks.wantDb) < 2, JSON.stringify(peaks));
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  const errors = [];
  try {
    let page = await fresh(browser, errors);
    const size = await page.evaluate(() => [document.getElementById("screen").width, document.getElementById("screen").height].join('x'));
    check('before the start the canvas is the field, 674x488', size === '674x488', size);
    check('the caption is the title', (await page.title()) === 'KORVALEN BY MIRTOSKA SOFTWARE',
          await page.title());
    const want = await pngPixels(page, tmp + '/start.png');
    const got = await canvasPixels(page);
    let diff = 0;
    for (let i = 0; i < want.length; i++) if (want[i] !== got[i]) diff++;
    check('the canvas is the headless frame, pixel for pixel', want.length === got.length && diff === 0,
          `${diff} of ${want.length} bytes differ`);
    const themeSeconds = await page.waitForFunction(() => {
      const theme = Module.audio && Module.audio.clips.find(c => c && c.name === 'sfx/Tema.mp3');
      return theme && theme.buffer && theme.buffer.duration;
    }, null, { timeout: 10000 }).then(h => h.jsonValue(), () => 0);
    check('the page decodes its theme before any gesture', themeSeconds > 10, themeSeconds);

    await page.close();

    // Each pair of keys on a fresh game: left, then right. WASD go by their
    // place: on AZERTY the key in A's place types Q.
    const key = name => [name, p => p.keyboard.press(name)];
    const typed = (name, code, keyCode) => [name, p => p.evaluate(([code, keyCode]) => {
      const e = new KeyboardEvent('keydown', { code, bubbles: true, cancelable: true });
      Object.defineProperty(e, 'keyCode', { value: keyCode });
      document.body.dispatchEvent(e);
    }, [code, keyCode])];
    const pairs = [
      [key('ArrowLeft'), key('ArrowRight')], [key('KeyA'), key('KeyD')],
      [typed('Q in A\'s place', 'KeyA', 81), typed('D in D\'s place', 'KeyD', 68)],
    ];
    for (const [[left, pressLeft], [right, pressRight]] of pairs) {
      page = await fresh(browser, errors);
      await page.click('#screen');
      await page.waitForTimeout(200);
      const x0 = await shipX(page);
      await pressLeft(page);
      await page.waitForTimeout(800);
      const x1 = await shipX(page);
      await pressRight(page);
      await page.waitForTimeout(1200);
      const x2 = await shipX(page);
      check(`${left} steers the ship left`, x0 > 0 && x1 > 0 && x1 < x0 - 5, `${x0} -> ${x1}`);
      check(`${right} steers it right`, x2 > x1 + 5, `${x1} -> ${x2}`);
      check('the keys do not scroll the page', (await page.evaluate(() => scrollY)) === 0);
      await page.close();
    }

    // The on-screen pad of a touch screen: each tap is an arrow key.
    page = await fresh(browser, errors, { hasTouch: true, isMobile: true });
    check('a touch screen shows the on-screen pad', await page.isVisible('[aria-label="Arriba"]'));
    await page.tap('[aria-label="Abajo"]');
    await page.waitForTimeout(200);
    {
      const x0 = await shipX(page);
      await page.tap('[aria-label="Izquierda"]');
      await page.waitForTimeout(800);
      const x1 = await shipX(page);
      check('the pad\'s left arrow steers the ship left', x0 > 0 && x1 > 0 && x1 < x0 - 5,
            `${x0} -> ${x1}`);
    }
    await page.close();

    // A game controller: its d-pad and left stick steer, Start pauses, and the
    // pads are read only while one is connected.
    page = await fresh(browser, errors, {}, fakeGamepad);
    await page.click('#screen');
    await page.waitForTimeout(300);
    {
      const unplugged = await page.evaluate(() => padReads);
      await page.evaluate(() => plugPad(true));
      await page.waitForTimeout(100);
      const x0 = await shipX(page);
      await page.evaluate(() => { fakePad.buttons[14] = { pressed: true, value: 1 }; });
      await page.waitForTimeout(100);
      await page.evaluate(() => { fakePad.buttons[14] = { pressed: false, value: 0 }; });
      await page.waitForTimeout(700);
      const x1 = await shipX(page);
      await page.evaluate(() => { fakePad.axes[0] = 0.9; });
      await page.waitForTimeout(100);
      await page.evaluate(() => { fakePad.axes[0] = 0.1; });
      await page.waitForTimeout(1000);
      const x2 = await shipX(page);
      await page.evaluate(() => { fakePad.buttons[9] = { pressed: true, value: 1 }; });
      await page.waitForTimeout(100);
      const sign = await fieldMiddle(page);
      await page.evaluate(() => plugPad(false));
      const reads = await page.evaluate(() => padReads);
      await page.waitForTimeout(300);
      const later = await page.evaluate(() => padReads);
      check('no controller, no reading', unplugged === 0 && later === reads,
            `${unplugged} before, ${later - reads} after unplugging`);
      check('the d-pad steers the ship left', x0 > 0 && x1 > 0 && x1 < x0 - 5, `${x0} -> ${x1}`);
      check('the left stick steers it right', x2 > x1 + 5, `${x1} -> ${x2}`);
      check('Start pauses', sign > 0, `${sign} sign pixels`);
    }
    await page.close();

    // A pause, by the key or by hiding the tab: nothing moves, not even the
    // meteor that ends an idle game within 4 s, and the game goes on after.
    const pauses = [
      ['P (ended by Pause)', p => p.keyboard.press('KeyP'), p => p.keyboard.press('Pause')],
      ['a hidden tab', p => setVisibility(p, true), p => setVisibility(p, false)],
    ];
    for (const [how, pause, resume] of pauses) {
      page = await fresh(browser, errors);
      await page.keyboard.press('Space');
      await page.waitForTimeout(300);
      await pause(page);
      await page.waitForTimeout(100);
      const sign = await fieldMiddle(page);
      const before = await canvasPixels(page);
      await page.waitForTimeout(4000);
      const after = await canvasPixels(page);
      await resume(page);
      await page.waitForTimeout(800);
      const size = await canvasSize(page);
      const moved = (await canvasPixels(page)).some((v, i) => v !== after[i]);
      check(`paused by ${how}: the sign shows and nothing moves`,
            sign > 0 && before.every((v, i) => v === after[i]), `${sign} sign pixels`);
      check(`paused by ${how}: the game goes on where it was`,
            moved && size === '674x488' && (await fieldMiddle(page)) === 0, size);
      await page.close();
    }

    // Left alone, the meteor ends the game within seconds. Its points are the
    // best so far, shown as a new one and kept in the page's storage; after a
    // reload, a better earlier best is read back and not beaten.
    {
      const warnings = [];
      page = await fresh(browser, errors, {}, null, warnings);
      check('the results screen makes the canvas 677x453', await playToResults(page));
      const kept = await page.evaluate(() => localStorage.getItem('korvalen.best'));
      const first = await recordLines(page);
      check('the points are kept in localStorage', /^[1-9][0-9]*$/.test(kept), kept);
      check('a first best shows as a new one', first[0] > 0 && first[1] > 0, first);
      const better = String(Number(kept) + 100);
      await page.evaluate(b => localStorage.setItem('korvalen.best', b), better);
      await page.reload();
      await page.waitForFunction(() => document.getElementById('screen').width > 1);
      check('after a reload a game reaches the results', await playToResults(page));
      const second = await recordLines(page);
      check('after a reload the kept best shows, not beaten', second[0] > 0 && second[1] === 0,
            second);
      check('a lower score leaves the kept best',
            (await page.evaluate(() => localStorage.getItem('korvalen.best'))) === better);
      check('no warning about the best score', !warnings.some(w => w.includes('korvalen.best')),
            warnings.join(' | '));
      // Playing again: the canvas is the field's again, and a new game runs.
      await page.keyboard.press('Enter');
      await page.waitForTimeout(300);
      check('Enter plays again on the field', (await canvasSize(page)) === '674x488',
            await canvasSize(page));
      await page.close();
    }

    // Storage that cannot be trusted or used: the game plays on, says so on
    // the console, shows no best and leaves a value that is not ours alone.
    const storages = [
      ['a foreign value', () => localStorage.setItem('korvalen.best', '{"level":3}'),
       '{"level":3}'],
      ['storage that throws', () => Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } }),
       null],
    ];
    for (const [what, init, left] of storages) {
      const warnings = [];
      page = await fresh(browser, errors, {}, init, warnings);
      check(`${what}: the game is played to its results`, await playToResults(page));
      const lines = await recordLines(page);
      check(`${what}: no best is shown`, lines[0] === 0 && lines[1] === 0, lines);
      check(`${what}: a console warning names it`,
            warnings.some(w => w.includes('korvalen.best')), warnings.join(' | '));
      if (left !== null)
        check(`${what}: it is left as it was`,
              (await page.evaluate(() => localStorage.getItem('korvalen.best'))) === left);
      await page.close();
    }
    // In real time, side by side: a quiet game, a meteor hit, one steered by keys.
    // The first is hidden for 2.5 s after its first line: the game stands still
    // meanwhile and then goes on as if never hidden.
    const demos = ['idle', 'ends_on_Timermeteoro', 'ends_on_Timerenemigop'];
    const played = await Promise.all(demos.map((d, i) => demoLines(browser, d, errors,
                                                                   i === 0 ? 2500 : 0)));
    check('nothing happens while the tab is hidden', played[0].whileHidden === 0,
          `${played[0].whileHidden} lines`);
    // Without a gesture the browser keeps a demo silent, and says so at most once.
    const refused = played[2].warnings.filter(w => w.includes('AudioContext'));
    check('a silent demo: the browser says so at most once', refused.length <= 1,
          `${refused.length} times`);
    demos.forEach((d, i) => {
      const want = fs.readFileSync(`${replays}/${d}.expected`, 'utf8').trimEnd().split('\n');
      const got = played[i];
      const first = want.findIndex((l, k) => l !== got[k]);
      check(`demo ${d}: the simulator's lines`, first < 0 && got.length === want.length,
            `line ${first + 1}: ${got[first]}`);
    });
    // A demo that cannot be played is named, with the reason, and nothing runs.
    for (const [file, reason] of [['missing.script', '404'], ['bad.script', 'line 2']]) {
      const page = await browser.newPage();
      const said = [];
      page.on('console', m => said.push(m.text()));
      await page.goto(url + '?demo=' + file);
      await page.waitForTimeout(1500);
      const box = await page.evaluate(() => document.getElementById('errors').textContent);
      const told = said.concat(box).join(' | ');
      check(`demo ${file}: the page's error box names it and says why`,
            box.includes(file) && box.includes(reason), told);
      check(`demo ${file}: no game is played`, !said.some(l => l.startsWith('{')), told);
      await page.keyboard.press('Space');
      check(`demo ${file}: the box goes when a game starts`,
            (await page.evaluate(() => document.getElementById('errors').textContent)) === '');
      await page.close();
    }
    // A theme the page was not built with (the unit tests' replaced MIDI file,
    // put in the page's files before the game starts): there is no synthesizer
    // to play it, so the page says so once, as a warning, and plays on silently.
    {
      const page = await browser.newPage();
      const warnings = [];
      page.on('console', m => {
        if (m.type() === 'error' && !m.location().url.endsWith('/api/board')) errors.push(m.text());
        if (m.type() === 'warning') warnings.push(m.text());
      });
      page.on('pageerror', e => errors.push(String(e)));
      await page.addInitScript(() => {
        let module;
        Object.defineProperty(window, 'Module', {
          configurable: true,
          get: () => module,
          set: m => {
            module = m;
            m.onRuntimeInitialized = () => {
              const midi = FS.readFile('/sfx/Tema.mid');
              midi[0x1d] ^= 1;
              FS.writeFile('/sfx/Tema.mid', midi);
            };
          },
        });
      });
      await page.goto(url);
      await page.waitForFunction(() => document.getElementById('screen').width > 1);
      await page.click('#screen');
      const before = await canvasPixels(page);
      await page.waitForTimeout(1200);
      const after = await canvasPixels(page);
      const silent = warnings.filter(w => w.includes('the theme is silent'));
      check('a replaced theme: the page says once that it is silent',
            silent.length === 1 && silent[0].includes('sfx/Tema.mid'), warnings.join(' | '));
      check('a replaced theme: the game plays on without it',
            before.some((v, i) => v !== after[i]) &&
            !(await page.evaluate(() => Module.audio.clips.some(c => c && c.name.includes('Tema')))));
      await page.close();
    }
    check('no console error', errors.length === 0, errors.join(' | '));
  } finally {
    await browser.close();
  }
  process.exit(anyFailed() ? 1 : 0);
})().catch(e => { console.error(e); process.exit(1); });
