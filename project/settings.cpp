/*
 * Starts a run with equal-tempered note frequencies and makes sr, kr and ksmps agree before they
 * are used.
 */
#include "project/init.h"
#include "project/pitch_tables.h"
#include "project/run.h"

namespace tarveno {

ProjectContext::ProjectContext() : cpsTable(EqualTemperedCps) {}

void AgreeRates(ProjectSettings& s, std::FILE* console) {
  if (s.kr > 0) {
    const int64_t sr = s.sr > 0 ? s.sr : SR_WHEN_UNSET;
    // kr 4410 with ksmps 10 fits sr 44100; without ksmps, any divisor of sr fits. The product is
    // 64-bit, so large settings cannot overflow it.
    const bool fits = s.ksmps > 0 ? int64_t(s.kr) * s.ksmps == sr : sr % s.kr == 0;
    if (fits) return;
    const std::string ksmps = s.ksmps > 0 ? ", ksmps " + std::to_string(s.ksmps) : "";
    std::fprintf(console, "%skr takes a whole number with sr = kr * ksmps (sr %lld%s): '%d'\n", s.krSetAt.c_str(),
                 (long long)sr, ksmps.c_str(), s.kr);
    s.kr = 0;
  }
  if (s.ksmps == 0) s.ksmps = KSMPS_WHEN_UNSET;
}

}  // namespace tarveno
