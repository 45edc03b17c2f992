// The page around the game: the canvas's size and the arrows beside it, the
// sound switch, the fullscreen button, the error box, input held until the
// game can take it, and the runtime's Module. loader.js then fetches the game.
const $ = id => document.getElementById(id);
const canvas = $('screen');
const touch = matchMedia('(pointer: coarse)').matches;
document.documentElement.classList.toggle('touch', touch);
const upright = matchMedia('(orientation: portrait)');

// The canvas keeps the active window's own size; CSS scales it to the room
// left beside the arrows: by the largest whole factor that fits, so every
// pixel stays square and sharp, or where not even the window's own size
// fits, smoothly down to whatever does. Until the game paints, the room is
// kept for the field, so nothing jumps when it comes.
function fit() {
  const [w, h] = canvas.width > 1 ? [canvas.width, canvas.height] : [674, 488];
  const main = $('main'), gap = parseFloat(getComputedStyle(main).columnGap) || 0;
  let roomW = main.clientWidth, roomH = main.clientHeight;
  if (touch) {
    const a = $('pad-a').getBoundingClientRect(), b = $('pad-b').getBoundingClientRect();
    if (upright.matches) roomH -= Math.max(a.height, b.height) + gap;
    else roomW -= a.width + b.width + 2 * gap;
  }
  let k = Math.min(roomW / w, roomH / h);
  if (k >= 1) k = Math.floor(k);
  canvas.style.width = Math.floor(w * k) + 'px';
  canvas.style.height = Math.floor(h * k) + 'px';
  canvas.classList.toggle('smooth', k < 1);
}
addEventListener('resize', fit);
fit();

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
}
const fullscreen = $('fullscreen');
fullscreen.hidden = !document.fullscreenEnabled;
fullscreen.onclick = () => { toggleFullscreen(); fullscreen.blur(); };
document.addEventListener('fullscreenchange', () => {
  fullscreen.textContent = document.fullscreenElement ? 'Salir de pantalla completa'
                                                      : 'Pantalla completa';
});
addEventListener('keydown', e => {
  if (e.altKey && e.key === 'Enter') { e.preventDefault(); toggleFullscreen(); }
});

// The sound's switch, kept between visits; the game's M reaches it through
// Module.toggleMute. Silence is a gain of 0, so every clip plays on unheard
// and the game's timing does not change.
const mute = $('mute');
function setMuted(on) {
  Module.muted = on;
  mute.textContent = on ? 'Sonido: no' : 'Sonido: s\u00ed';
  mute.setAttribute('aria-pressed', String(on));
  if (Module.audio) Module.audio.out.gain.value = on ? 0 : 1;
}
mute.onclick = () => { Module.toggleMute(); mute.blur(); };

// A message at the top of the page, which the player can close; `action`
// adds a button of its own.
function showError(text, action) {
  const item = document.createElement('div');
  item.className = 'error';
  item.textContent = text;
  for (const [label, run] of [action, ['Aceptar', () => {}]].filter(Boolean)) {
    const b = document.createElement('button');
    b.textContent = label;
    b.onclick = () => { item.remove(); run(); };
    item.appendChild(b);
  }
  $('errors').appendChild(item);
}

// Input before the game can take it is held and handed over once it can,
// in order, so the press that starts the game still counts.
let ready = false;
const held = [];
function send(deliver) {
  if (ready) deliver();
  else held.push(deliver);
}
addEventListener('keydown', e => {
  if (ready || e.altKey || e.ctrlKey || e.metaKey || e.repeat) return;
  const { keyCode, code } = e;
  if (keyCode === 32 || (keyCode >= 37 && keyCode <= 40)) e.preventDefault();
  send(() => Module.ccall('korvalen_key_down', null, ['number', 'string'], [keyCode, code]));
});
$('stage').addEventListener('pointerdown', e => {
  if (e.button > 0) return;
  e.preventDefault();
  send(() => Module._korvalen_tap());
});
// The arrows act as they are pressed, each finger for itself.
for (const b of document.querySelectorAll('.pad button')) {
  b.addEventListener('pointerdown', e => {
    e.preventDefault();
    send(() => Module._korvalen_key(+b.dataset.key));
  });
  b.addEventListener('contextmenu', e => e.preventDefault());
}

var Module = {
  canvas,
  onWindowShown: fit,
  printErr: text => console.error(text),
  showError,
  toggleMute: () => {
    setMuted(!Module.muted);
    try { localStorage.setItem('korvalen.mute', Module.muted ? '1' : '0'); } catch (e) {}
  },
  onGameStarted: () => {
    $('hint').hidden = true;
    $('errors').replaceChildren();
  },
  postRun: [() => {
    ready = true;
    $('progress').hidden = true;
    $('prompt').textContent = touch ? 'Toca para empezar' : 'Pulsa una tecla para empezar';
    held.splice(0).forEach(deliver => deliver());
  }],
};
{
  let stored = null;
  try { stored = localStorage.getItem('korvalen.mute'); } catch (e) {}
  setMuted(stored === '1');
}

// ?demo=FILE: a korvalen-sim script from beside the page (or a board's
// game, api/games/ID/script), played at once; ?watch=N: an entry of the ten
// best kept here, which the game reads itself.
const demo = new URLSearchParams(location.search).get('demo');
if (new URLSearchParams(location.search).has('watch')) $('hint').hidden = true;
if (demo) {
  $('hint').hidden = true;
  Module.preRun = [() => {
    addRunDependency('demo');
    fetch(demo)
      .then(r => { if (!r.ok) throw new Error(r.status + ' ' + r.statusText); return r.text(); })
      .then(text => FS.writeFile('/demo.script', text))
      .catch(e => {
        const text = demo + ': cannot load the demo: ' + e.message;
        console.error(text);
        showError(text);
      })
      .finally(() => removeRunDependency('demo'));
  }];
}
