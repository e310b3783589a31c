/*
 * Starts a ProjectContext with the equal-tempered pitch table, its other members at their
 * defaults.
 */
#include "project/init.h"
#include "project/pitch_tables.h"
#include "project/run.h"

namespace tarveno {

ProjectContext::ProjectContext() : cpsTable(EqualTemperedCps) {}

}  // namespace tarveno
