#include <gtest/gtest.h>

#include "Classes.h"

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
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TComponent");
  }
}

}  // namespace
