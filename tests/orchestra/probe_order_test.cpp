// The probe finds a sound's kind from its contents: a file of each kind that
// holds the other kinds' markers, under a name of another kind, keeps its
// own kind, whatever the order of the kinds' table.
#include <gtest/gtest.h>

#include <string>

#include "orchestra/instrument_kinds.h"
#include "orchestra/soundfont_probe.h"
#include "tests/orchestra/orchestra_test_support.h"
#include "tests/support/soundfont_bytes.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using namespace soundfiles;

// Every kind's marker, as it begins a file of that kind.
const std::string MARKERS = std::string(";ORC\n;KIT\nRIFF\x10\0\0\0WAVEfmt ", 23) +
                            std::string("RIFF\x10\0\0\0sfbkFORM\x10\0\0\0AIFF", 24) + "\n";

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

class ProbeOrder : public OrchestraTest {};

TEST_F(ProbeOrder, EachFileKeepsItsOwnKind) {
  soundfonts::SoundFontParts font = soundfonts::TinySoundFont();
  // A comment chunk of the markers, ended by a NUL, of an even length.
  font.info += soundfonts::Chunk("ICMT", MARKERS + std::string(2 - MARKERS.size() % 2, '\0'));
  struct Case {
    const char* name;
    Bytes bytes;
    const InstrumentKind* kind;
  } cases[] = {
      {"tone.orc", wav(1, BytesOf(MARKERS + MARKERS)), &WAV_KIND},
      {"tone.kit", aiff(1, BytesOf(MARKERS + MARKERS)), &AIFF_KIND},
      {"voice.wav", BytesOf(";ORC\n" + MARKERS + "aright = 0\naleft = 0\n"), &FRAGMENT_KIND},
      {"drums.aif", BytesOf(";KIT of three\n;ORC\n" + MARKERS + "36 kick.wav\n"), &KIT_KIND},
      {"font.wav", BytesOf(font.Build()), &SOUNDFONT_KIND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundProbe probe;
    ProbeSound(console.get(), Put(c.name, c.bytes), probe);
    EXPECT_EQ(probe.kind, c.kind);
    EXPECT_EQ(probe.fallback, nullptr);
  }
}

// A file named .sf2 that ends before a RIFF form could name its type is a
// SoundFont cut short, which the sine plays, even when it begins as a
// fragment does.
TEST_F(ProbeOrder, AShortFileNamedSf2IsASoundFontCutShort) {
  SoundProbe probe;
  const std::string path = Put("cut.sf2", std::string(";ORC\nout\n"));
  ProbeSound(console.get(), path, probe);
  EXPECT_EQ(probe.kind, &SINE_KIND);
  EXPECT_NE(console.text().find("SoundFont >" + path + "< cannot be loaded"), std::string::npos) << console.text();
}

}  // namespace
}  // namespace tarveno
