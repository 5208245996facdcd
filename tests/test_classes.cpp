#include <gtest/gtest.h>

#include "rtl/Classes.h"

namespace {

class TProbe : public TComponent {
 public:
  TProbe(TComponent* Owner, std::vector<std::string>* Log) : TComponent(Owner), FLog(Log) {}
  ~TProbe() override { FLog->push_back("free " + Name); }
  void Notification(TComponent* C, TOperation Op) override {
    if (Op == opRemove) FLog->push_back(Name + " sees removal of " + C->Name);
  }

 private:
  std::vector<std::string>* FLog;
};

TEST(Component, OwnerFreesItsComponentsLastFirstAndAnnouncesEachRemoval) {
  std::vector<std::string> log;
  auto* owner = new TComponent(nullptr);
  auto* a = new TProbe(owner, &log);
  a->Name = "A";
  auto* b = new TProbe(owner, &log);
  b->Name = "B";
  delete owner;
  EXPECT_EQ(log, (std::vector<std::string>{"free B", "A sees removal of B", "free A"}));
}

TEST(Persistent, AssignOfAForeignSourceRaisesTheAssignmentError) {
  TComponent a(nullptr), b(nullptr);
  try {
    b.Assign(&a);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "TComponent を TComponent に代入できません");
  }
}

}  // namespace

#include "rtl/Strings.h"

namespace {

TEST(StringList, TextSplitsAtEveryKindOfLineBreakAndJoinsWithCrLf) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.text);
    std::vector<std::string> got;
    for (int i = 0; i < list.Count(); ++i) got.push_back(list[i]);
    EXPECT_EQ(got, c.lines) << c.text;
  }
  TStringList list;
  list.SetText("x\ny");
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
}

TEST(StringList, ABatchFiresOneChangeAndBadIndexRaises) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  TStringList source;
  source.SetText("a\nb\nc");
  list.Assign(&source);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(list.Equals(&source));
  EXPECT_THROW(list.Get(3), EListError);
}

}  // namespace
