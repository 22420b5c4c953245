#include "platform/database/DatabaseConnection.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}
}  // namespace

const DatabaseField& DatabaseRow::Field(const std::string& Name) const {
  for (const DatabaseField& field : fields_) {
    if (SameName(field.Name, Name)) return field;
  }
  throw std::out_of_range("Field '" + Name + "' not found");
}
