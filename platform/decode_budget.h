// How much memory decoding one file a player can replace may take: the
// decoded samples of a sound, the events of a tune, the frames of a picture.
// It is checked before the memory is taken, so a header that lies about its
// size is refused at once, while a large honest file still loads.
#pragma once

#include <cstdint>

namespace kv {

inline constexpr std::uint64_t kDecodeBudgetBytes = std::uint64_t{64} << 20;

}  // namespace kv
