/*
 * Rewrites a statement so that each use of a parameter has a name of its own. One pass from left
 * to right copies quoted pieces and plain text unchanged and replaces each parameter by :p1, :p2
 * and so on, collecting the values in the same order. A last pass over the given parameters then
 * rejects those that no use has marked. With X = 5, "A = :X OR B = :x" becomes "A = :p1 OR B =
 * :p2", and both new names carry 5.
 */
#include "platform/database/NamedParameters.h"

#include "platform/text/TextCase.h"

#include "platform/database/DatabaseError.h"

#include <algorithm>
#include <cctype>

namespace {
// The cast keeps characters above 127 from reaching std::isalpha as negative numbers, for which
// its result is undefined.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// What may begin a quoted text or name, or a parameter.
bool IsSpecial(char c) { return c == '\'' || c == '"' || c == ':'; }

// Returns the element inside Parameters itself, not a copy, as the caller works out its index from
// the address. When two names differ only in case the first one wins, so the second stays unused
// and makes the whole call throw.
const QueryParameter& FindParameter(const QueryParameters& Parameters, const std::string& Name) {
  for (const QueryParameter& parameter : Parameters) {
    if (SameTextIgnoringCase(parameter.Name, Name)) return parameter;
  }
  throw DatabaseError("Parameter '" + Name + "' not found");
}
}  // namespace

BoundStatement BindNamedParameters(const std::string& Sql, const QueryParameters& Parameters) {
  BoundStatement bound;
  bound.Sql.reserve(Sql.size());
  std::vector<bool> used(Parameters.size(), false);
  std::size_t pos = 0;
  while (pos < Sql.size()) {
    const char c = Sql[pos];
    if (c == '\'' || c == '"') {  // quoted texts and names hold no parameters
      // A doubled quote needs no case of its own: 'it''s' goes over as two neighbouring pieces,
      // 'it' and 's'. A quote that is never closed takes the rest of the statement with it.
      const auto end = Sql.find(c, pos + 1);
      const auto stop = end == std::string::npos ? Sql.size() : end + 1;
      bound.Sql.append(Sql, pos, stop - pos);
      pos = stop;
      continue;
    }
    if (c == ':' && pos + 1 < Sql.size() && IsNameStart(Sql[pos + 1])) {
      auto end = pos + 1;
      while (end < Sql.size() && IsNameChar(Sql[end])) ++end;
      const std::string name = Sql.substr(pos + 1, end - pos - 1);
      const QueryParameter& parameter = FindParameter(Parameters, name);
      // The distance from the start of the vector is the parameter's index.
      used[static_cast<std::size_t>(&parameter - Parameters.data())] = true;
      const std::string ownName = "p" + std::to_string(bound.Parameters.size() + 1);
      bound.Parameters.push_back({ownName, parameter.Value});
      bound.Sql += ":" + ownName;
      pos = end;
      continue;
    }
    // Plain text up to the next quote or colon goes over in one piece.
    auto next = pos + 1;
    while (next < Sql.size() && !IsSpecial(Sql[next])) ++next;
    // next starts one past pos, so a colon that begins no name is copied too and the loop always
    // moves on.
    bound.Sql.append(Sql, pos, next - pos);
    pos = next;
  }
  for (std::size_t i = 0; i < Parameters.size(); ++i) {
    if (!used[i]) throw DatabaseError("Parameter '" + Parameters[i].Name + "' not found");
  }
  return bound;
}
