// What a sample file holds for Csound: its channel count, read from a WAV or
// an AIFF header, and whether Csound can load its samples. The sample kinds,
// the lengths and tempos of samples and a kit's samples all read it here.
#pragma once

#include <cstdio>

#include "sound/wav.h"

namespace tarveno {

enum class SampleForm { Wav, Aiff };

struct SampleFile {
  bool loadable = false;  // Csound can load the samples
  int channels = 0;  // as the header gives them; 0 when none is read
  WavFormat wav = WavFormat::NotWav;  // how far a WAV header was read
  bool commonCut = false;  // an AIFF file ends inside its common chunk's fields
};

// Reads the file from its start as a sample of `form`, reporting on the
// console what is amiss in an AIFF file's chunks. What is said of a WAV file
// that cannot be read, or of a cut common chunk, is the caller's.
SampleFile ProbeSampleFile(std::FILE* file, std::FILE* console, SampleForm form);

}  // namespace tarveno
