/*
 * Checks and stores the words of the settings `reverb`, `chorus` and `tail`. The tests change
 * nothing, and SetEffect and SetTail convert without testing, so the matching test has to come
 * first. For the two effects, test and conversion split the text through Words and so agree on
 * where a number ends.
 */
#include "project/engine_effects.h"

#include <sstream>
#include <vector>

#include "project/values.h"

namespace tarveno {

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// `off`, or four numbers within their ranges; the first a whole number
// where `wholeFirst`.
bool IsSetting(const std::string& text, const std::array<EffectRange, 4>& ranges, bool wholeFirst) {
  const std::vector<std::string> words = Words(text);
  if (words.size() == 1 && words[0] == "off") return true;
  if (words.size() != ranges.size()) return false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!IsDecimalNumber(words[i]) || (i == 0 && wholeFirst && !IsWholeNumber(words[i]))) return false;
    const double value = ReadReal(words[i]);
    // Both ends of a range are allowed, and the negated form also turns away a NaN.
    if (!(value >= ranges[i].lowest && value <= ranges[i].highest)) return false;
  }
  return true;
}

}  // namespace

bool IsReverbSetting(const std::string& words) { return IsSetting(words, REVERB_RANGES, false); }
bool IsChorusSetting(const std::string& words) { return IsSetting(words, CHORUS_RANGES, true); }

bool IsTailSetting(const std::string& word) {
  return word == "auto" || (IsDecimalNumber(word) && ReadReal(word) >= 0.0);
}

void SetEffect(EffectSetting& effect, const std::string& words) {
  const std::vector<std::string> numbers = Words(words);
  // The word count alone decides: four numbers give Set, the single word `off` gives Off.
  effect.use = numbers.size() == effect.values.size() ? EffectUse::Set : EffectUse::Off;
  for (std::size_t i = 0; i < numbers.size() && i < effect.values.size(); ++i) effect.values[i] = ReadReal(numbers[i]);
}

void SetTail(EngineEffects& effects, const std::string& word) {
  effects.tailAuto = word == "auto";
  // With `auto`, tailSeconds keeps its earlier value.
  if (!effects.tailAuto) effects.tailSeconds = ReadReal(word);
}

}  // namespace tarveno
