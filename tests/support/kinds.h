// Successions written in the tests' tables as the numbers of their kinds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "project/parameter_kinds.h"
#include "project/settings.h"

namespace tarveno {

using KindNumbers = std::array<int16_t, SUCCESSION_SLOTS>;

inline KindNumbers NumbersOf(const Succession& succession) {
  KindNumbers numbers{};
  for (std::size_t slot = 0; slot < numbers.size(); ++slot) numbers[slot] = succession[slot];
  return numbers;
}

inline Succession SuccessionOf(const KindNumbers& numbers) {
  Succession succession{};
  for (std::size_t slot = 0; slot < numbers.size(); ++slot) succession[slot] = ParameterKind(numbers[slot]);
  return succession;
}

// Every kind of the kinds' table, in table order or the last first.
inline std::vector<ParameterKind> KindsOfTable(bool lastFirst = false) {
  std::vector<ParameterKind> kinds(PARAMETER_KIND_COUNT);
  for (std::size_t k = 0; k < PARAMETER_KIND_COUNT; ++k)
    kinds[lastFirst ? PARAMETER_KIND_COUNT - 1 - k : k] = PARAMETER_KINDS[k].kind;
  return kinds;
}

}  // namespace tarveno
