/*
 * Finds sound files and derives note durations and tempos from their size and channel count.
 * LocateSoundFile and GrooveTempo share one path: check the settings, take the file size, note the
 * file as an input, probe its channels, then turn both numbers into Q, the length that the result
 * is scaled from. Only LocateSoundFile searches SSDIR; GrooveTempo opens the path as given.
 * Failures come back as -1.0 for a duration and 0.0 for a tempo.
 */
#include "project/sound_probe.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "bytes/byte_order.h"
#include "bytes/text.h"
#include "project/files.h"
#include "sound/sample_file.h"

namespace tarveno {

namespace {

constexpr uint32_t NON_SAMPLE_BYTES = 20;  // the length model's share of the file that is no sample
constexpr double DURATION_PER_Q = 6.666666666666667;  // 20/3
constexpr double DEFAULT_TEMPO = 120.0;
// With samples of two bytes one Q is half a second, so beats per Q times 120 are beats per minute.
constexpr double GROOVE_FACTOR = 120.0;  // beats per Q to beats per minute

// Size of the file in bytes, or false when it cannot be opened (`error`
// then holds the reason, if any).
bool SoundFileSize(const std::string& path, uint32_t& size, int& error) {
  InputFile input = OpenInputFile(path);
  std::FILE* file = input.stream;
  // Copied before the stream is tested, so that the caller has the reason when opening fails.
  error = input.error;
  if (!file) return false;
  // A failed seek or tell counts as size 0: the file did open, and SampleLength later rejects it
  // for its length.
  long end = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : 0;
  std::fclose(file);
  size = uint32_t(end > 0 ? end : 0);
  return true;
}

// The channels of a file read as each of `forms` in turn, up to the first
// that gives any; 0 when none does, or the file cannot be opened.
int ReadSampleChannels(const std::string& path, std::FILE* console, std::initializer_list<SampleForm> forms) {
  std::FILE* file = OpenInputFile(path).stream;
  if (!file) return 0;
  int channels = 0;
  for (SampleForm form : forms) {
    SampleFile sample = ProbeSampleFile(file, console, form);
    // A cut-off WAV file is reported here, but the loop still goes on to the next form.
    if (sample.wav == WavFormat::ShortHeader || sample.wav == WavFormat::ShortFormat ||
        sample.wav == WavFormat::ShortData)
      std::fprintf(console, "could not read %s\n", ConsoleText(path).c_str());
    // A file that is recognised but not loadable counts as having no channels, so the next form
    // gets its try.
    channels = sample.loadable ? sample.channels : 0;
    if (channels != 0) break;
  }
  std::fclose(file);
  return channels;
}

// Q, the sample's length: the file less 20 bytes, per sample and channel. A
// file of 20 bytes or fewer holds no sample data and has no length.
bool SampleLength(const ProjectSettings& settings, uint32_t size, int channels, double& q) {
  // The size is unsigned: without this test a shorter file would wrap round to a huge length.
  if (size <= NON_SAMPLE_BYTES) return false;
  // The divisor must not be 0, so callers check sr and the channels first. 88220 bytes at sr 44100
  // in stereo give 88200 / 88200 = 1 Q.
  q = double(size - NON_SAMPLE_BYTES) / (double(settings.sr) * double(channels));
  return true;
}

}  // namespace

FileKind QueryFileKind(const std::string& path) {
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(path, ec);
  // Links are followed, so one whose target is gone is Missing, as is a path whose status cannot
  // be read.
  if (ec || !std::filesystem::exists(status)) return FileKind::Missing;
  if (std::filesystem::is_directory(status)) return FileKind::Directory;
  if (std::filesystem::is_regular_file(status)) return FileKind::Regular;
  return FileKind::Other;
}

std::string ResolveSoundPath(const std::string& sound) {
  // A directory of that name also counts as found and keeps the search from going on to SSDIR.
  if (QueryFileKind(sound) != FileKind::Missing) return sound;
  const char* dir = std::getenv("SSDIR");
  if (!dir) return sound;
  // The joined path is not tested here; the caller has to find out whether it exists.
  return std::string(dir) + "/" + sound;
}

double LocateSoundFile(const ProjectSettings& settings, const std::string& sound, int track, std::FILE* console,
                       InputsRead& inputs) {
  if (settings.sr == 0) {
    std::fprintf(console, "samplerate must be set before duration - so option >duration sample< can not work\n");
    return -1.0;
  }
  if (sound.empty()) {
    std::fprintf(console, "no soundfile %s initialized for miditrack %d\n", ConsoleText(sound).c_str(), track);
    return -1.0;
  }
  std::string path = ResolveSoundPath(sound);
  // The paths differ only when the name was not found as written and SSDIR was tried. With SSDIR
  // unset, a missing file is reported by the failed opening below.
  if (path != sound && QueryFileKind(path) == FileKind::Missing) {
    std::fprintf(console,
                 "can not find soundfile >%s< in\n  a) current directory  b) absolute path  c) rel. path to SSDIR\n",
                 ConsoleText(sound).c_str());
    return -1.0;
  }
  uint32_t size = 0;
  int error = 0;
  if (!SoundFileSize(path, size, error)) {
    std::fprintf(console, "no file >%s<\n", ConsoleText(path).c_str());
    ReportUnreadable(console, inputs, path, error);
    return -1.0;
  }
  NoteInput(inputs, "soundfile", path);
  int channels = SampleChannels(path, console);
  if (channels == 0) {
    std::fprintf(console, "Could not read channels of file >%s<\n", ConsoleText(path).c_str());
    return -1.0;
  }
  double q = 0.0;
  if (!SampleLength(settings, size, channels, q)) return -1.0;
  double tempo = settings.tempo != 0.0 ? settings.tempo : DEFAULT_TEMPO;
  // One Q at tempo 120 gives 1 * 120 * 20/3 = 800.
  return q * tempo * DURATION_PER_Q;
}

double GrooveTempo(const ProjectSettings& settings, const std::string& path, double beats, std::FILE* console,
                   InputsRead& inputs) {
  if (settings.sr == 0) {
    std::fprintf(console,
                 "samplerate must be set before tempo - so option >tempo sample beatsofsample< can not work\n");
    return 0.0;
  }
  // Written as a negation so that a NaN is refused along with 0 and negative counts.
  if (!(beats > 0)) {
    std::fprintf(console, "no beats - so option >tempo sample beatsofsample< can not work\n");
    return 0.0;
  }
  uint32_t size = 0;
  int error = 0;
  if (!SoundFileSize(path, size, error)) {
    std::fprintf(console, "no file %s - ", ConsoleText(path).c_str());
    std::fprintf(console, "so option >tempo sample beats_in_sample< can not work\n");
    ReportUnreadable(console, inputs, path, error);
    return 0.0;
  }
  NoteInput(inputs, "samplefile", path);
  int channels = SampleChannels(path, console);
  double q = 0.0;
  if (channels == 0 || !SampleLength(settings, size, channels, q)) return 0.0;
  // Four beats in a sample of 4 Q give 4 / 4 * 120 = 120 beats per minute.
  return beats / q * GROOVE_FACTOR;
}

int WavChannels(const std::string& path, std::FILE* console) {
  return ReadSampleChannels(path, console, {SampleForm::Wav});
}

int AiffChannels(const std::string& path, std::FILE* console) {
  return ReadSampleChannels(path, console, {SampleForm::Aiff});
}

int SampleChannels(const std::string& path, std::FILE* console) {
  return ReadSampleChannels(path, console, {SampleForm::Wav, SampleForm::Aiff});
}

}  // namespace tarveno
