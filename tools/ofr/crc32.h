#pragma once
#include <cstddef>
#include <cstdint>

namespace ofr {

// CRC-32 as zip and PNG use it (reflected polynomial 0xEDB88320, initial value
// and final XOR all ones). Continue a running value by passing it back in.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

} // namespace ofr
