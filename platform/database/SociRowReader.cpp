/*
 * Serves as one into element that stands for all the columns of a query. SOCI calls define first,
 * which only notes the statement. The first pre_exec or pre_fetch describes the columns and binds
 * a buffer for each. Every fetch then refills these buffers, post_fetch sets the indicators, and
 * TakeRow copies the current values out. The statement is kept by address, so it has to be alive
 * whenever SOCI calls in here.
 */
#include "platform/database/SociRowReader.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/DateTimeText.h"

#include <soci/odbc/soci-odbc.h>

#include <cstdint>
#include <cstdio>

// One result column with a buffer for each kind of value; Type decides which of them is bound.
// Backend keeps the address of that buffer, so a Column must not move once it is bound.
struct SociRowReader::Column {
  std::string Name;  // already decoded
  soci::data_type Type = soci::dt_string;
  soci::indicator Indicator = soci::i_null;
  std::string Text;
  int Integer = 0;
  long long LongLong = 0;
  unsigned long long UnsignedLongLong = 0;
  double Double = 0;
  std::unique_ptr<soci::details::standard_into_type_backend> Backend;
};

namespace {

// The same format as for rows read through soci::row, so a number has the same text either way:
// 2.50 gives "2.5".
std::string DoubleText(double Value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", Value);
  return text;
}

// The ODBC backend reads a text into a buffer of the column's declared size and cuts it
// there without a word; the driver still reports the whole length.
bool CutByOdbc(const soci::details::standard_into_type_backend& Backend,
               const std::string& Text) {
  // The cast is unchecked, so the caller must first make sure that the statement runs on the ODBC
  // backend.
  const auto& odbc = static_cast<const soci::odbc_standard_into_type_backend&>(Backend);
  // Some drivers write only 32 bits of the length.
  const auto length = static_cast<int32_t>(odbc.valueLen_);
  // A reported length of 300 with 255 characters read means a cut. A driver that cannot tell the
  // length counts as a cut as well, while other negative values, such as the one for NULL, do not.
  return length == SQL_NO_TOTAL || (length >= 0 && static_cast<std::size_t>(length) > Text.size());
}

}  // namespace

SociRowReader::SociRowReader(std::function<std::string(const std::string&)> Decode, bool Odbc)
    : decode_(std::move(Decode)), odbc_(Odbc) {}

// Defined here because destroying columns_ needs the complete Column, which the header only
// declares.
SociRowReader::~SociRowReader() = default;

void SociRowReader::define(soci::details::statement_impl& Statement, int& Position) {
  statement_ = &Statement;
  firstPosition_ = Position;
}

// Runs once per reader: later executions of the statement use the same columns and buffers again.
void SociRowReader::Describe() {
  if (described_) return;
  described_ = true;
  soci::details::statement_backend& backend = *statement_->get_backend();
  const int count = backend.prepare_for_describe();
  // Reserved first: the into elements hold the addresses of the columns' buffers.
  columns_.resize(static_cast<std::size_t>(count));
  // Two counts run side by side: describe_column numbers the columns from 1, while position is
  // where the binding starts and is moved on by define_by_pos, which takes it by reference.
  int position = firstPosition_;
  for (int i = 0; i < count; ++i) {
    Column& column = columns_[static_cast<std::size_t>(i)];
    std::string name;
    backend.describe_column(i + 1, column.Type, name);
    column.Name = decode_(name);
    // Text is the default, and dt_date keeps it on purpose, so that TakeRow gets the date-time as
    // the backend wrote it.
    void* data = &column.Text;
    soci::details::exchange_type type = soci::details::x_stdstring;
    switch (column.Type) {
      case soci::dt_string:
      case soci::dt_xml:
      case soci::dt_date:
        break;
      case soci::dt_double:
        data = &column.Double;
        type = soci::details::x_double;
        break;
      case soci::dt_integer:
        data = &column.Integer;
        type = soci::details::x_integer;
        break;
      case soci::dt_long_long:
        data = &column.LongLong;
        type = soci::details::x_long_long;
        break;
      case soci::dt_unsigned_long_long:
        data = &column.UnsignedLongLong;
        type = soci::details::x_unsigned_long_long;
        break;
      case soci::dt_blob:
        throw soci::soci_error("Column '" + column.Name + "' holds binary data");
    }
    // The statement hands over a bare pointer, which the column owns from here on.
    column.Backend.reset(statement_->make_into_type_backend());
    column.Backend->define_by_pos(position, data, type);
  }
}

void SociRowReader::pre_exec(int Count) {
  Describe();
  for (Column& column : columns_) column.Backend->pre_exec(Count);
}

void SociRowReader::pre_fetch() {
  Describe();
  for (Column& column : columns_) column.Backend->pre_fetch();
}

void SociRowReader::post_fetch(bool GotData, bool CalledFromFetch) {
  for (Column& column : columns_) {
    // Set afresh for each row, so that a NULL of the row before cannot linger.
    column.Indicator = soci::i_ok;
    column.Backend->post_fetch(GotData, CalledFromFetch, &column.Indicator);
  }
}

void SociRowReader::clean_up() {
  for (Column& column : columns_) {
    // Backend is empty for the columns that Describe did not reach, for example after it threw at
    // a binary column.
    if (column.Backend) column.Backend->clean_up();
  }
}

// Copies everything out of the buffers, so the returned row outlives the next fetch.
DatabaseRow SociRowReader::TakeRow() const {
  std::vector<DatabaseField> fields(columns_.size());
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    DatabaseField& field = fields[i];
    field.Name = column.Name;
    // Comes before every check of the value, since the buffer of a NULL column may still hold an
    // earlier row's data.
    if (column.Indicator == soci::i_null) continue;
    // Only these types are read into Text. For a number Text stays empty while the driver reports
    // the number's size, say 8 bytes for a double, which CutByOdbc would take for a cut.
    const bool text = column.Type == soci::dt_string || column.Type == soci::dt_xml ||
                      column.Type == soci::dt_date;
    if (column.Indicator == soci::i_truncated ||
        (text && odbc_ && CutByOdbc(*column.Backend, column.Text))) {
      throw DatabaseError("Column '" + column.Name + "' holds a value too long to read");
    }
    switch (column.Type) {
      case soci::dt_date:
        field.DateTime = ReadDateTimeText(column.Text);
        if (!field.DateTime) {
          throw DatabaseError("Column '" + column.Name + "' holds a date-time that cannot be read: '" +
                              decode_(column.Text) + "'");
        }
        // The text stays as the backend wrote it: "2024-05-01T10:00" keeps its "T", and a zone is
        // applied only to DateTime.
        field.Text = decode_(column.Text);
        break;
      case soci::dt_double:
        field.Text = DoubleText(column.Double);
        break;
      case soci::dt_integer:
        field.Text = std::to_string(column.Integer);
        break;
      case soci::dt_long_long:
        field.Text = std::to_string(column.LongLong);
        break;
      case soci::dt_unsigned_long_long:
        field.Text = std::to_string(column.UnsignedLongLong);
        break;
      // Strings and XML end up here; binary columns were already refused in Describe.
      default:
        field.Text = decode_(column.Text);
        break;
    }
  }
  return DatabaseRow(std::move(fields));
}
