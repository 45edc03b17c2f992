// GIF reading over giflib, record by record, from memory or straight from the file; the
// codes of the image data are decoded by GifLzw (gif_lzw.h). Every size is checked
// against the decoding budget before the memory for it is taken, so a hostile file costs
// at most a bounded amount of memory, and a large honest one loads.
//
// Choices made where GIF leaves room:
//  - A frame that reaches outside the logical screen is clipped to it, as browsers do.
//  - A pixel whose index is beyond its colour map refuses the file (unless it is the
//    transparent index), since no sane painting program writes such a file.
//  - The screen starts transparent and "restore to background" clears to transparent,
//    as browsers do; the background colour index is ignored.
//  - Each frame is the screen as shown while that frame stands: the disposal of the
//    earlier frames is applied, its own disposal only shows in the next frame.
//  - A missing trailer counts as truncation.

#include "platform/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/decode_budget.h"
#include "platform/errors.h"
#include "platform/gif_lzw.h"

namespace kv {
namespace {

// What each kept frame costs besides its pixels: the frame record, giflib's record of the
// image with its own copy of a local colour map, and the allocator's share.
constexpr std::uint64_t kFrameOverhead = sizeof(GifFrame) + sizeof(SavedImage) + 3 * 256 + 128;

// Browsers stretch 0 and 1 centisecond delays to a tenth of a second; animations made
// for them are timed with that in mind.
constexpr int kShortDelayMs = 100;

[[noreturn]] void fail(const std::string& name, const std::string& what) {
  throw EInvalidGraphic(name + ": " + what);
}

[[noreturn]] void fail_corrupt(const std::string& name, const std::string& detail) {
  fail(name, "truncated or corrupt GIF data (" + detail + ")");
}

[[noreturn]] void fail_giflib(const std::string& name, int code) {
  const char* text = GifErrorString(code);
  fail_corrupt(name, text ? text : "giflib error " + std::to_string(code));
}

std::string size_text(long w, long h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

// Where the bytes come from. A file is read as giflib asks for it, so its size alone
// never costs memory.
class Source {
 public:
  virtual ~Source() = default;
  // Up to `n` bytes into `out`; fewer only at the end or on a read error. It does not
  // throw, since it is called from inside giflib.
  virtual std::size_t read(std::uint8_t* out, std::size_t n) = 0;
  virtual bool failed() const { return false; }
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t read(std::uint8_t* out, std::size_t n) override {
    n = std::min(n, bytes_.size() - pos_);
    if (n == 0) return 0;  // an empty span may have no data pointer at all
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

class FileSource : public Source {
 public:
  explicit FileSource(const std::string& path) : in_(path, std::ios::binary) {
    if (!in_) fail(path, "cannot be read");
  }
  std::size_t read(std::uint8_t* out, std::size_t n) override {
    if (in_.bad()) return 0;
    in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in_.gcount());
  }
  bool failed() const override { return in_.bad(); }

 private:
  std::ifstream in_;
};

// giflib reads the header again itself, so the bytes already taken for the early checks
// are handed back first.
struct GifInput {
  Source* source = nullptr;
  std::array<std::uint8_t, 13> head{};
  std::size_t head_size = 0;
  std::size_t head_pos = 0;
};

int read_input(GifFileType* gif, GifByteType* out, int len) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  if (len <= 0) return 0;
  std::size_t want = static_cast<std::size_t>(len);
  const std::size_t from_head = std::min(want, input->head_size - input->head_pos);
  std::memcpy(out, input->head.data() + input->head_pos, from_head);
  input->head_pos += from_head;
  return static_cast<int>(from_head + input->source->read(out + from_head, want - from_head));
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

int read_u16(const std::uint8_t* bytes) {
  return bytes[0] | (bytes[1] << 8);
}

// Settings from a Graphics Control Extension; they apply to the next image only.
struct FrameControl {
  int delay_cs = 0;
  int transparent = -1;
  int disposal = 0;
};

FrameControl parse_control(const GifByteType* ext, const std::string& name) {
  // giflib hands over the first sub-block with its length byte in front.
  if (ext == nullptr || ext[0] != 4) fail_corrupt(name, "bad graphic control extension");
  FrameControl control;
  control.disposal = (ext[1] >> 2) & 7;
  control.delay_cs = ext[2] | (ext[3] << 8);
  if (ext[1] & 1) control.transparent = ext[4];
  return control;
}

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

Rect intersect(const Rect& r, int width, int height) {
  const int right = std::min(r.left + r.width, width);
  const int bottom = std::min(r.top + r.height, height);
  return {r.left, r.top, std::max(0, right - r.left), std::max(0, bottom - r.top)};
}

// Stream order of rows in an interlaced image: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
void interlaced_rows(int height, std::vector<int>& rows) {
  rows.clear();
  constexpr std::array<int, 4> kStart = {0, 4, 2, 1};
  constexpr std::array<int, 4> kStep = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
}

class Decoder {
 public:
  Decoder(Source& source, const std::string& name) : name_(name) { input_.source = &source; }

  GifPicture run() {
    check_header();
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input_, read_input, &error));
    if (!gif) giflib_failed(error);
    gif_ = gif.get();

    picture_.width = gif_->SWidth;
    picture_.height = gif_->SHeight;
    if (picture_.width != width_ || picture_.height != height_)
      fail_corrupt(name_, "screen descriptor misread");
    screen_bytes_ = std::uint64_t{4} * width_ * height_;
    if (screen_bytes_ + kFrameOverhead > kDecodeBudgetBytes) over_budget(1);

    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) giflib_failed(gif_->Error);
      if (type == TERMINATE_RECORD_TYPE) break;
      if (type == EXTENSION_RECORD_TYPE) {
        read_extension();
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        read_image();
      } else {
        fail_corrupt(name_, "unexpected record");
      }
    }
    if (picture_.frames.empty()) fail(name_, "no picture in the GIF file");
    if (!picture_.frames.back().image.indexed())
      picture_.frames.back().image.pixels = std::move(canvas_);
    finish_delays();
    return std::move(picture_);
  }

