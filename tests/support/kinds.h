// Successions written in the tests' tables as the numbers of their kinds.
#pragma once

#include <array>
#include <cstdint>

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

}  // namespace tarveno
