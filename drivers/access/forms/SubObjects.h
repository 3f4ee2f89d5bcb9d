#pragma once
// The sub-objects of a form or report, each over its host object in the
// Access instance: Sections and Section, GroupLevels and GroupLevel,
// Controls and Control, FormatConditions and FormatCondition.
//
// The keyed collections (Sections, GroupLevels, Controls) keep their items
// in a support-library Collection under a case-blind text key (the section's
// name, the level number "0" to "9", the control's name); Item takes a text
// as a key and any other value as a position from 0 in ascending key order
// and answers Nothing for no such item; NewEnum answers Nothing (callers
// walk Count and Item). FormatConditions is an unkeyed list in the host's
// order whose Item fails outside 0 to Count - 1.
//
// The items hold their parent collection, a cycle that TearDown breaks.
// Nothing is copied from the host but a control's type: every property
// reads or writes the host object at the time of the call.
//
// Failures: the collections' members and the items' Initialize and TearDown
// promote their errors with their class and member name; the property
// accessors (Section.Name's refusal and Control.Name's, Cancel's and
// Default's included) have no handler: the host's error, a conversion's or
// the -32749 "Undefined property." of a control type without the property
// reaches the caller unchanged. After TearDown a collection's members and
// an item's properties raise 91.
//
// Every member enters the Access instance the object was made in and
// raises 462 once it has ended (driverkit::InstanceGuard). Used on that
// instance's thread only.

#include "FormFacts.h"

#include <driverkit/InstanceGuard.h>
#include <driverkit/Library.h>

#include <com/DispatchObject.h>
#include <support/Collection.h>

#include <vector>

namespace kxac90::forms {

struct _Sections;
struct _GroupLevels;
struct _Controls;
struct _FormatConditions;
struct PropertyRow;

// A row of a property table read or written: the interfaces whose
// properties come from rows.
struct RowMembers : com::IDispatch {
    virtual com::Variant getRow(int32_t row) = 0;
    virtual void putRow(int32_t row, const com::Variant& value) = 0;
};

struct _Section : RowMembers {
    static const com::IID& iid();
    virtual void Initialize(_Sections* ParentCollection, com::IDispatch* AccessSection) = 0;
    virtual void TearDown() = 0;
};

struct _Sections : com::IDispatch {
    static const com::IID& iid();
    virtual void InitializeForForm(com::IDispatch* AccessForm) = 0;
    virtual void InitializeForReport(com::IDispatch* AccessReport) = 0;
    virtual void TearDown() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Section> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_Section> NewEnum() = 0;
};

struct _GroupLevel : RowMembers {
    static const com::IID& iid();
    virtual void Initialize(_GroupLevels* ParentCollection, com::IDispatch* AccessGroupLevel, const QString& Name) = 0;
    virtual void TearDown() = 0;
};

struct _GroupLevels : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* AccessReport) = 0;
    virtual void TearDown() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_GroupLevel> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_GroupLevel> NewEnum() = 0;
};

struct _FormatCondition : RowMembers {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* FormatCondition) = 0;
    virtual void TearDown() = 0;
};

struct _FormatConditions : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* FormatConditions) = 0;
    virtual void TearDown() = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_FormatCondition> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_FormatCondition> NewEnum() = 0;
};

struct _Control : RowMembers {
    static const com::IID& iid();
    virtual void Initialize(_Controls* ParentCollection, com::IDispatch* Control, int32_t ObjectType) = 0;
    virtual void TearDown() = 0;
};

struct _Controls : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Controls, int32_t ObjectType) = 0;
    virtual void TearDown() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Control> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_Control> NewEnum() = 0;
};

// The keyed item store the three keyed collections share.
class KeyedItems {
public:
    void reset();
    void drop() { m_items = nullptr; }
    bool held() const { return bool(m_items); }
    zkcom::IKXCollection& items();
    int32_t count() { return items().Count(); }
    com::ComPtr<com::IDispatch> item(const com::Variant& index);
    void updateKey(const QString& oldName, const QString& newName);
    // The items by position, for TearDown.
    std::vector<com::ComPtr<com::IDispatch>> all();

private:
    com::ComPtr<zkcom::IKXCollection> m_items;
};

class Section : public com::DispatchObject<Section, _Section> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    void Initialize(_Sections* ParentCollection, com::IDispatch* AccessSection) override;
    void TearDown() override;
    com::Variant getRow(int32_t row) override;
    void putRow(int32_t row, const com::Variant& value) override;

private:
    com::IDispatch& host();
    driverkit::InstanceGuard m_guard;
    com::ComPtr<_Sections> m_parent;
    com::ComPtr<com::IDispatch> m_host;
};

