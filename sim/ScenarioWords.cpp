/*
 * Turns one line of text into a list of words, then hands them out in order through a cursor that
 * moves only forward. Splitting settles quotes, escapes and comments first, so the reading methods
 * need just the text of a word and its flag for having been quoted. Malformed text and unexpected
 * words both end in std::invalid_argument, whose message holds the problem but no line number.
 */
#include "sim/ScenarioWords.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace {
// Gives -1 for any other character. The cast to unsigned char is needed because tolower is
// undefined for the negative values a char may hold.
int HexDigit(char Character) {
  if (Character >= '0' && Character <= '9') return Character - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(Character)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

bool IsBlank(char Character) { return Character == ' ' || Character == '\t' || Character == '\r'; }

// Reads a quoted text from the opening quote at Line[Position]; leaves Position after
// the closing quote.
std::string QuotedText(const std::string& Line, size_t& Position) {
  std::string text;
  for (++Position; Position < Line.size(); ++Position) {
    const char character = Line[Position];
    if (character == '"') {
      ++Position;
      return text;
    }
    if (character != '\\') {
      text += character;
      continue;
    }
    // A backslash at the very end of the line is reported as an unterminated text, not as a bad
    // escape.
    if (++Position == Line.size()) break;
    const char escaped = Line[Position];
    if (escaped == '"' || escaped == '\\') {
      text += escaped;
    } else if (escaped == 'x' && Position + 2 < Line.size() && HexDigit(Line[Position + 1]) >= 0 &&
               HexDigit(Line[Position + 2]) >= 0) {
      // \x41 gives 4 * 16 + 1 = 65, the letter A. The loop's own increment then steps past the
      // second digit.
      text += static_cast<char>(HexDigit(Line[Position + 1]) * 16 + HexDigit(Line[Position + 2]));
      Position += 2;
    } else {
      throw std::invalid_argument("bad escape \\" + std::string(1, escaped) +
                                  " (use \\\", \\\\ or \\xHH)");
    }
  }
  throw std::invalid_argument("unterminated quoted text");
}
}  // namespace

std::vector<ScenarioWord> SplitScenarioLine(const std::string& Line) {
  std::vector<ScenarioWord> words;
  size_t position = 0;
  while (position < Line.size()) {
    if (IsBlank(Line[position])) {
      ++position;
    } else if (Line[position] == '#') {
      break;
    } else if (Line[position] == '"') {
      words.push_back({QuotedText(Line, position), true});
      // So "a"b is refused, while "a"#note is one word and a comment.
      if (position < Line.size() && !IsBlank(Line[position]) && Line[position] != '#') {
        throw std::invalid_argument("a blank must follow a quoted text");
      }
    } else {
      const size_t start = position;
      while (position < Line.size() && !IsBlank(Line[position]) && Line[position] != '#') {
        if (Line[position] == '"') throw std::invalid_argument("a quote inside a word");
        ++position;
      }
      words.push_back({Line.substr(start, position - start), false});
    }
  }
  return words;
}

const ScenarioWord& ScenarioWords::Take(const char* What) {
  if (Done()) throw std::invalid_argument(std::string("missing ") + What);
  return words_[next_++];
}

std::string ScenarioWords::Keyword(const char* What) {
  const ScenarioWord& word = Take(What);
  if (word.Quoted) throw std::invalid_argument(std::string("expected ") + What + ", not a quoted text");
  return word.Text;
}

// A mismatch leaves the cursor where it is, so a caller can try one option name after another.
bool ScenarioWords::Accept(const char* Keyword) {
  if (Done() || words_[next_].Quoted || words_[next_].Text != Keyword) return false;
  ++next_;
  return true;
}

int64_t ScenarioWords::Number(const char* What, int64_t Minimum, int64_t Maximum) {
  const ScenarioWord& word = Take(What);
  int64_t value = 0;
  const char* end = word.Text.data() + word.Text.size();
  const auto [stop, error] = std::from_chars(word.Text.data(), end, value);
  // Comparing stop with end refuses trailing characters: 12ms fails although from_chars has read
  // the 12. A number too large for int64_t comes back in error.
  if (word.Quoted || word.Text.empty() || error != std::errc() || stop != end ||
      value < Minimum || value > Maximum) {
    throw std::invalid_argument(std::string(What) + " must be a number from " +
                                std::to_string(Minimum) + " to " + std::to_string(Maximum) +
                                ", not \"" + word.Text + "\"");
  }
  return value;
}

// Takes plain and quoted words alike, so a text written "" gives an empty string.
std::string ScenarioWords::Text(const char* What) { return Take(What).Text; }

void ScenarioWords::ExpectDone() {
  if (!Done()) throw std::invalid_argument("unexpected \"" + words_[next_].Text + "\"");
}
