// The words of one scenario line, and reading them one by one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScenarioWord {
  std::string Text;
  bool Quoted = false;
};

// Splits a line into words and quoted texts, the comment dropped; throws
// std::invalid_argument on a malformed quote or escape.
std::vector<ScenarioWord> SplitScenarioLine(const std::string& Line);

// Reads a line's words in order; every read throws std::invalid_argument with what was
// expected when the next word does not fit.
class ScenarioWords {
 public:
  explicit ScenarioWords(std::vector<ScenarioWord> Words) : words_(std::move(Words)) {}

  bool Done() const { return next_ == words_.size(); }
  // The next word, which must be a plain one.
  std::string Keyword(const char* What);
  // Takes the next word when it is the plain word Keyword.
  bool Accept(const char* Keyword);
  int64_t Number(const char* What, int64_t Minimum, int64_t Maximum);
  std::string Text(const char* What);
  void ExpectDone();

 private:
  const ScenarioWord& Take(const char* What);

  std::vector<ScenarioWord> words_;
  size_t next_ = 0;
};
