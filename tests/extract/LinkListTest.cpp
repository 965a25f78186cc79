#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "extract/LinkList.h"
#include "extract/LinkLookup.h"

namespace linkrake {
namespace {

std::vector<std::string> Items(const LinkList& list) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < list.GetItemCount(); ++i) items.emplace_back(list.GetItemText(i));
  return items;
}

TEST(LinkList, KeepsItemsInUnsignedByteOrderWhereverTheyAreInserted) {
  LinkList list;
  for (const char* text : {"http://b/", "\xE9t\xE9", "http://a/", "", "HTTP://Z/", "http://a/"})
    list.InsertItem(text);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"", "HTTP://Z/", "http://a/", "http://a/",
                                                   "http://b/", "\xE9t\xE9"}));
  // Items added after a read still land at their sorted place: "N" sorts after "H".
  list.InsertItem("No http:// addresses found.");
  EXPECT_EQ(Items(list),
            (std::vector<std::string>{"", "HTTP://Z/", "No http:// addresses found.", "http://a/",
                                      "http://a/", "http://b/", "\xE9t\xE9"}));
  EXPECT_EQ(list.GetItemText(7), "");  // past the end
}

TEST(LinkList, DeletesByIndexAndAll) {
  LinkList list;
  for (const char* text : {"c", "a", "b"}) list.InsertItem(text);
  list.DeleteItem(1);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "c"}));
  list.DeleteItem(5);  // nothing there
  EXPECT_EQ(list.GetItemCount(), 2u);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0u);
  EXPECT_EQ(list.GetItemText(0), "");
  list.InsertItem("again");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"again"}));
}

TEST(LinkList, HoldsLongTextsAndManyItems) {
  LinkList list;
  const std::string longText(3 << 20, 'q');  // larger than a storage block
  list.InsertItem(longText);
  for (int i = 0; i < 200000; ++i) list.InsertJoined("http://h/", std::to_string(i % 1000), "/");
  list.InsertItem("a");
  ASSERT_EQ(list.GetItemCount(), 200002u);
  EXPECT_EQ(list.GetItemText(0), "a");
  EXPECT_EQ(list.GetItemText(1), "http://h/0/");
  EXPECT_EQ(list.GetItemText(200001), longText);
  list.RemoveAdjacentDuplicates();
  EXPECT_EQ(list.GetItemCount(), 1002u);
}

// Unique mode keeps one item of every text whatever happens between insertions: the table
// growing, the list sorted, items deleted, the last insertions cut off, long texts in blocks
// of their own, the empty text.
TEST(LinkList, UniqueModeDropsDuplicatesAsTheyCome) {
  std::mt19937 random(5);
  LinkList list;
  list.SetUnique(true);
  std::set<std::string> expected;
  const std::string longText(1 << 20, 'L');
  for (int i = 0; i < 60000; ++i) {
    const int kind = static_cast<int>(random() % 100);
    std::string text = "http://h/" + std::to_string(random() % 5000);
    if (kind == 0) text.clear();
    if (kind == 1) text = longText + std::to_string(random() % 3);
    list.InsertJoined(text.substr(0, 3), "", text.substr(std::min<std::size_t>(3, text.size())));
    expected.insert(text);
    if (i % 9973 == 0) {
      ASSERT_FALSE(list.GetItemText(0).data() == nullptr);  // sorts what came so far
    }
    if (i == 30000) {
      // Deleting an item lets its text come in again.
      const std::string first(list.GetItemText(0));
      list.DeleteItem(0);
      expected.erase(first);
    }
  }
  ASSERT_EQ(list.GetItemCount(), expected.size());
  std::size_t at = 0;
  for (const std::string& text : expected) EXPECT_EQ(list.GetItemText(at++), text);
  EXPECT_GE(list.Insertions(), 60000u);

  // What came after a point goes, and may come again once.
  LinkList cut;
  cut.SetUnique(true);
  cut.InsertItem("a");
  cut.InsertItem("b");
  cut.TruncateInserted(1);
  cut.InsertItem("b");
  cut.InsertItem("b");
  cut.InsertItem("a");
  ASSERT_EQ(cut.GetItemCount(), 2u);
  EXPECT_EQ(cut.GetItemText(1), "b");
}

// Batch mode ends with the list the lookup gives, wherever the batches end and whenever they
// take over: a batch of one link, of a few, of many; texts held already, texts repeated within
// a batch, the empty text, links long enough to be looked up instead.
TEST(LinkList, BatchModeKeepsWhatUniqueModeKeeps) {
  const std::pair<std::size_t, std::size_t> cases[] = {
      {1, 1}, {50, 2}, {700, 1000}, {5000, 1}, {std::size_t{1} << 22, 37}, {64, 100000}};
  for (const auto& [batch, lookups] : cases) {
    std::mt19937 random(11);
    LinkList batched;
    batched.SetUniqueInBatches(batch, lookups);
    LinkList looked;
    looked.SetUnique(true);
    for (int i = 0; i < 40000; ++i) {
      const int kind = static_cast<int>(random() % 100);
      std::string text = "http://h/" + std::to_string(random() % (i < 20000 ? 3000 : 30000));
      if (kind == 0) text.clear();
      if (kind == 1) text = std::string(250 + random() % 12, 'L') + std::to_string(random() % 3);
      if (kind == 2) text += std::string(random() % 200, '/');
      const std::string_view a = std::string_view(text).substr(0, 4);
      const std::string_view c = std::string_view(text).substr(a.size());
      // A prefix comes first, as if it were part of the text, in batches too.
      if (kind == 3) {
        batched.SetPrefix("source\t");
        batched.InsertJoined(a, "", c);
        batched.SetPrefix({});
        looked.InsertJoined("source\t", a, c);
        continue;
      }
      batched.InsertJoined(a, "", c);
      looked.InsertJoined(a, "", c);
    }
    batched.SetUnique(false);
    looked.SetUnique(false);
    EXPECT_EQ(batched.Insertions(), 40000u);
    ASSERT_EQ(batched.GetItemCount(), looked.GetItemCount()) << "batch " << batch;
    ASSERT_GT(batched.GetItemCount(), 3000u);
    for (std::size_t i = 0; i < looked.GetItemCount(); ++i) {
      ASSERT_EQ(batched.GetItemText(i), looked.GetItemText(i)) << "batch " << batch << " at " << i;
    }
  }
}

// The lookup on its own: each text once, whatever its length, also the empty one and texts
// alike but for their last byte; it grows without losing any, and is empty after Clear.
TEST(LinkLookup, EntersEachTextOnce) {
  std::vector<std::string> texts = {"", "a", std::string(100, 'x'), std::string(100, 'x') + "y"};
  for (int i = 0; i < 50000; ++i) texts.push_back("http://h/" + std::to_string(i));
  for (const bool release : {false, true}) {
    LinkLookup lookup;
    for (const std::string& text : texts) EXPECT_TRUE(lookup.Enter(text)) << text;
    for (const std::string& text : texts) EXPECT_FALSE(lookup.Enter(text)) << text;
    const std::string copy = "http://h/123";  // the same bytes elsewhere
    EXPECT_FALSE(lookup.Enter(copy));
    EXPECT_EQ(lookup.Size(), texts.size());
    lookup.Clear(release);
    EXPECT_EQ(lookup.Size(), 0u);
    EXPECT_TRUE(lookup.Enter(texts[4]));
  }
}

}  // namespace
}  // namespace linkrake
