/*
 * Gives the object model its runtime rules: class names taken from RTTI, assignment that raises
 * EConvertError by default, and component ownership with notifications. An owner keeps its
 * components in FComponents and frees them when it is destroyed, and each insertion or removal is
 * announced to every component of that owner. Free notifications link two components both ways
 * through FFreeNotifies, so whichever goes first tells the other and is forgotten by it.
 */
#include "rtl/Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "rtl/Consts.h"

std::string TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   &std::free);
  // Falls back to the mangled name when demangling fails, then drops everything up to the last
  // "::", so "rtl::TFoo" gives "TFoo".
  std::string result = status == 0 && name ? name.get() : mangled;
  auto colon = result.rfind("::");
  return colon == std::string::npos ? result : result.substr(colon + 2);
}

// A non-nil Source decides through its AssignTo; only the base AssignTo, which copies nothing,
// raises.
void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError(SAssignError("nil", ClassName()));
}

void TPersistent::AssignTo(TPersistent* Dest) {
  throw EConvertError(SAssignError(ClassName(), Dest->ClassName()));
}

TComponent::TComponent(TComponent* AOwner) {
  // What a form designer holds is designed too.
  if (AOwner && (AOwner->ComponentState & csDesigning)) ComponentState |= csDesigning;
  if (AOwner) AOwner->InsertComponent(this);
}

void TComponent::operator delete(TComponent* Component, std::destroying_delete_t) {
  Component->Destroying();
  // Taken before the destructor runs, because Component may point into the object and freeing
  // needs the address of the whole allocation.
  void* whole = dynamic_cast<void*>(Component);
  Component->~TComponent();
  ::operator delete(whole);
}

TComponent::~TComponent() {
  Destroying();
  // Each one told forgets this component, and this one forgets it.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  // The flag stops the walk at trees already marked, so the destructor's call after operator
  // delete does nothing.
  if (ComponentState & csDestroying) return;
  ComponentState |= csDestroying;
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Components of one owner get no link: the owner's RemoveComponent already tells them.
  if (FOwner && AComponent->FOwner == FOwner) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) != FFreeNotifies.end()) return;
  FFreeNotifies.push_back(AComponent);
  // The reverse call adds this to AComponent's list, then stops at the duplicate check here, which
  // ends the mutual recursion.
  AComponent->FreeNotification(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) { std::erase(FFreeNotifies, AComponent); }

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    delete last;  // its destructor removes it from FComponents
  }
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  // Exact, case-sensitive match, unlike the case-insensitive uniqueness SetName keeps.
  for (TComponent* c : FComponents)
    if (c->Name == AName) return c;
  return nullptr;
}

namespace {
bool IsIdentifier(const std::string& S) {
  if (S.empty()) return false;
  auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(static_cast<unsigned char>(S[0]))) return false;
  // ASCII letters and underscore anywhere, digits only after the first: "_a1" passes, "1st" fails.
  return std::all_of(S.begin(), S.end(), [&](char c) { return letter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9'); });
}
}  // namespace

void TComponent::SetName(const std::string& NewName) {
  if (NewName == Name) return;
  // An empty name is always accepted and skips the duplicate check.
  if (!NewName.empty() && !IsIdentifier(NewName)) throw EComponentError(SInvalidName(NewName));
  if (FOwner && !NewName.empty())
    for (TComponent* c : FOwner->FComponents)
      if (c != this && SameText(c->Name, NewName))
        throw EComponentError(SDuplicateName(NewName));
  Name = NewName;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  // Iterates a copy because a Notification may insert or remove components; the new component
  // hears of its own insertion too.
  for (TComponent* c : std::vector<TComponent*>(FComponents)) c->Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it == FComponents.end()) return;
  for (TComponent* c : std::vector<TComponent*>(FComponents))
    if (c != AComponent) c->Notification(AComponent, opRemove);
  // Searched again because the notifications may have changed FComponents and invalidated the
  // first iterator.
  FComponents.erase(std::find(FComponents.begin(), FComponents.end(), AComponent));
  AComponent->FOwner = nullptr;
  // The owner itself is told last, once AComponent has left the list.
  Notification(AComponent, opRemove);
}

void TComponent::Loaded() { ComponentState &= ~csLoading; }
