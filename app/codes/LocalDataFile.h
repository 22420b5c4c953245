#pragma once

#include "app/codes/DataPacket.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace codes {

// Far beyond any real "Mendaro.cds"; a larger file is not read into memory.
inline constexpr std::size_t kLargestDataFile = 64 * 1024 * 1024;

// The whole content of a regular file, opened for reading only and without sharing where the
// system has share modes; the file is closed on every path. Nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                       std::size_t largestSize = kLargestDataFile);

// The data packet of a client-data-set file; nothing when it cannot be read or is not one.
std::optional<DataPacket> LoadDataPacketFile(const std::filesystem::path& path);

}  // namespace codes
