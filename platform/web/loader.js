// The game's files, fetched by the page itself so that it can show how far
// they have come, name one that fails, and keep them for playing offline
// under this build's name (the service worker's cache).
// Nothing here is global: korvalen.js declares its own names.
(() => {
  const build = '@KORVALEN_WEB_VERSION@';
  const files = ['korvalen.js', 'korvalen.wasm', 'korvalen.data'];
  const bytes = {}, loaded = {};
  function showProgress() {
    const all = Object.values(bytes);
    $('progress').max = all.reduce((n, b) => n + b.total, 0) || 1;
    $('progress').value = all.reduce((n, b) => n + b.got, 0);
  }
  async function download(name) {
    let r;
    try {
      r = await fetch(name);
    } catch (e) {
      throw new Error(name + ': sin conexi\u00f3n');
    }
    if (!r.ok) throw new Error(name + ': HTTP ' + r.status + ' ' + r.statusText);
    const copy = r.clone();
    const keep = window.caches && caches.open('korvalen-' + build)
      .then(c => c.put(name, copy)).catch(() => {});
    const b = bytes[name] = { got: 0, total: +r.headers.get('Content-Length') || 0 };
    const reader = r.body.getReader(), parts = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      b.got += value.length;
      showProgress();
    }
    await keep;
    return new Blob(parts).arrayBuffer();
  }
  async function load() {
    try {
      await Promise.all(files.map(async name => {
        loaded[name] = loaded[name] || await download(name);
      }));
    } catch (e) {
      console.error('korvalen: ' + e.message);
      showError('No se pudo cargar ' + e.message, ['Reintentar', load]);
      return;
    }
    Module.wasmBinary = loaded['korvalen.wasm'];
    Module.getPreloadedPackage = () => loaded['korvalen.data'];
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([loaded['korvalen.js']],
                                              { type: 'text/javascript' }));
    document.body.appendChild(script);
    if ('serviceWorker' in navigator)
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
  }
  load();
})();
