/*
 * Reads a sample's header to find its channel count and whether its samples can be loaded.
 * ProbeSampleFile rewinds the stream and picks the WAV or the AIFF reader; each starts from a
 * result that says not loadable. An AIFF sample needs both a channel count and whole sound data,
 * in either order.
 */
#include "sound/sample_file.h"

#include "bytes/chunks.h"
#include "sound/aiff.h"

namespace tarveno {

namespace {

SampleFile ReadWavSample(std::FILE* file) {
  SampleFile sample;
  int16_t channels = 0;
  sample.wav = ReadWavFormat(file, channels);
  sample.channels = channels;
  sample.loadable = sample.wav == WavFormat::Found;
  return sample;
}

// True when the file ends before the common chunk's fields, at whose start
// the stream stands.
bool CommonFieldsCut(std::FILE* file) {
  ChunkHeader fields;
  // The size is set to the 18 bytes of the fields, so the chunk's own stated size plays no part.
  fields.size = AIFF_COMMON_BYTES;
  return !ChunkDataWhole(file, fields, 0);
}

SampleFile ReadAiffSample(std::FILE* console, std::FILE* file) {
  SampleFile sample;
  if (!ReadAiffForm(file)) return sample;
  bool soundData = false;
  ChunkHeader header;
  ChunkWalk walk = WalkToCommonChunk(file, header, soundData);
  if (walk == ChunkWalk::Found) {
    // Tested before the channel count is read, while the stream still stands at the fields.
    sample.commonCut = CommonFieldsCut(file);
    sample.channels = ReadCommonChannels(console, file, header);
    // Sound data met ahead of the common chunk needs no second search.
    if (sample.channels != 0 && !soundData) walk = WalkToSoundData(file, header, AIFF_CHANNELS_BYTES, soundData);
  }
  if (walk == ChunkWalk::NoIdentifier) std::fputs(MISSING_SSND, console);
  // A count without sound data is dropped, which also makes the sample not loadable.
  if (!soundData) sample.channels = 0;
  sample.loadable = sample.channels != 0;
  return sample;
}

}  // namespace

SampleFile ProbeSampleFile(std::FILE* file, std::FILE* console, SampleForm form) {
  std::rewind(file);
  return form == SampleForm::Wav ? ReadWavSample(file) : ReadAiffSample(console, file);
}

}  // namespace tarveno