class Sections : public com::DispatchObject<Sections, _Sections> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    void InitializeForForm(com::IDispatch* AccessForm) override;
    void InitializeForReport(com::IDispatch* AccessReport) override;
    void TearDown() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    int32_t Count() override;
    com::ComPtr<_Section> Item(const com::Variant& Index) override;
    com::ComPtr<_Section> NewEnum() override;

private:
    void fill(const char16_t* method, com::IDispatch* host, int last);
    driverkit::InstanceGuard m_guard;
    KeyedItems m_items;
};

class GroupLevel : public com::DispatchObject<GroupLevel, _GroupLevel> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    void Initialize(_GroupLevels* ParentCollection, com::IDispatch* AccessGroupLevel, const QString& Name) override;
    void TearDown() override;
    com::Variant getRow(int32_t row) override;
    void putRow(int32_t row, const com::Variant& value) override;

private:
    com::IDispatch& host();
    driverkit::InstanceGuard m_guard;
    com::ComPtr<_GroupLevels> m_parent;
    com::ComPtr<com::IDispatch> m_host;
    QString m_name;
};

class GroupLevels : public com::DispatchObject<GroupLevels, _GroupLevels> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    void Initialize(com::IDispatch* AccessReport) override;
    void TearDown() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    int32_t Count() override;
    com::ComPtr<_GroupLevel> Item(const com::Variant& Index) override;
    com::ComPtr<_GroupLevel> NewEnum() override;

private:
    driverkit::InstanceGuard m_guard;
    KeyedItems m_items;
};

class FormatCondition : public com::DispatchObject<FormatCondition, _FormatCondition> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    void Initialize(com::IDispatch* FormatCondition) override;
    void TearDown() override;
    com::Variant getRow(int32_t row) override;
    void putRow(int32_t row, const com::Variant& value) override;

private:
    com::IDispatch& host();
    driverkit::InstanceGuard m_guard;
    com::ComPtr<com::IDispatch> m_host;
};

class FormatConditions : public com::DispatchObject<FormatConditions, _FormatConditions> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    void Initialize(com::IDispatch* FormatConditions) override;
    void TearDown() override;
    int32_t Count() override;
    com::ComPtr<_FormatCondition> Item(const com::Variant& Index) override;
    com::ComPtr<_FormatCondition> NewEnum() override;

private:
    driverkit::InstanceGuard m_guard;
    std::vector<com::ComPtr<_FormatCondition>> m_items;
};

class Control : public com::DispatchObject<Control, _Control> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    void Initialize(_Controls* ParentCollection, com::IDispatch* Control, int32_t ObjectType) override;
    void TearDown() override;
    com::Variant getRow(int32_t row) override;
    void putRow(int32_t row, const com::Variant& value) override;
    // A get of a property the control's type lacks is answered without a raise.
    com::HRESULT Invoke(com::DISPID id, const com::IID& iid, com::LCID lcid, uint16_t flags,
                        com::DISPPARAMS* params, com::Variant* result, com::EXCEPINFO* info,
                        uint32_t* argErr) override;

    int32_t controlType() const { return m_type; }
    QString name();

private:
    com::IDispatch& host();
    void rename(const QString& newName);
    void makeOnly(const char16_t* property, const QString& word, const com::Variant& value);
    com::ComPtr<_FormatConditions> formatConditions();
    // Whether a get of `r` answers for this control's type.
    bool defines(const PropertyRow& r) const;

    driverkit::InstanceGuard m_guard;
    com::ComPtr<_Controls> m_parent;
    com::ComPtr<com::IDispatch> m_host;
    int32_t m_type = 0;
    int32_t m_objectType = 0;
    com::ComPtr<_FormatConditions> m_conditions;
};

class Controls : public com::DispatchObject<Controls, _Controls> {
public:
    Controls() { m_items.reset(); }
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    void Initialize(com::IDispatch* Controls, int32_t ObjectType) override;
    void TearDown() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    int32_t Count() override;
    com::ComPtr<_Control> Item(const com::Variant& Index) override;
    com::ComPtr<_Control> NewEnum() override;

private:
    driverkit::InstanceGuard m_guard;
    KeyedItems m_items;
};

// The types of this file added to the library (interfaces and coclasses).
void addSubObjectTypes(driverkit::LibraryBuilder& builder);

// The host's objects of a collection, by position from 0 (Count and Item),
// as Access's own collections are walked.
std::vector<com::ComPtr<com::IDispatch>> hostItems(com::IDispatch* collection);

}  // namespace kxac90::forms
