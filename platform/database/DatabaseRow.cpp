/*
 * Finds a column by scanning the row's fields in order, so the first of several equal names wins.
 */
#include "platform/database/DatabaseConnection.h"

#include "platform/text/TextCase.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

const DatabaseField& DatabaseRow::Field(const std::string& Name) const {
  for (const DatabaseField& field : fields_) {
    if (SameTextIgnoringCase(field.Name, Name)) return field;
  }
  throw std::out_of_range("Field '" + Name + "' not found");
}
