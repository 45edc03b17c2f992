// Recordings of windows as animated GIF, through giflib's encoder one frame at
// a time, so a long recording never sits in memory. Every colour is kept
// exactly: a frame stores only the pixels that changed (the rest see-through),
// and a frame whose changes need more than one colour table is stored as a
// few images, each with a table of its own.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/errors.h"
#include "platform/new_file.h"
#include "tools/sim/picture_writers.h"

namespace sim {

namespace {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// Pixels are 24-bit colours; these two values are neither.
constexpr std::uint32_t kUncovered = 0x01000000u;  // outside every window so far
constexpr std::uint32_t kKeep = 0x02000000u;       // unchanged: the pixel below shows

// One image of a frame: its place, its pixels as indices and its colour table.
struct Image {
  Rect rect;
  std::vector<GifPixelType> indices;
  std::vector<GifColorType> palette;
  int transparent = NO_TRANSPARENT_COLOR;
};

// Indexes the pixels of `r` (kKeep for those equal in `before`), or says that
// they need more than one table.
class Indexer {
 public:
  bool run(const std::uint32_t* now, const std::uint32_t* before, int stride, const Rect& r,
           Image& out) {
    keys_.fill(kEmpty);
    out.rect = r;
    out.palette.clear();
    out.indices.resize(static_cast<std::size_t>(r.width) * r.height);
    bool keeps = false;
    GifPixelType* dst = out.indices.data();
    for (int y = r.top; y < r.top + r.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * stride;
      for (int x = r.left; x < r.left + r.width; ++x) {
        const std::uint32_t c = before && before[row + x] == now[row + x] ? kKeep : now[row + x];
        keeps |= c == kKeep;
        unsigned slot = (c * 0x9E3779B1u) >> 22;
        while (keys_[slot] != c && keys_[slot] != kEmpty) slot = (slot + 1) & (kSlots - 1);
        if (keys_[slot] == kEmpty) {
          if (out.palette.size() == 256) return false;
          keys_[slot] = c;
          values_[slot] = static_cast<GifPixelType>(out.palette.size());
          out.palette.push_back({static_cast<GifByteType>(c >> 16),
                                 static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)});
        }
        *dst++ = values_[slot];
      }
    }
    out.transparent = NO_TRANSPARENT_COLOR;
    if (keeps) {
      unsigned slot = (kKeep * 0x9E3779B1u) >> 22;
      while (keys_[slot] != kKeep) slot = (slot + 1) & (kSlots - 1);
      out.transparent = values_[slot];
    }
    // giflib wants tables of a power of two, at least 2.
    std::size_t size = 2;
    while (size < out.palette.size()) size *= 2;
    out.palette.resize(size, GifColorType{0, 0, 0});
    return true;
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  static constexpr int kSlots = 1024;  // power of two, 4x the most kept

  std::array<std::uint32_t, kSlots> keys_;
  std::array<GifPixelType, kSlots> values_;
};

// Cuts a rectangle into as few bands of whole rows as fit one table each (a
// row too busy for one is halved); a single pixel always fits.
void split_exact(Indexer& indexer, const std::uint32_t* now, const std::uint32_t* before,
                 int stride, const Rect& r, std::vector<Image>& out) {
  Image image;
  if (indexer.run(now, before, stride, r, image)) {
    out.push_back(std::move(image));
    return;
  }
  if (r.height == 1) {
    const int w = r.width / 2;
    split_exact(indexer, now, before, stride, {r.left, r.top, w, 1}, out);
    split_exact(indexer, now, before, stride, {r.left + w, r.top, r.width - w, 1}, out);
    return;
  }
  // The most rows from the top that fit, by bisection: fits(lo), not fits(hi).
  int lo = 0, hi = r.height;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (indexer.run(now, before, stride, {r.left, r.top, r.width, mid}, image) ? lo : hi) = mid;
  }
  if (lo == 0) {
    split_exact(indexer, now, before, stride, {r.left, r.top, r.width, 1}, out);
    lo = 1;
  } else {
    indexer.run(now, before, stride, {r.left, r.top, r.width, lo}, image);
    out.push_back(std::move(image));
  }
  split_exact(indexer, now, before, stride, {r.left, r.top + lo, r.width, r.height - lo}, out);
}

bool valid_view(const PixelView& v) {
  return v.pixels != nullptr && v.width > 0 && v.height > 0 && v.pitch >= v.width;
}

// GIF delays are 16-bit centiseconds.
constexpr int kMaxDelayCs = 65535;
// Browsers stretch 0 and 1 to a tenth of a second, so 2 is the shortest that plays as
// written.
constexpr int kMinDelayCs = 2;

}  // namespace

