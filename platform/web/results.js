// The results' own part of the page: the name of the game just ended (for
// the ten best kept in this browser, and for a board), the lists with a link
// to watch each entry, and, when the page is served by korvalen-board, the
// button that sends the game there. Nothing is ever sent but by the player.
(() => {
  const panel = $('panel'), field = $('name'), answer = $('answer');
  const save = $('save'), send = $('send'), showLists = $('show-lists');
  const NAME_KEY = 'korvalen.name';
  let game = null;  // what the game just ended gave the page (see app/web_results.cpp)
  let sent = false;

  // A board answers its API with JSON; a plain file server has no such path
  // (and says 404, once). A demo sends nothing, so it does not ask.
  const query = new URLSearchParams(location.search);
  const board = query.has('demo') || query.has('watch') ? Promise.resolve(null)
    : fetch('api/board', { cache: 'no-store' })
    .then(r => (r.ok ? r.json() : null))
    .then(b => (b && Array.isArray(b.entries) ? b : null))
    .catch(() => null);

  // Letters (ASCII and Latin-1's), digits and spaces, as the table and the
  // board keep them.
  const notAllowed = /[^0-9A-Za-z \u00C0-\u00D6\u00D8-\u00F6\u00F8-\u00FF]/g;
  field.addEventListener('input', () => {
    const clean = field.value.replace(notAllowed, '').slice(0, 12);
    if (clean !== field.value) field.value = clean;
  });
  // Typing a name is nobody else's: neither the game's (which would steer,
  // pause or start again) nor the page's keys. Escape hands the keys back.
  addEventListener('keydown', e => {
    if (!panel.contains(e.target)) return;
    e.stopImmediatePropagation();
    if (e.key === 'Escape') e.target.blur();
  }, true);
  // A button clicked keeps no focus, so the next Enter is the game's again.
  panel.addEventListener('click', e => {
    const b = e.target.closest('button');
    if (b && e.detail > 0) b.blur();
  });

  function tell(text, refused) {
    answer.textContent = text;
    answer.classList.toggle('refused', Boolean(refused));
  }
  function keepName(name) {
    if (!name) return;
    try { localStorage.setItem(NAME_KEY, name); } catch (e) {}
  }
  const points = n => n + (n === 1 ? ' punto' : ' puntos');

  function entryItem(text, href) {
    const li = document.createElement('li');
    li.append(text);
    if (href) {
      const a = document.createElement('a');
      a.href = href;
      a.textContent = 'Ver';
      a.setAttribute('aria-label', 'Ver la partida de ' + text);
      li.append(a);
    }
    return li;
  }
  const describe = e => `${e.name || '(sin nombre)'}: ${points(e.points)}` +
                        (e.rank ? ', ' + e.rank : '');

  function showLocal() {
    $('local-list').replaceChildren(...game.table.map(e =>
      entryItem(describe(e), e.watch ? '?watch=' + e.place : null)));
  }
  function showBoard(b) {
    $('board-title').hidden = $('board-list').hidden = !b;
    if (!b) return;
    $('board-list').replaceChildren(...b.entries.map(e =>
      entryItem(describe(e), '?demo=' + encodeURIComponent(`api/games/${e.id}/script`))));
  }
  const refreshBoard = () => fetch('api/board?limit=10', { cache: 'no-store' })
    .then(r => r.json()).then(showBoard).catch(() => {});

  function saveName() {
    const name = field.value.trim();
    keepName(name);
    if (game.place === null) return true;
    const ok = Module.ccall('korvalen_name', 'number', ['string'], [name]);
    if (!ok) tell('Ese nombre no vale: letras, cifras y espacios, hasta 12.', true);
    return Boolean(ok);
  }
  save.onclick = () => { if (saveName()) tell('Nombre guardado.'); };
  send.onclick = () => sendGame();

  async function sendGame() {
    if (sent || !game) return;
    const name = field.value.trim();
    if (game.place !== null && name) saveName();
    keepName(name);
    send.disabled = true;
    tell('Enviando\u2026');
    let r, body;
    try {
      r = await fetch('api/games', {
        method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ name, script: game.script }),
      });
      body = await r.json().catch(() => ({}));
    } catch (e) {
      tell('No se pudo enviar: sin conexi\u00f3n con el tablero.', true);
      send.disabled = false;
      return;
    }
    if (!r.ok) {
      tell('El tablero no la acept\u00f3: ' + (body.error || 'HTTP ' + r.status), true);
      send.disabled = false;
      return;
    }
    sent = true;
    send.textContent = 'Enviada';
    tell((r.status === 200 ? 'Ya estaba en el tablero: ' : 'En el tablero: ') +
         `puesto ${body.place}, ${points(body.points)}` + (body.rank ? ', ' + body.rank : '') + '.');
    refreshBoard();
  }
  // Enter in the field sends where there is a board, else keeps the name.
  $('name-form').addEventListener('submit', e => {
    e.preventDefault();
    if (!send.hidden) sendGame();
    else save.click();
  });

  showLists.onclick = () => {
    const open = $('lists').hidden;
    $('lists').hidden = !open;
    showLists.setAttribute('aria-expanded', String(open));
    fit();
  };

  Module.onResults = async r => {
    const first = game === null;
    game = Module.results = r;
    showLocal();
    if (!first) return;
    sent = false;
    let stored = null;
    try { stored = localStorage.getItem(NAME_KEY); } catch (e) {}
    field.value = stored !== null ? stored : r.name;
    save.hidden = r.place === null;
    tell('');
    const b = await board;
    send.hidden = !b;
    send.disabled = false;
    send.textContent = 'Enviar al tablero';
    // Nothing to name and no board: only the lists.
    $('name-form').querySelector('label').hidden = field.hidden = !b && r.place === null;
    showBoard(b);
    panel.hidden = false;
    fit();
    if (b) refreshBoard();
  };
  const started = Module.onGameStarted;
  Module.onGameStarted = () => {
    started();
    game = null;
    if (!panel.hidden) {
      panel.hidden = true;
      fit();
    }
  };
})();