 private:
  void check_header() {
    static constexpr char kStamp87[] = "GIF87a";
    static constexpr char kStamp89[] = "GIF89a";
    input_.head_size = input_.source->read(input_.head.data(), input_.head.size());
    if (input_.source->failed()) fail(name_, "cannot be read");
    const std::uint8_t* head = input_.head.data();
    if (input_.head_size == 0) fail(name_, "empty file");
    const std::size_t stamp_len = std::min<std::size_t>(input_.head_size, 6);
    const bool stamp_ok =
        std::memcmp(head, kStamp87, stamp_len) == 0 || std::memcmp(head, kStamp89, stamp_len) == 0;
    if (!stamp_ok) fail(name_, "not a GIF picture");
    // 6 bytes of stamp, then the 7-byte logical screen descriptor.
    if (input_.head_size < 13) fail_corrupt(name_, "file ends in the header");
    width_ = read_u16(head + 6);
    height_ = read_u16(head + 8);
    if (width_ <= 0 || height_ <= 0)
      fail(name_, "picture has no area (" + size_text(width_, height_) + ")");
  }

  // A read error looks like a short file to giflib; it is reported as what it is.
  [[noreturn]] void giflib_failed(int code) const {
    if (input_.source->failed()) fail(name_, "cannot be read");
    fail_giflib(name_, code);
  }

  [[noreturn]] void over_budget(std::size_t frames) const {
    fail(name_, "picture too large to decode (" + size_text(width_, height_) + ", " +
                    std::to_string(frames) + (frames == 1 ? " frame" : " frames") + " take over " +
                    std::to_string(kDecodeBudgetBytes >> 20) + " MiB)");
  }

  void read_extension() {
    int code = 0;
    GifByteType* ext = nullptr;
    if (DGifGetExtension(gif_, &code, &ext) == GIF_ERROR) giflib_failed(gif_->Error);
    if (code == GRAPHICS_EXT_FUNC_CODE) control_ = parse_control(ext, name_);
    while (ext != nullptr)
      if (DGifGetExtensionNext(gif_, &ext) == GIF_ERROR) giflib_failed(gif_->Error);
  }

