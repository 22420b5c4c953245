/*
 * Turns a soci::row, whose column types are known only at run time, into a DatabaseRow.
 * ReadSociRow goes through the columns in order, decodes each name and hands every column that is
 * not NULL to ReadValue, which asks SOCI for exactly the type the column reports and writes it as
 * text.
 */
#include "platform/database/SociFields.h"

#include <soci/soci.h>

#include <cstdio>
#include <ctime>

namespace {
// The buffer holds even the longest numbers: six of up to 11 characters, five separators and the
// final zero make 72.
std::string DateTimeText(const DateTimeParts& Parts) {
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Parts.Year, Parts.Month,
                Parts.Day, Parts.Hour, Parts.Minute, Parts.Second);
  return text;
}

// Fifteen significant digits hide the binary rounding: 0.1 gives "0.1", where 17 digits would give
// "0.10000000000000001". From 1e15 on the text has an exponent, "1e+15".
std::string DoubleText(double Value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", Value);
  return text;
}

// Field.Name must be set before the call, since the error for binary data quotes it. Each get
// names the C++ type that belongs to the column's data type, because SOCI refuses any other with
// an exception.
void ReadValue(const soci::row& Row, std::size_t Index, DatabaseField& Field,
               const std::function<std::string(const std::string&)>& Decode) {
  switch (Row.get_properties(Index).get_data_type()) {
    case soci::dt_string:
    case soci::dt_xml:
      Field.Text = Decode(Row.get<std::string>(Index));
      break;
    case soci::dt_date: {
      const DateTimeParts parts = PartsOf(Row.get<std::tm>(Index));
      Field.Text = DateTimeText(parts);
      // Made from the same parts as the text, so the two agree to the second.
      Field.DateTime = EncodeDateTime(parts);
      break;
    }
    case soci::dt_double:
      Field.Text = DoubleText(Row.get<double>(Index));
      break;
    case soci::dt_integer:
      Field.Text = std::to_string(Row.get<int>(Index));
      break;
    case soci::dt_long_long:
      Field.Text = std::to_string(Row.get<long long>(Index));
      break;
    case soci::dt_unsigned_long_long:
      Field.Text = std::to_string(Row.get<unsigned long long>(Index));
      break;
    case soci::dt_blob:
      throw soci::soci_error("Column '" + Field.Name + "' holds binary data");
  }
}
}  // namespace

DatabaseRow ReadSociRow(const soci::row& Row,
                        const std::function<std::string(const std::string&)>& Decode) {
  std::vector<DatabaseField> fields;
  fields.reserve(Row.size());
  for (std::size_t i = 0; i < Row.size(); ++i) {
    DatabaseField field;
    field.Name = Decode(Row.get_properties(i).get_name());
    // SOCI throws when a NULL is fetched into a plain value, so such a column keeps only its name.
    if (Row.get_indicator(i) != soci::i_null) ReadValue(Row, i, field, Decode);
    fields.push_back(std::move(field));
  }
  return DatabaseRow(std::move(fields));
}
