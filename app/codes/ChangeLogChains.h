#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace codes {

// The chains of versions that a change log links: a changed row's current version is stored
// later and names the version it replaces. Only the logged rows take memory, so a packet of
// many rows costs nothing per row. Rows are counted from 0 here.
class ChangeLogChains {
 public:
  explicit ChangeLogChains(std::uint32_t rowCount) : rowCount_(rowCount) {}

  // One triple of the log (new row, old row, action), in the log's order, rows counted from 1.
  // A link that names a row beyond the count is ignored; a later link of the same row wins.
  void Add(std::uint32_t newRow, std::uint32_t oldRow);

  // Called once after the last Add, before the chains are read.
  void Complete();

  // The first version of the row's chain; a loop in a damaged log ends the chain where it closes.
  std::size_t ChainStart(std::size_t row) const;

  // The row, then each version it replaces, every row once.
  std::vector<std::size_t> Versions(std::size_t row) const;

 private:
  static constexpr std::uint32_t kUnknown = UINT32_MAX;

  struct Link {
    std::uint32_t NewRow = 0;
    std::uint32_t OldRow = 0;
    std::uint32_t Start = kUnknown;
  };

  void KeepLastLinkOfEachRow();
  void FindChainStarts();
  std::size_t LinkOf(std::size_t row) const;  // links_.size() when the row replaces none

  std::uint32_t rowCount_;
  std::vector<Link> links_;  // once complete: by NewRow, one per row
};

// The chains of a log held as numbers, triples of new row, old row and action.
ChangeLogChains ChainsOfLog(std::span<const std::uint32_t> changeLog, std::uint32_t rowCount);

// Chooses the row shown first while the stored rows go by in order: the first visible row in the
// order of the first versions of the change log's chains.
class FirstRecordChooser {
 public:
  explicit FirstRecordChooser(ChangeLogChains chains) : chains_(std::move(chains)) {}

  // True when the row is now the first record.
  bool Offer(std::size_t row, std::uint8_t status);

  // Nothing when no row offered is visible.
  std::optional<std::size_t> Row() const { return first_; }
  const ChangeLogChains& Chains() const { return chains_; }

 private:
  ChangeLogChains chains_;
  std::optional<std::size_t> first_;
  std::size_t firstStart_ = 0;
};

}  // namespace codes
