#include "platform/database/DateTimeText.h"

#include <ctime>

namespace {

constexpr int kMaxFractionDigits = 9;  // nanoseconds

// Reads the text left to right; every step consumes what it reads or reports false.
class Reader {
 public:
  explicit Reader(std::string_view Text) : text_(Text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  bool Peek(char C) const { return !AtEnd() && text_[pos_] == C; }
  bool Take(char C) {
    if (!Peek(C)) return false;
    ++pos_;
    return true;
  }
  bool PeekDigit() const { return !AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9'; }

  // Exactly Count digits.
  bool Number(int Count, int& Value) {
    Value = 0;
    for (int i = 0; i < Count; ++i) {
      if (!PeekDigit()) return false;
      Value = Value * 10 + (text_[pos_++] - '0');
    }
    return true;
  }

  // The digits after the point, as nanoseconds. Digits past the ninth may only be zeros:
  // anything finer cannot be kept, and rounding it away could make a time midnight.
  bool Fraction(int& Nanoseconds) {
    Nanoseconds = 0;
    int digits = 0;
    while (PeekDigit()) {
      const int digit = text_[pos_++] - '0';
      if (digits < kMaxFractionDigits) {
        Nanoseconds = Nanoseconds * 10 + digit;
      } else if (digit != 0) {
        return false;
      }
      ++digits;
    }
    for (int i = digits; i < kMaxFractionDigits; ++i) Nanoseconds *= 10;
    return digits > 0;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string_view TrimBlanks(std::string_view Text) {
  const auto first = Text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}

bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInMonth(int Year, int Month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

bool ReadDate(Reader& In, DateTimeParts& Parts) {
  if (!In.Number(4, Parts.Year) || !In.Take('-') || !In.Number(2, Parts.Month) ||
      !In.Take('-') || !In.Number(2, Parts.Day))
    return false;
  return Parts.Year >= 1 && Parts.Month >= 1 && Parts.Month <= 12 && Parts.Day >= 1 &&
         Parts.Day <= DaysInMonth(Parts.Year, Parts.Month);
}

bool ReadTime(Reader& In, DateTimeParts& Parts) {
  if (!In.Number(2, Parts.Hour) || !In.Take(':') || !In.Number(2, Parts.Minute)) return false;
  int nanoseconds = 0;
  if (In.Take(':')) {
    if (!In.Number(2, Parts.Second)) return false;
    if (In.Take('.') && !In.Fraction(nanoseconds)) return false;
  }
  Parts.Millisecond = nanoseconds / 1'000'000;
  Parts.SubMillisecondNs = nanoseconds % 1'000'000;
  return Parts.Hour <= 23 && Parts.Minute <= 59 && Parts.Second <= 59;
}

// The zone's offset east of UTC in seconds; false when the text has none.
bool ReadZone(Reader& In, long& OffsetSeconds, bool& Valid) {
  Valid = true;
  OffsetSeconds = 0;
  In.Take(' ');
  if (In.Take('Z')) return true;
  const bool east = In.Peek('+');
  if (!In.Take('+') && !In.Take('-')) return false;
  int hours = 0, minutes = 0, seconds = 0;
  Valid = In.Number(2, hours);
  if (Valid && !In.AtEnd()) {
    const bool colon = In.Take(':');
    Valid = In.Number(2, minutes);
    if (Valid && colon && In.Take(':')) Valid = In.Number(2, seconds);
  }
  Valid = Valid && hours <= 15 && minutes <= 59 && seconds <= 59;
  const long offset = (hours * 60L + minutes) * 60 + seconds;
  OffsetSeconds = east ? offset : -offset;
  return true;
}

// The local date and time of the instant that Parts gives at the offset.
bool ToLocalTime(DateTimeParts& Parts, long OffsetSeconds) {
  std::tm utc{};
  utc.tm_year = Parts.Year - 1900;
  utc.tm_mon = Parts.Month - 1;
  utc.tm_mday = Parts.Day;
  utc.tm_hour = Parts.Hour;
  utc.tm_min = Parts.Minute;
  utc.tm_sec = Parts.Second;
  const std::time_t instant = timegm(&utc) - OffsetSeconds;
  std::tm local{};
  if (!localtime_r(&instant, &local)) return false;
  // An offset is whole seconds: the fraction of the second stays as it was read.
  DateTimeParts converted = PartsOf(local);
  converted.Millisecond = Parts.Millisecond;
  converted.SubMillisecondNs = Parts.SubMillisecondNs;
  Parts = converted;
  return Parts.Year >= 1 && Parts.Year <= 9999;
}

}  // namespace

std::optional<DateTimeParts> ReadDateTimeText(std::string_view Text) {
  Reader in(TrimBlanks(Text));
  DateTimeParts parts;
  if (!ReadDate(in, parts)) return std::nullopt;
  if (in.AtEnd()) return parts;
  if (!in.Take('T') && !in.Take(' ')) return std::nullopt;
  if (!ReadTime(in, parts)) return std::nullopt;
  long offset = 0;
  bool validZone = true;
  const bool zoned = ReadZone(in, offset, validZone);
  if (!validZone || !in.AtEnd()) return std::nullopt;
  if (zoned && !ToLocalTime(parts, offset)) return std::nullopt;
  return parts;
}
