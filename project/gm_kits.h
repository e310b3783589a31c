// The drum kits of the General MIDI drum channel, by the program that
// chooses them (GS and GM2 name the same kits at the same programs).
#pragma once

namespace tarveno {

// The name of the kit of `program` on the drum channel ("Standard" for 0,
// "TR-808" for 25), nullptr for a program that chooses no named kit.
const char* GmKitName(int program);

}  // namespace tarveno
