// SHA-256, to recognise a file the build has seen: the same digest CMake's
// file(SHA256) records, as 64 lowercase hex digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

std::string sha256_hex(const std::vector<std::uint8_t>& bytes);

}  // namespace kv