  void read_image() {
    // Every frame kept so far, this one, and the screen being painted.
    const std::size_t frame_no = picture_.frames.size() + 1;
    const std::uint64_t kept = (frame_no + 1) * screen_bytes_ + frame_no * kFrameOverhead;
    if (kept > kDecodeBudgetBytes) over_budget(frame_no);

    if (DGifGetImageDesc(gif_) == GIF_ERROR) giflib_failed(gif_->Error);
    const GifImageDesc& desc = gif_->Image;
    const Rect rect{desc.Left, desc.Top, desc.Width, desc.Height};
    const std::string frame_text = "frame " + std::to_string(frame_no);
    if (rect.width <= 0 || rect.height <= 0)
      fail(name_, frame_text + " has no area (" + size_text(rect.width, rect.height) + ")");
    // Only the part on the screen is shown, but the whole image is decoded to get past it.
    const Rect shown = intersect(rect, width_, height_);
    const std::uint64_t area = static_cast<std::uint64_t>(rect.width) * rect.height;
    const std::uint64_t under =
        control_.disposal == 3 ? std::uint64_t{4} * shown.width * shown.height : 0;
    if (kept + area + under > kDecodeBudgetBytes) over_budget(frame_no);

    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
    if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0)
      fail(name_, frame_text + " has no colour map");

    // An opaque entry always has its alpha set, so 0 in the table means "do not paint"
    // for the transparent index and "corrupt" for anything else.
    std::array<std::uint32_t, 256> colours{};
    const int count = std::min(map->ColorCount, 256);
    for (int i = 0; i < count; ++i) {
      const GifColorType& c = map->Colors[i];
      colours[i] =
          0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
    }
    if (control_.transparent >= 0) colours[control_.transparent] = 0;

    indices_.resize(static_cast<std::size_t>(area));
    read_pixels(frame_text);

    GifFrame frame;
    if (picture_.frames.empty() && rect.left == 0 && rect.top == 0 && rect.width == width_ &&
        rect.height == height_) {
      frame.image = keep_indexed(rect, desc.Interlace, colours, frame_text, map->ColorCount);
    } else {
      paint_on_canvas(rect, shown, desc.Interlace, colours, frame_text, map->ColorCount);
      // The screen is copied into a frame only once the next image needs to change it,
      // so the last frame takes the screen itself.
      frame.image.width = width_;
      frame.image.height = height_;
    }
    frame.delay_ms = control_.delay_cs;  // centiseconds until finish_delays()
    picture_.frames.push_back(std::move(frame));

