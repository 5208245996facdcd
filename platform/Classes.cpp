/*
 * Gives runtime class names, copies between persistent objects, and keeps the ownership tree of
 * components. A component joins its owner's list in its constructor. In its destructor it first
 * deletes every component it owns, last one first, and then leaves its owner's list. Each insert
 * or removal notifies the owner's components, so they can drop pointers to the one that leaves.
 */
#include "Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Consts.h"

std::string TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   &std::free);
  // Falls back to the mangled name when demangling fails, and the namespace prefix is cut, so
  // "ns::TFont" yields "TFont".
  std::string result = status == 0 && name ? name.get() : mangled;
  auto colon = result.rfind("::");
  return colon == std::string::npos ? result : result.substr(colon + 2);
}

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  // A null source cannot be copied from; the error names nil as the source and this class as the
  // target.
  throw EConvertError(SAssignError("nil", ClassName()));
}

void TPersistent::AssignTo(TPersistent* Dest) {
  throw EConvertError(SAssignError(ClassName(), Dest->ClassName()));
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  ComponentState |= csDestroying;
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // Taking from the back deletes the components in reverse order of insertion.
    TComponent* last = FComponents.back();
    delete last;  // its destructor removes it from FComponents
  }
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  for (TComponent* c : FComponents)
    if (c->Name == AName) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  // Iterates over a copy because a Notification handler may insert or remove components; the new
  // component is notified too, the owner is not.
  for (TComponent* c : std::vector<TComponent*>(FComponents)) c->Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it == FComponents.end()) return;
  for (TComponent* c : std::vector<TComponent*>(FComponents))
    if (c != AComponent) c->Notification(AComponent, opRemove);
  // Searched again instead of erasing through it: the notifications above may have changed the
  // vector.
  FComponents.erase(std::find(FComponents.begin(), FComponents.end(), AComponent));
  AComponent->FOwner = nullptr;
  // The owner hears of the removal last, once the component is out of its list and its owner
  // pointer is cleared.
  Notification(AComponent, opRemove);
}

void TComponent::Loaded() { ComponentState &= ~csLoading; }
