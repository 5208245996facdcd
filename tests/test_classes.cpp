/*
 * Tests component ownership, free notifications, the Assign error, and TStringList text handling.
 * TProbe and TWitness write to a shared log when destroyed or notified. Each test compares that
 * log, so both the order of frees and the opRemove notices are checked.
 */
#include <gtest/gtest.h>

#include "rtl/Classes.h"

// GCC 12 takes a component's destroying delete for one that does not match plain new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// Logs its own destruction and every opRemove notice it receives. The log is not owned and must
// outlive the probe.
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

// The owner frees its components newest first, B before A. A, still alive, is told of B's removal.
// The plain owner logs nothing.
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

// The log is the same whether or not both probes share an owner. FreeNotification is called twice,
// yet only one notice arrives.
TEST(Component, AFreeNotificationReachesAcrossOwnersAndBothSidesForgetEachOther) {
  // Who is destroyed first, and whether the two share an owner.
  struct Case {
    bool sameOwner;
    bool referencedFirst;
    std::vector<std::string> log;
  } cases[] = {
      {false, true, {"free B", "A sees removal of B", "free A"}},
      {false, false, {"free A", "B sees removal of A", "free B"}},
      // One owner tells its components already; no notice comes twice.
      {true, true, {"free B", "A sees removal of B", "free A"}},
      {true, false, {"free A", "B sees removal of A", "free B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.sameOwner ? "one owner, " : "two owners, ")
                                    << (c.referencedFirst ? "referenced one first" : "referring one first"));
    std::vector<std::string> log;
    auto* left = new TComponent(nullptr);
    auto* right = c.sameOwner ? left : new TComponent(nullptr);
    auto* a = new TProbe(left, &log);
    a->Name = "A";
    auto* b = new TProbe(right, &log);
    b->Name = "B";
    // Links both ways: when A goes first, B is told, as the second case shows.
    b->FreeNotification(a);
    b->FreeNotification(a);  // once is enough
    if (c.referencedFirst) {
      delete b;
      delete a;
    } else {
      delete a;
      delete b;
    }
    EXPECT_EQ(log, c.log);
    // When both probes share an owner, left owns everything and one delete suffices.
    if (right != left) delete right;
    delete left;
  }
}

// Removing from the other side still cancels the link set by a->FreeNotification(b), so neither
// probe hears of the other. left and right are freed at scope end, after both probes.
TEST(Component, ARemovedFreeNotificationIsNoLongerSent) {
  std::vector<std::string> log;
  TComponent left(nullptr), right(nullptr);
  auto* a = new TProbe(&left, &log);
  a->Name = "A";
  auto* b = new TProbe(&right, &log);
  b->Name = "B";
  a->FreeNotification(b);
  b->RemoveFreeNotification(a);
  delete b;
  delete a;
  EXPECT_EQ(log, (std::vector<std::string>{"free B", "free A"}));
}

// Writes down, when destroyed, which components of the tree already were destroying.
class TWitness : public TComponent {
 public:
  TWitness(TComponent* Owner, std::vector<std::string>* Log, std::vector<TComponent*> Watched)
      : TComponent(Owner), FLog(Log), FWatched(std::move(Watched)) {}
  // Checks csDestroying on each watched component at the moment this destructor runs.
  ~TWitness() override {
    std::string seen = "free " + Name + ":";
    for (TComponent* c : FWatched)
      if (c->ComponentState & csDestroying) seen += " " + c->Name;
    FLog->push_back(seen);
  }

 private:
  std::vector<std::string>* FLog;
  std::vector<TComponent*> FWatched;
};

// Deep is owned by Inner, which is owned by Owner. Outsider is unowned and is still alive when W
// is freed.
TEST(Component, EverythingAnOwnerHoldsIsDestroyingBeforeTheFirstDestructorRuns) {
  std::vector<std::string> log;
  auto* owner = new TComponent(nullptr);
  owner->Name = "Owner";
  auto* outsider = new TComponent(nullptr);
  outsider->Name = "Outsider";
  auto* inner = new TComponent(owner);
  inner->Name = "Inner";
  auto* deep = new TComponent(inner);
  deep->Name = "Deep";
  auto* w = new TWitness(owner, &log, {owner, inner, deep, outsider});
  w->Name = "W";
  delete owner;
  delete outsider;
  // The witness goes first (created last) and sees the whole tree going, the outsider not.
  EXPECT_EQ(log, (std::vector<std::string>{"free W: Owner Inner Deep"}));
}

// Assigning one TComponent to another raises EConvertError, and the exact message text is
// compared.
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

// CRLF, LF and CR each end a line. A final break adds no empty line, and a lone CRLF gives one
// empty line. Text() puts CRLF after every line, including the last.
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

// Assign of three lines fires OnChange once. Get(3) is past the last index, 2, and raises.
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
