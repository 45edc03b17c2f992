// The virtual-key codes the handlers compare against, as the form library
// hands them over whatever the machine's own codes are.
#pragma once

#include <cstdint>

namespace kv {

inline constexpr std::uint16_t VK_LEFT = 37;
inline constexpr std::uint16_t VK_UP = 38;
inline constexpr std::uint16_t VK_RIGHT = 39;
inline constexpr std::uint16_t VK_DOWN = 40;

}  // namespace kv
