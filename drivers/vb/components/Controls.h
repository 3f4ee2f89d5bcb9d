#pragma once
// Controls and Control: the controls of one designer (a form, a user
// control or a property page) as wrappers with one fixed interface for
// every control type. Each control property is defined for the intrinsic
// types its row lists (PropertyRows.h); reading it on another type raises
// -32749 "Undefined property." without touching the control, which the
// object library counts as benign. Writes are not checked: they go to the
// control late-bound and its own error reaches the caller.
//
// Controls keys its items by the control's name ("Text1", or "Text1(2)" for
// an element of a control array), compared without regard to case;
// positions follow the ascending order of the keys. Item answers Nothing
// for a key or position no item has; NewEnum always answers Nothing.
//
// Failure behaviour: the members of Controls and Control's Initialize and
// TearDown promote their errors; the property accessors and Name have no
// handler, so the IDE's error reaches the caller unchanged. After TearDown
// every member that needs the collection or the control raises 91.
//
// Lifetime: the collection and its items form a cycle that TearDown breaks;
// the component wrapper tears the collection down when it returns to idle.
// Used on the IDE's thread only.

#include "PropertyRows.h"

#include <driverkit/InstanceGuard.h>

#include <com/DispatchObject.h>
#include <support/Collection.h>
#include <vbide/VBIDE.h>

namespace kxvb {

struct _Controls;

struct _Control : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(_Controls* ParentCollection, vbide::VBControl* VBControl) = 0;
    virtual void TearDown() = 0;
    virtual QString Name() = 0;
    virtual void putName(const QString& NewName) = 0;
    // The rows of controlRows(), by position.
    virtual com::Variant getRow(int32_t row) = 0;
    virtual void putRow(int32_t row, const com::Variant& value) = 0;
};

struct _Controls : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(vbide::VBComponent* VBComponent) = 0;
    virtual void TearDown() = 0;
    virtual com::Variant Count() = 0;
    virtual com::ComPtr<_Control> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_Control> NewEnum() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
};

class Control : public com::DispatchObject<Control, _Control> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(_Controls* ParentCollection, vbide::VBControl* VBControl) override;
    void TearDown() override;
    QString Name() override;
    void putName(const QString& NewName) override;
    com::Variant getRow(int32_t row) override;
    void putRow(int32_t row, const com::Variant& value) override;

    ControlType type() const { return m_type; }

    // A read of a row the control's type lacks is answered here, as the
    // -32749 exception of the call, without raising a C++ exception through
    // the dispatch machinery (a scan reads every row of every control, and
    // most rows are undefined for most types). Everything else goes to the
    // table.
    com::HRESULT Invoke(com::DISPID dispIdMember, const com::IID& riid, com::LCID lcid, uint16_t wFlags,
                        com::DISPPARAMS* pDispParams, com::Variant* pVarResult, com::EXCEPINFO* pExcepInfo,
                        uint32_t* puArgErr) override;

private:
    com::IDispatch& object();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<_Controls> m_parent;
    com::ComPtr<vbide::VBControl> m_vbControl;
    com::ComPtr<com::IDispatch> m_object;
    ControlType m_type = vbCustomControl;
};

class Controls : public com::DispatchObject<Controls, _Controls> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceTable<_Controls>& dispatchTable();

    void Initialize(vbide::VBComponent* VBComponent) override;
    void TearDown() override;
    com::Variant Count() override;
    com::ComPtr<_Control> Item(const com::Variant& Index) override;
    com::ComPtr<_Control> NewEnum() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;

private:
    zkcom::IKXCollection& items();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<zkcom::IKXCollection> m_items;
};

}  // namespace kxvb