    last_rect_ = shown;
    last_disposal_ = control_.disposal;
    control_ = FrameControl{};
  }

  [[noreturn]] void beyond_map(const std::string& frame_text, int map_size) const {
    fail_corrupt(
        name_, frame_text + " uses a colour beyond its colour map of " + std::to_string(map_size));
  }

  // A first image that covers the screen is the screen: kept as its indices
  // and colours as they come, a quarter of the memory and no painting.
  RgbaImage keep_indexed(const Rect& rect, bool interlaced,
                         const std::array<std::uint32_t, 256>& colours,
                         const std::string& frame_text, int map_size) {
    const int transparent = control_.transparent;
    for (const GifPixelType i : indices_)
      if (colours[i] == 0 && i != transparent) beyond_map(frame_text, map_size);
    RgbaImage image;
    image.width = width_;
    image.height = height_;
    image.palette.assign(colours.begin(), colours.end());
    if (interlaced) {
      interlaced_rows(rect.height, rows_);
      image.indices.resize(indices_.size());
      for (int i = 0; i < rect.height; ++i)
        std::copy_n(indices_.data() + static_cast<std::size_t>(i) * rect.width, rect.width,
                    image.indices.data() + static_cast<std::size_t>(rows_[i]) * width_);
    } else {
      image.indices = std::move(indices_);
      indices_ = {};
    }
    // Restoring what was under it restores the clear screen.
    if (control_.disposal == 3) under_.assign(static_cast<std::size_t>(width_) * height_, 0);
    return image;
  }

  void paint_on_canvas(const Rect& rect, const Rect& shown, bool interlaced,
                       const std::array<std::uint32_t, 256>& colours, const std::string& frame_text,
                       int map_size) {
    if (canvas_.empty()) {
      // The screen as the frames so far left it: clear, or the first frame's.
      if (picture_.frames.empty())
        canvas_.assign(static_cast<std::size_t>(width_) * height_, 0);
      else
        canvas_ = plain_pixels(picture_.frames.back().image);
    } else {
      picture_.frames.back().image.pixels = canvas_;
    }
    apply_disposal();
    if (control_.disposal == 3) save_under(shown);

    if (interlaced) {
      interlaced_rows(rect.height, rows_);
    } else {
      rows_.resize(rect.height);
      for (int y = 0; y < rect.height; ++y) rows_[y] = y;
    }
    bool bad_index = false;
    const int transparent = control_.transparent;
    for (int i = 0; i < rect.height; ++i) {
      const GifPixelType* src = indices_.data() + static_cast<std::size_t>(i) * rect.width;
      const bool on_screen = rows_[i] < shown.height;
      std::uint32_t* dst =
          on_screen
              ? canvas_.data() + static_cast<std::size_t>(rect.top + rows_[i]) * width_ + rect.left
              : nullptr;
      for (int x = 0; x < rect.width; ++x) {
        const std::uint32_t c = colours[src[x]];
        if (c == 0) {
          bad_index = bad_index || src[x] != transparent;
        } else if (on_screen && x < shown.width) {
          dst[x] = c;
        }
      }
    }
    if (bad_index) beyond_map(frame_text, map_size);
  }

  // giflib reads the data blocks; the codes in them are decoded by GifLzw.
  void read_pixels(const std::string& frame_text) {
    int min_code_size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif_, &min_code_size, &block) == GIF_ERROR) giflib_failed(gif_->Error);
    GifLzw lzw(min_code_size, indices_);
    while (block != nullptr) {
      if (const char* why = lzw.feed({block + 1, block[0]}))
        fail_corrupt(name_, frame_text + ": " + why);
      if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) giflib_failed(gif_->Error);
    }
    if (!lzw.full())
      fail_corrupt(name_, frame_text + ": the image data ends before its last pixel");
  }

  // Disposal of the previous frame, done just before the next one is painted.
  void apply_disposal() {
    if (picture_.frames.empty()) return;
    const Rect& r = last_rect_;
    if (last_disposal_ == 2) {
      for (int y = 0; y < r.height; ++y) {
        std::uint32_t* row = canvas_.data() + static_cast<std::size_t>(r.top + y) * width_ + r.left;
        std::fill(row, row + r.width, 0u);
      }
    } else if (last_disposal_ == 3) {
      for (int y = 0; y < r.height; ++y)
        std::copy_n(under_.data() + static_cast<std::size_t>(y) * r.width, r.width,
                    canvas_.data() + static_cast<std::size_t>(r.top + y) * width_ + r.left);
    }
  }

  void save_under(const Rect& r) {
    under_.resize(static_cast<std::size_t>(r.width) * r.height);
    for (int y = 0; y < r.height; ++y)
      std::copy_n(canvas_.data() + static_cast<std::size_t>(r.top + y) * width_ + r.left, r.width,
                  under_.data() + static_cast<std::size_t>(y) * r.width);
  }

  void finish_delays() {
    if (!picture_.animated()) {
      picture_.frames.front().delay_ms = 0;
      return;
    }
    for (GifFrame& f : picture_.frames)
      f.delay_ms = f.delay_ms <= 1 ? kShortDelayMs : f.delay_ms * 10;
  }

  GifInput input_;
  const std::string& name_;
  GifFileType* gif_ = nullptr;
  std::uint64_t screen_bytes_ = 0;
  int width_ = 0;
  int height_ = 0;
  GifPicture picture_;
  std::vector<std::uint32_t> canvas_;
  std::vector<std::uint32_t> under_;  // what a "restore previous" frame covers
  std::vector<GifPixelType> indices_;
  std::vector<int> rows_;
  FrameControl control_;
  Rect last_rect_;
  int last_disposal_ = 0;
};

}  // namespace

GifPicture decode_gif(std::span<const std::uint8_t> bytes, const std::string& name) {
  MemorySource source(bytes);
  return Decoder(source, name).run();
}

GifPicture load_gif_file(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) fail(path, "file not found");
  if (ec) fail(path, "cannot be read (" + ec.message() + ")");
  if (status.type() == fs::file_type::directory) fail(path, "is a directory");
  // A pipe or device could block or never end.
  if (status.type() != fs::file_type::regular) fail(path, "not a regular file");
  FileSource source(path);
  return Decoder(source, path).run();
}

}  // namespace kv
