// A row added to the parameter kinds' table of the test build
// tarveno_kind_tests, and nothing else: the note's channel, kept by note on
// purpose, so that a text kept for one channel must not stand for another.
// Its number is the one after the table's last kind.
{KIND_AFTER_TABLE,
 "p_notechannel",
 "; p%d = note channel\n",
 {ScoreNumber::Whole, 3, 0},
 KeptBy::Note,
 false,
 [](const NoteFacts& f, int) { return double(f.channel + 1); },
 kinds::TakesNothing,
 nullptr},  // " %3d"
