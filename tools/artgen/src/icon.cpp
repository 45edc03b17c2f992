// The application icon at each size it is installed in. The 32-pixel one is
// the window's own; the others are drawn for their size rather than scaled:
// single-pixel stars and a one-pixel outline up to 64 pixels, where every
// pixel shows, and glowing stars, a planet and an exhaust trail where there
// is room for them.
#include <algorithm>
#include <cmath>

#include "noise.h"
#include "palette.h"
#include "rng.h"
#include "sprites.h"

namespace art {
namespace {

constexpr Rgb kDeep{2, 2, 8}, kViolet{46, 22, 70}, kTeal{8, 40, 62};

Canvas window_icon() {
  Canvas c(32, 32);
  // A faint nebula so the icon is not a black square at small sizes.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float dx = (x - 20.0f) / 22.0f, dy = (y - 9.0f) / 18.0f;
      float g = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      float n = fbm(x * 0.18f, y * 0.18f, 3.0f, 3, 12);
      c.set(x, y, mix(kDeep, kViolet, g * g * (0.4f + n)));
    }
  Rng rng(0x1C0);
  for (int i = 0; i < 22; ++i) {
    int x = rng.below(32), y = rng.below(32);
    bool red = rng.chance(0.25f);
    float b = rng.range(0.4f, 1.0f);
    c.set(x, y, scale(red ? Rgb{255, 110, 100} : Rgb{255, 255, 255}, b));
  }
  c.draw(fighter(1), 1, 1);
  return c;
}

// The window icon's nebula laid out on the same 32-unit grid, with finer
// noise and a second, cooler cloud low on the right as the size allows.
void nebula(Canvas& c, float k, bool detailed) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const float u = (x + 0.5f) / k - 0.5f, v = (y + 0.5f) / k - 0.5f;
      float dx = (u - 20.0f) / 22.0f, dy = (v - 9.0f) / 18.0f;
      float g = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      float n = fbm(u * 0.18f, v * 0.18f, 3.0f, detailed ? 5 : 3, 12);
      Rgb col = mix(kDeep, kViolet, g * g * (0.4f + n));
      if (detailed) {
        float ex = (u - 27.0f) / 14.0f, ey = (v - 27.0f) / 10.0f;
        float h = std::max(0.0f, 1.0f - std::sqrt(ex * ex + ey * ey));
        col = mix(col, kTeal, h * h * fbm(u * 0.3f, v * 0.3f, 7.0f, 4, 31));
      }
      c.set(x, y, col);
    }
}

void pixel_stars(Canvas& c, Rng& rng, int count) {
  const int n = c.width();
  for (int i = 0; i < count; ++i) {
    int x = rng.below(n), y = rng.below(n);
    bool red = rng.chance(0.25f);
    float b = rng.range(0.4f, 1.0f);
    Rgb col = scale(red ? Rgb{255, 110, 100} : Rgb{255, 255, 255}, b);
    c.set(x, y, col);
    if (b > 0.9f && n >= 64) {  // the brightest few twinkle with a small cross
      for (auto [ox, oy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (c.inside(x + ox, y + oy)) c.blend(x + ox, y + oy, col, 0.45f, kDeep);
    }
  }
}

// Stars as soft discs, the brightest with four spikes.
void glowing_stars(Canvas& c, Rng& rng, int count, float k) {
  for (int i = 0; i < count; ++i) {
    const float cx = rng.range(0, float(c.width())), cy = rng.range(0, float(c.height()));
    const bool red = rng.chance(0.25f);
    const float b = rng.range(0.35f, 1.0f);
    const float r = k * rng.range(0.12f, 0.3f) * (0.5f + b);
    const Rgb col = red ? Rgb{255, 120, 105} : Rgb{235, 240, 255};
    const bool spikes = b > 0.88f;
    const int reach = static_cast<int>(std::ceil(spikes ? r * 7 : r * 3));
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
      for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
        if (!c.inside(x, y)) continue;
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        const float d = std::sqrt(dx * dx + dy * dy) / r;
        float a = b * std::exp(-d * d * 0.9f);
        if (spikes) {
          const float thin = std::min(std::abs(dx), std::abs(dy)) / (0.35f * r);
          a = std::max(a, b * 0.8f * std::exp(-thin * thin) * std::max(0.0f, 1.0f - d / 7.0f));
        }
        if (a > 0.02f) c.set(x, y, mix(c.get(x, y), col, std::min(1.0f, a)));
      }
  }
}

// A long glow behind the nozzles, drawn under the fighter.
void exhaust(Canvas& c, float x, float y, float s) {
  for (int py = 0; py < c.height(); ++py)
    for (int px = 0; px < c.width(); ++px) {
      const float dx = (px + 0.5f - x) / (2.4f * s), dy = (py + 0.5f - y) / (9.0f * s);
      if (dy < 0) continue;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::max(0.0f, 1.0f - d);
      if (a <= 0) continue;
      c.set(px, py, mix(c.get(px, py), tones::kFlame.step(a), std::min(1.0f, a * 1.4f)));
    }
}

// 128 pixels and up: glowing stars, a planet and the fighter's exhaust. The
// fighter spans `share` of the side, moved up and right by `lift` of it.
Canvas roomy_icon(int size, float share, float lift) {
  const float k = size / 32.0f;
  Canvas c(size, size);
  nebula(c, k, true);
  Rng rng(0x1C0 + static_cast<std::uint32_t>(size));
  glowing_stars(c, rng, size == 128 ? 40 : 70, k);
  // A red planet low on the left, most of it out of the picture.
  const int pw = static_cast<int>(size * 0.9f);
  c.draw(red_planet(pw, pw, pw * 0.49f), -pw / 2, size - pw / 3);
  const float s = size * share / 30.0f;
  Canvas ship = fighter(s);
  if (size >= 256) ship.outline(kOutline);  // a one-pixel line would vanish here
  const int shift = static_cast<int>(size * lift);
  const int x = (size - ship.width()) / 2 + shift, y = (size - ship.height()) / 2 - shift;
  exhaust(c, x + 15.0f * s, y + 27.0f * s, s);
  c.draw(ship, x, y);
  return c;
}

}  // namespace

Canvas icon(int size) {
  if (size == 32) return window_icon();
  if (size >= 128) return roomy_icon(size, 0.78f, 1.0f / 16);
  const float k = size / 32.0f;
  Canvas c(size, size);
  nebula(c, k, false);
  Rng rng(0x1C0 + static_cast<std::uint32_t>(size));
  pixel_stars(c, rng, static_cast<int>(22 * k));
  // 45 and 60 pixels: every part of the fighter lands on whole pixels.
  const float s = size == 48 ? 1.5f : 2.0f;
  Canvas ship = fighter(s);
  const int at = (size - ship.width()) / 2;
  c.draw(ship, at, at);
  return c;
}

Canvas maskable_icon(int size) {
  // Launchers cut the picture to a shape of their own that keeps at least a
  // circle of 80 % of the side: the fighter stays inside it, centred.
  return roomy_icon(size, 0.48f, 0);
}

}  // namespace art
