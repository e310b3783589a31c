// The SoundFont engine's preset selection instrument, which a score holds
// once a GM, GS or XG message has set the file's mode (midi/file_modes.h).
#pragma once

#include "orchestra/orchestra_context.h"

namespace tarveno {

// Declares the instrument (SelectionInstrument) once the score plays it: in
// its init pass it selects preset p6 of bank p5 of the first SoundFont on
// channel p4 (1 to 16) of the engine, or of every track's engine with stems,
// so that the notes that start with it play the preset.
void WriteSelectionInstrument(OrchestraContext& run);

}  // namespace tarveno