struct GifRecorder::Impl {
  std::string path;
  std::optional<kv::NewFile> file;  // takes `path` only once it is whole
  int width = 0;                    // the most any frame may cover
  int height = 0;
  int used_width = 0;  // what the frames did cover: the canvas written at the end
  int used_height = 0;
  GifFileType* gif = nullptr;
  std::string error;  // the first failure, reported by finish()
  bool finished = false;

  std::vector<std::uint32_t> canvas;  // what the file shows after the frames written so far
  std::vector<std::uint32_t> next;
  int shown_width = 0;  // the window the last frame showed
  int shown_height = 0;

  // The newest frame waits until the next one shows whether its delay has to grow.
  std::vector<Image> pending;
  int pending_delay = 0;
  Indexer indexer;

  void gif_failed(const char* what, int code) {
    if (!error.empty()) return;
    // A failed write: the file knows why better than giflib does.
    if (file && !file->error().empty()) {
      error = path + ": " + what + " (" + file->error() + ")";
      return;
    }
    const char* text = GifErrorString(code);
    error =
        path + ": " + what + " (" + (text ? text : "giflib error " + std::to_string(code)) + ")";
  }

  void open() {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
      error = path + ": cannot record a " + std::to_string(width) + "x" + std::to_string(height) +
              " GIF";
      return;
    }
    file.emplace(path);
    if (!file->error().empty()) {
      error = path + ": cannot write GIF (" + file->error() + ")";
      return;
    }
    int code = 0;
    gif = EGifOpen(this, put_bytes, &code);
    if (gif == nullptr) {
      gif_failed("cannot write GIF", code);
      return;
    }
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_ERROR)
      return gif_failed("cannot write GIF", gif->Error);
    // Loop forever.
    static const GifByteType kNetscape[] = "NETSCAPE2.0";
    static const GifByteType kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 3, kLoop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR)
      return gif_failed("cannot write GIF", gif->Error);
    const std::size_t area = static_cast<std::size_t>(width) * height;
    canvas.assign(area, kUncovered);
    next.assign(area, kUncovered);
  }

  void add(const PixelView& view, int delay_cs) {
    if (gif == nullptr || !error.empty() || finished) return;
    delay_cs = std::clamp(delay_cs, 0, kMaxDelayCs);

    const bool has_pixels = valid_view(view);
    const int w = has_pixels ? std::min(view.width, width) : 0;
    const int h = has_pixels ? std::min(view.height, height) : 0;
    for (int y = 0; y < height; ++y) {
      std::uint32_t* row = next.data() + static_cast<std::size_t>(y) * width;
      int x = 0;
      if (y < h) {
        const std::uint32_t* src = view.pixels + static_cast<std::size_t>(y) * view.pitch;
        for (; x < w; ++x) row[x] = src[x] & 0xFFFFFF;
      }
      std::fill(row + x, row + width, kUncovered);
    }
    used_width = std::max(used_width, w);
    used_height = std::max(used_height, h);

    // A smaller window leaves nothing of the one before beside it.
    if (!pending.empty() && (w < shown_width || h < shown_height)) {
      write_pending();
      clear({0, 0, shown_width, shown_height});
    }
    shown_width = w;
    shown_height = h;

    const Rect changed = changed_rect();
    if (changed.empty()) {
      if (pending.empty()) return;  // nothing to show yet
      if (pending_delay + delay_cs <= kMaxDelayCs) {
        pending_delay += delay_cs;
        return;
      }
      // The pause outlasts what one frame can say; repeat a pixel to carry on.
      write_pending();
      start_pending(Rect{0, 0, 1, 1}, delay_cs, false);
      return;
    }
    write_pending();
    std::swap(canvas, next);
    start_pending(changed, delay_cs, true);
  }

  // Where `next` differs from `canvas`, ignoring what no window covers.
  Rect changed_rect() const {
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* a = canvas.data() + static_cast<std::size_t>(y) * width;
      const std::uint32_t* b = next.data() + static_cast<std::size_t>(y) * width;
      int l = -1, r = -1;
      for (int x = 0; x < width; ++x)
        if (a[x] != b[x] && b[x] != kUncovered) {
          if (l < 0) l = x;
          r = x;
        }
      if (l < 0) continue;
      if (top < 0) top = y;
      bottom = y;
      left = std::min(left, l);
      right = std::max(right, r);
    }
    if (top < 0) return Rect{};
    return Rect{left, top, right - left + 1, bottom - top + 1};
  }

  // `canvas` holds the frame; `next` what was shown before it.
  void start_pending(const Rect& r, int delay_cs, bool against_before) {
    pending.clear();
    split_exact(indexer, canvas.data(), against_before ? next.data() : nullptr, width, r, pending);
    pending_delay = delay_cs;
  }

  bool put_control(int delay_cs, int disposal, int transparent) {
    GraphicsControlBlock control{};
    control.DisposalMode = disposal;
    control.UserInputFlag = false;
    control.DelayTime = delay_cs;
    control.TransparentColor = transparent;
    GifByteType ext[4];
    const std::size_t ext_len = EGifGCBToExtension(&control, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(ext_len), ext) == GIF_ERROR)
      return gif_failed("cannot write GIF", gif->Error), false;
    return true;
  }

  void put_image(const Image& image, int delay_cs, int disposal) {
    if (!error.empty() || !put_control(delay_cs, disposal, image.transparent)) return;
    ColorMapObject* map =
        GifMakeMapObject(static_cast<int>(image.palette.size()), image.palette.data());
    if (map == nullptr) {
      error = path + ": cannot write GIF (out of memory)";
      return;
    }
    const Rect& r = image.rect;
    const int put = EGifPutImageDesc(gif, r.left, r.top, r.width, r.height, false, map);
    GifFreeMapObject(map);
    if (put == GIF_ERROR) return gif_failed("cannot write GIF", gif->Error);
    for (int y = 0; y < r.height; ++y)
      if (EGifPutLine(gif,
                      const_cast<GifPixelType*>(image.indices.data()) +
                          static_cast<std::size_t>(y) * r.width,
                      r.width) == GIF_ERROR)
        return gif_failed("cannot write GIF", gif->Error);
  }

  // The parts of one frame follow each other at once; the last one stands.
  void write_pending() {
    for (std::size_t i = 0; i < pending.size(); ++i) {
      const bool last = i + 1 == pending.size();
      put_image(pending[i], last ? std::max(pending_delay, kMinDelayCs) : 0, DISPOSE_DO_NOT);
    }
    pending.clear();
  }

  // An image that changes nothing and, once shown, clears `r` to see-through.
  void clear(const Rect& r) {
    Image image;
    image.rect = r;
    image.indices.assign(static_cast<std::size_t>(r.width) * r.height, 0);
    image.palette.assign(2, GifColorType{0, 0, 0});
    image.transparent = 0;
    put_image(image, 0, DISPOSE_BACKGROUND);
    std::fill(canvas.begin(), canvas.end(), kUncovered);
  }

  // giflib's writer: what it is given goes to the new file.
  static int put_bytes(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* self = static_cast<Impl*>(gif->UserData);
    return self->file->write({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n)})
               ? n
               : 0;
  }

  void close() {
    if (finished) return;
    finished = true;
    write_pending();
    if (gif == nullptr) return;
    int code = 0;
    if (EGifCloseFile(gif, &code) == GIF_ERROR) gif_failed("cannot write GIF", code);
    gif = nullptr;
    if (!error.empty()) return;  // the new file is dropped with `file`
    if (used_width > 0) shrink_screen();
    if (const std::string why = file->finish(); !why.empty())
      error = path + ": cannot write GIF (" + why + ")";
  }

  // The logical screen is written first, before the frames say how much of it
  // they use; it is made to fit them once they have.
  void shrink_screen() {
    const char size[4] = {static_cast<char>(used_width & 0xFF), static_cast<char>(used_width >> 8),
                          static_cast<char>(used_height & 0xFF),
                          static_cast<char>(used_height >> 8)};
    constexpr std::uint64_t kScreenSize = 6;  // after "GIF89a"
    file->write_at(kScreenSize, {size, sizeof size});
  }
};

GifRecorder::GifRecorder(std::string path, int max_width, int max_height)
    : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->width = max_width;
  impl_->height = max_height;
  impl_->open();
}

GifRecorder::~GifRecorder() {
  impl_->close();
}

void GifRecorder::add_frame(PixelView view, int delay_cs) {
  impl_->add(view, delay_cs);
}

void GifRecorder::finish() {
  impl_->close();
  if (!impl_->error.empty()) throw kv::EPlatformError(impl_->error);
}

}  // namespace sim
