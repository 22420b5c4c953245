/*
 * Finds the row of a code table for a stored item index, going through the rows in order until one
 * matches.
 */
#include "device/CodeTables.h"

std::optional<TCodeRow> LookupCode(std::span<const TCodeRow> Table, int32_t Index) {
  for (const TCodeRow& row : Table) {
    // The Index field is compared, not the row's position, so a table cut to its first rows gives
    // nothing for an item beyond them: index 4 is not found in the first four rows of ReaderCodes.
    if (row.Index == Index) return row;
  }
  return std::nullopt;
}
