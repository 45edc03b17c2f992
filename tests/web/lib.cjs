// What the page's tests share: the verdicts and reading the game off its canvas.
let failed = false;
function check(what, ok, detail) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what + (ok || detail === undefined ? '' : ': ' + detail));
  if (!ok) failed = true;
}
const anyFailed = () => failed;

// Pixels of the canvas as an RGBA array.
const canvasPixels = page => page.evaluate(() => {
  const c = document.getElementById('screen');
  return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
});

// The ship's middle column: in its rows near the bottom of the field, the
// widest run of columns with many lit pixels (a star lights one, the meteor
// is narrower).
const shipX = page => page.evaluate(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 400, c.width, 68).data;
  let best = { from: 0, width: 0 }, from = -1;
  for (let x = 90; x <= c.width; x++) {
    let lit = 0;
    for (let y = 0; x < c.width && y < 68; y++) {
      const i = (y * c.width + x) * 4;
      if (d[i] + d[i + 1] + d[i + 2] > 300) lit++;
    }
    if (lit >= 6 && from < 0) from = x;
    if (lit < 6 && from >= 0) {
      if (x - from > best.width) best = { from, width: x - from };
      from = -1;
    }
  }
  return best.width ? best.from + best.width / 2 : -1;
});

// The lowest row of the ship in its column `x`, from the bottom of the field up
// to row 300 (the meteor's first pass is still above it in the first seconds).
const shipBottom = (page, x) => page.evaluate(x => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(x - 15, 300, 30, 168).data;
  for (let y = 167; y >= 0; y--) {
    let lit = 0;
    for (let k = 0; k < 30; k++) {
      const i = (y * 30 + k) * 4;
      if (d[i] + d[i + 1] + d[i + 2] > 300) lit++;
    }
    if (lit >= 6) return 300 + y;
  }
  return -1;
}, x);

const canvasSize = page => page.evaluate(() => {
  const c = document.getElementById('screen');
  return c.width + 'x' + c.height;
});
const firstFrame = page =>
  page.waitForFunction(() => document.getElementById('screen').width > 1, null, { timeout: 20000 });
// Left alone, the meteor ends a game within seconds; true once the results
// screen has the canvas.
const results = page => page.waitForFunction(() => {
  const c = document.getElementById('screen');
  return c.width === 677 && c.height === 453;
}, null, { timeout: 20000 }).then(() => true, () => false);

module.exports = { check, anyFailed, canvasPixels, shipX, shipBottom, canvasSize, firstFrame,
                   results };
