#include "app/codes/ChangeLogChains.h"

#include <algorithm>

namespace codes {

void ChangeLogChains::Add(std::uint32_t newRow, std::uint32_t oldRow) {
  if (newRow < 1 || newRow > rowCount_ || oldRow < 1 || oldRow > rowCount_) return;
  // A hostile log may link the same few rows over and over: fold the repeats before growing,
  // and grow when that freed less than half, so that folding stays rare.
  if (links_.size() == links_.capacity() && links_.size() >= 1024) {
    KeepLastLinkOfEachRow();
    if (links_.size() > links_.capacity() / 2) links_.reserve(links_.capacity() * 2);
  }
  links_.push_back({newRow - 1, oldRow - 1, kUnknown});
}

void ChangeLogChains::Complete() {
  KeepLastLinkOfEachRow();
  // A row that names itself replaces nothing.
  std::erase_if(links_, [](const Link& link) { return link.NewRow == link.OldRow; });
  FindChainStarts();
}

void ChangeLogChains::KeepLastLinkOfEachRow() {
  std::ranges::stable_sort(links_, {}, &Link::NewRow);
  std::size_t kept = 0;
  for (std::size_t index = 0; index < links_.size(); ++index) {
    if (index + 1 < links_.size() && links_[index + 1].NewRow == links_[index].NewRow) continue;
    links_[kept++] = links_[index];
  }
  links_.resize(kept);
}

// Each link's chain start, the rows taken in order as they are stored and every link walked
// once; a walk that comes back to a link on it ends there.
void ChangeLogChains::FindChainStarts() {
  std::vector<bool> onWalk(links_.size(), false);
  std::vector<std::size_t> walk;
  for (std::size_t first = 0; first < links_.size(); ++first) {
    std::size_t row = links_[first].NewRow;
    std::size_t link = first;
    while (link < links_.size() && links_[link].Start == kUnknown && !onWalk[link]) {
      onWalk[link] = true;
      walk.push_back(link);
      row = links_[link].OldRow;
      link = LinkOf(row);
    }
    const bool known = link < links_.size() && links_[link].Start != kUnknown;
    const std::uint32_t start = known ? links_[link].Start : static_cast<std::uint32_t>(row);
    for (std::size_t visited : walk) {
      links_[visited].Start = start;
      onWalk[visited] = false;
    }
    walk.clear();
  }
}

std::size_t ChangeLogChains::LinkOf(std::size_t row) const {
  const auto found = std::ranges::lower_bound(
      links_, row, {}, [](const Link& link) { return std::size_t{link.NewRow}; });
  return found != links_.end() && found->NewRow == row
             ? static_cast<std::size_t>(found - links_.begin())
             : links_.size();
}

std::size_t ChangeLogChains::ChainStart(std::size_t row) const {
  const std::size_t link = LinkOf(row);
  return link < links_.size() ? links_[link].Start : row;
}

std::vector<std::size_t> ChangeLogChains::Versions(std::size_t row) const {
  std::vector<std::size_t> versions{row};
  std::vector<bool> followed(links_.size(), false);
  std::size_t link = LinkOf(row);
  while (link < links_.size()) {
    followed[link] = true;
    const std::size_t older = links_[link].OldRow;
    const std::size_t next = LinkOf(older);
    if (next < links_.size() && followed[next])
      break;  // the chain closes on a version already taken
    versions.push_back(older);
    link = next;
  }
  return versions;
}

ChangeLogChains ChainsOfLog(std::span<const std::uint32_t> changeLog, std::uint32_t rowCount) {
  ChangeLogChains chains(rowCount);
  for (std::size_t entry = 0; entry + 2 < changeLog.size(); entry += 3)
    chains.Add(changeLog[entry], changeLog[entry + 1]);
  chains.Complete();
  return chains;
}

bool FirstRecordChooser::Offer(std::size_t row, std::uint8_t status) {
  if ((status & 0x23) != 0) return false;
  const std::size_t start = chains_.ChainStart(row);
  if (first_ && start >= firstStart_) return false;
  first_ = row;
  firstStart_ = start;
  return true;
}

}  // namespace codes
