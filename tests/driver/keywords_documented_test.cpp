// --help and the manual page name every keyword that a project file may hold:
// a keyword added to the keywords' table or the parameter kinds' table is not
// done until both tell of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "driver/long_options.h"
#include "project/keywords.h"
#include "project/sections.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

// True when `word` stands in `text` whole, not as part of a longer word.
bool Names(const std::string& text, const std::string& word) {
  const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !wordChar(text[at - 1])) && (end == text.size() || !wordChar(text[end]))) return true;
  }
  return false;
}

// The page as it reads: without its font changes (\fB, \fI, \fR, \fP) and
// with its hyphens (\-) plain.
std::string PageText(std::string page) {
  std::string text;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\\' && i + 1 < page.size() && page[i + 1] == 'f') {
      i += 2;
      continue;
    }
    if (page[i] == '\\' && i + 1 < page.size() && page[i + 1] == '-') continue;
    text += page[i];
  }
  return text;
}

// Every keyword of the sections' lists, once, but the effects that the orchestra
// section reserves, which do nothing yet.
std::vector<std::string> ProjectKeywords() {
  std::vector<std::string> words;
  for (int section : {SECTION_GLOBAL, SECTION_TRACK, SECTION_SCORE, SECTION_ORCHESTRA})
    for (std::string_view keyword : KeywordsOf(section)) {
      const bool reserved = std::any_of(RESERVED_EFFECTS.begin(), RESERVED_EFFECTS.end(),
                                        [&](const char* effect) { return keyword == effect; });
      const bool listed = std::find(words.begin(), words.end(), keyword) != words.end();
      if (!listed && !(reserved && SectionsOf(keyword) == 1u << SECTION_ORCHESTRA)) words.emplace_back(keyword);
    }
  return words;
}

TEST(KeywordsDocumented, HelpAndManualPageNameEveryKeyword) {
  fixtures::CapturedStream out;
  const char* const argv[] = {"tarveno", "--help"};
  ASSERT_TRUE(ShowLongOption(2, argv, out.get()));
  const std::string help = out.text();
  const std::string page = PageText(fixtures::ReadFile(std::filesystem::path(TARVENO_SOURCE_DIR) / "tarveno.1"));
  const std::vector<std::string> keywords = ProjectKeywords();
  ASSERT_GT(keywords.size(), 50u);
  for (const std::string& keyword : keywords) {
    EXPECT_TRUE(Names(help, keyword)) << keyword << " is not in --help";
    EXPECT_TRUE(Names(page, keyword)) << keyword << " is not in tarveno.1";
  }
}

}  // namespace
}  // namespace tarveno
