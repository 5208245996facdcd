#pragma once
// Object model of the class library: TObject, TPersistent, TComponent and the notify event.
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/Types.h"

class TObject {
 public:
  virtual ~TObject() = default;
  // The class's own name ("TColorRule"), as the library's messages show it.
  std::string ClassName() const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
 public:
  // Copies Source into this object; a source it cannot copy raises EConvertError
  // "Cannot assign a <source class> to a <target class>".
  virtual void Assign(TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest);
};

enum TComponentStateFlag : unsigned {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
};
using TComponentState = unsigned;

enum TOperation { opInsert, opRemove };

class EComponentError : public Exception { using Exception::Exception; };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  // Deleting a component marks it and everything it owns as destroying before the first
  // destructor runs, so that what goes with it can tell.
  void operator delete(TComponent* Component, std::destroying_delete_t);

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(Index); }
  TComponent* FindComponent(const std::string& AName) const;

  std::string Name;
  std::intptr_t Tag = 0;
  // Names the component as the library does: the name must be an identifier (or empty) and
  // unique, ignoring case, among the owner's components; otherwise EComponentError.
  void SetName(const std::string& NewName);
  TComponentState ComponentState = 0;

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  // Sent to every component of the owner when one is inserted or removed, and with opRemove
  // to every component that asked for a free notification when this one is destroyed.
  virtual void Notification(TComponent* AComponent, TOperation Operation) {}
  // AComponent is told (Notification opRemove) when this component is destroyed, whoever
  // owns the two; and this one when AComponent is. Components of one owner hear of each
  // other's removal from the owner already.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  // Marks this component and all it owns as destroying (csDestroying).
  void Destroying();
  // Called by the layout loader once all components are created and their references resolved.
  virtual void Loaded();
  // Called by the layout loader for a component read as part of a form, with that form.
  virtual void SetParentComponent(TComponent* Value) {}

 protected:
  // Frees the owned components, last created first.
  void DestroyComponents();

 private:
  void RemoveNotification(TComponent* AComponent);
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};
