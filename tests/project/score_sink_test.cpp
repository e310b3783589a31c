#include "project/score_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

// A sink that gathers for the whole run writes its stream whole pieces only,
// and what is left at its flush.
TEST(ScoreSink, WritesInPiecesWritesWholePiecesThenTheRest) {
  fixtures::CapturedStream score;
  auto sink = std::make_unique<ScoreSink>();
  sink->file.stream = score.get();
  WriteInPieces(*sink);
  std::string written;
  for (int line = 0; written.size() < 2 * GatheredScore::PIECE + 1000; ++line) {
    const std::string text = "; line " + std::to_string(line) + std::string(size_t(line % 90), '.') + "\n";
    ScoreWrite(*sink, text.data(), text.size());
    written += text;
  }
  EXPECT_EQ(score.text(), written.substr(0, 2 * GatheredScore::PIECE));
  FlushScore(*sink);
  EXPECT_EQ(score.text(), written);
  EXPECT_EQ(sink->error, 0);
  sink->file.stream = nullptr;
}

}  // namespace
}  // namespace tarveno
