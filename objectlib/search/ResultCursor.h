#pragma once
// ResultCursor: the navigation cursor of a result list, by record number.
// SelectItem moves it to the component that holds the record's value,
// keeping the levels the two share: projects are reset on opening and
// deactivated on closing, objects are put into `mode` and, on closing, set
// idle, disposed and their scanned values dropped. -1 closes every level.
// False when a level could not be opened (the problem is logged); the
// cursor then stands on the deepest level it could open. ReadValue and
// WriteValue act on the selected component and property (by dispatch id or
// through the property's read and write scripts) and report failures in
// errorText (empty on success).
//
// The fields are the levels open from a project down to one component of a
// driver object, and the script control of the list's read and write
// scripts: written by the cursor's own members, read by the replacement run.
//
// Failure behaviour: raises com::Error with the context line
// "References.<member>". Lifetime: owned by its References (the list and
// the References outlive it); every level is closed by SelectItem(-1).
// Concurrency: the user-interface thread only.

#include "ResultList.h"

#include <projects/Object.h>

#include <interfaces/SchemaInterfaces.h>
#include <projects/Collection.h>
#include <projects/Project.h>

#include <support/GlobalUtility.h>

#include <QStringList>

#include <array>
#include <vector>

namespace kxlib {

class References;

class ResultCursor {
public:
    static constexpr int kLevels = ResultList::kMaxDepth + 1;

    ResultCursor(ResultList& list, References& owner) : m_list(list), m_owner(owner) {}

    bool SelectItem(int32_t record, kxdrv::ModeConstants mode);
    void ReadValue(int32_t record, com::Variant& value, QString& errorText);
    void WriteValue(int32_t record, const com::Variant& value, QString& errorText);

    int32_t segment = -1;  // deepest open level; -1: nothing open
    int32_t depth = -1;
    // Set when an object closed by SelectItem could not be set idle (a
    // driver that saves it then and could not; the problem is logged); the
    // caller clears it.
    bool idleRefused = false;
    com::ComPtr<Project> project;
    com::ComPtr<Collection> collection;
    com::ComPtr<Object> object;
    QString objectName;                  // the key the object was found by
    com::ComPtr<kxdrv::IObject> inner;   // the driver's object, in the caller's mode
    std::array<com::ComPtr<com::IDispatch>, kLevels> components;
    std::array<com::ComPtr<_ClassDefinition>, kLevels> classes;
    com::ComPtr<_PropertyDefinition> property;  // of the record last selected
    com::ComPtr<com::IDispatch> scriptControl;
    com::ComPtr<zkcom::GlobalUtility> utility = com::make<zkcom::GlobalUtility>();

private:
    // What a read or a write of a record at the cursor acts on: the property
    // of the record last selected, the component at the cursor's depth, the
    // element the value was found in. Raises the invalid-state error when no
    // property is selected.
    struct Site {
        _PropertyDefinition* property;
        com::IDispatch* component;
        QString name;
        bool isArray;
        int32_t elementIndex;
    };
    Site currentSite(int32_t record) const;
    // Closes the deepest level (the caller moves the cursor up); opens level
    // d on a segment, false (problem logged) when it cannot.
    void closeLevel();
    bool openLevel(int32_t d, int32_t segmentIndex, int32_t record, kxdrv::ModeConstants mode);
    com::ComPtr<com::IDispatch> scriptControlled();
    void runScript(const QString& head, const QString& tail, const QString& procedure, const QStringList& assigned,
                   const QString& script, const std::vector<com::Variant>& values, com::Variant* answer,
                   QString& errorText);

    ResultList& m_list;
    References& m_owner;
};

}  // namespace kxlib
