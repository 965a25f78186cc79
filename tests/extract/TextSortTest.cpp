/*
 * Checks that SortTexts and SortTextsOnCores leave an array of string_view in the same order as
 * std::sort does. Each check first builds owned strings, then sorts views into them, so the
 * strings must outlive the views. The texts come from generators with fixed seeds, so any failure
 * repeats on the next run. The first test covers several shapes of input: shared beginnings, NUL
 * and high bytes, lengths near multiples of eight, many duplicates, ties longer than a round, and
 * tiny inputs. The second test sorts one set of texts under many thread counts and minimum part
 * sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "extract/TextSort.h"

namespace linkrake {
namespace {

// The texts' order after SortTexts is that of std::sort on the same views.
void ExpectSortedLikeStdSort(const std::vector<std::string>& texts, const std::string& label) {
  std::vector<std::string_view> views(texts.begin(), texts.end());
  // The copy is taken before SortTexts runs, so the expected order does not depend on the function
  // under test.
  std::vector<std::string_view> expected = views;
  std::sort(expected.begin(), expected.end());
  SortTexts(views.data(), views.data() + views.size());
  // The size is checked first so the element loop can index both vectors.
  ASSERT_EQ(views.size(), expected.size());
  for (std::size_t i = 0; i < views.size(); ++i) {
    // ASSERT stops at the first mismatch and reports the case's label and the index.
    ASSERT_EQ(views[i], expected[i]) << label << ", at " << i;
  }
}

TEST(SortTexts, OrdersLikeAComparisonSort) {
  std::mt19937 random(8);
  auto randomText = [&](std::string prefix, std::size_t maxExtra, const std::string& alphabet) {
    // The number of extra characters runs from 0 to maxExtra inclusive; maxExtra 12 gives 13
    // possible lengths.
    const std::size_t extra = random() % (maxExtra + 1);
    for (std::size_t i = 0; i < extra; ++i) prefix += alphabet[random() % alphabet.size()];
    return prefix;
  };
  // The length 6 is given explicitly so the embedded NUL is kept; built from the bare literal, the
  // string would end at it.
  const std::string bytes = std::string("ab\0\x7F\x80\xFF", 6);
  const struct {
    const char* label;
    std::function<std::string()> make;
    int count;
  } cases[] = {
      {"links with long shared beginnings",
       [&] {
         return randomText(random() % 2 ? "http://www.example.com/" : "http://www.example.org/", 12,
                           "ab/.1");
       },
       5000},
      {"short texts and empty ones, NUL and high bytes", [&] { return randomText("", 10, bytes); },
       5000},
      {"lengths around every multiple of eight",
       [&] { return std::string(random() % 33, 'x') + (random() % 2 ? std::string(1, '\0') : ""); },
       3000},
      {"many copies of few texts", [&] { return randomText("ftp://f/", 2, "ab"); }, 4000},
      {"ties longer than the rounds go",
       [&] { return randomText(std::string(1500, 'q'), 3, "qr"); }, 300},
      {"a handful", [&] { return randomText("", 4, "abc"); }, 10},
  };
  for (const auto& c : cases) {
    std::vector<std::string> texts;
    // Texts are drawn one after another from the shared generator, so each case's input depends on
    // the cases before it.
    for (int i = 0; i < c.count; ++i) texts.push_back(c.make());
    ExpectSortedLikeStdSort(texts, c.label);
  }
}

// Cut into parts on several threads and merged, the order is the same, wherever the cuts fall:
// inside runs of equal texts, between a text and a longer one it begins.
TEST(SortTextsOnCores, OrdersLikeOneThread) {
  std::mt19937 random(12);
  std::vector<std::string> texts;
  for (int i = 0; i < 3001; ++i) {
    std::string text = "http://h/" + std::string(random() % 3, 'a');
    if (random() % 3 == 0) text += std::to_string(random() % 50);
    texts.push_back(random() % 7 == 0 ? std::string() : text);
  }
  std::vector<std::string_view> expected(texts.begin(), texts.end());
  std::sort(expected.begin(), expected.end());
  // Each pair of thread count and minimum part size sorts a fresh copy. A minimum of 5000 is
  // larger than the 3001 texts.
  for (const unsigned threads : {1u, 2u, 3u, 4u, 8u}) {
    for (const std::size_t minPart :
         {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{5000}, kMinSortPart}) {
      std::vector<std::string_view> views(texts.begin(), texts.end());
      SortTextsOnCores(views.data(), views.data() + views.size(), threads, minPart);
      ASSERT_EQ(views, expected) << threads << " threads, parts of at least " << minPart;
    }
  }
}

}  // namespace
}  // namespace linkrake
