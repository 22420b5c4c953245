/*
 * Holds the configuration rows with their current index and tells the observers about changes,
 * Locate moving the row through SetCurrentIndex so that both follow the same rules.
 */
#include "app/configuration/ConfigList.h"

#include <utility>

void TConfigList::Replace(std::vector<TConfigRow> Rows) {
  rows_ = std::move(Rows);
  active_ = true;
  current_ = rows_.empty() ? -1 : 0;
  // Called last, so that the observer already finds the new rows and index.
  if (replaced_) replaced_();
}

void TConfigList::SetCurrentIndex(int32_t Index) {
  // Setting the current index again sends no notice, so an observer that answers with the same
  // index starts no endless exchange.
  if (Index < 0 || static_cast<std::size_t>(Index) >= rows_.size() || Index == current_) return;
  current_ = Index;
  if (currentRowMoved_) currentRowMoved_();
}

std::string TConfigList::FieldText(ConfigColumn Column) const {
  if (current_ < 0) return {};
  return rows_[static_cast<std::size_t>(current_)][Column];
}

bool TConfigList::Locate(const std::string& Number) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i][CDINNER] == Number) {
      SetCurrentIndex(static_cast<int32_t>(i));
      return true;
    }
  }
  return false;
}

void TConfigList::Observe(std::function<void()> Replaced, std::function<void()> CurrentRowMoved) {
  replaced_ = std::move(Replaced);
  currentRowMoved_ = std::move(CurrentRowMoved);
}
