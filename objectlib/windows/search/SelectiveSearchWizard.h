#pragma once
// SelectiveSearchWizard: the library's entry to the selective search wizard
// and the keeper of its remembered choices: the checked projects and the
// checked object types (collection names), each a list of names joined by
// ";". The lists live in memory while the program runs and, once the user
// finishes the wizard, under the per-user settings key + "\Search Wizard"
// (values "SelProjects" and "SelCollections"; an empty list is an absent
// value). One instance per process, made with the global singletons and
// handed out as Workspace.SelectiveSearchWizard; clients cannot create it.
//
// Every property get and let, Reload and Save load the stored values first
// when they are not loaded yet (Save too, so that a Save before any read
// never wipes what is stored). TextMatching starts at each load as the
// user's text-matching option; nothing else reads or writes it.
//
// Failure: members promote errors (a registry failure among them) with
// the context line SelectiveSearchWizard.<member>; a failed read leaves
// the object unloaded, so the next access tries again.
// Concurrency: user-interface thread only.
// Lifetime: the singleton row's; the wizard window reads and writes the
// lists through the properties only.

#include <Kxlib.h>
#include <basics/WizardContracts.h>
#include <search/Search.h>
#include <search/SearchSpec.h>

#include <com/DispatchObject.h>

#include <QStringList>

#include <functional>

namespace kxlib {


class KXLIB_API SelectiveSearchWizard : public com::DispatchObject<SelectiveSearchWizard, _SelectiveSearchWizard> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    com::ComPtr<com::IDispatch> Interact(int32_t hWndParent) override;
    void Reload() override;
    void Save() override;
    QString SelProjects() override;
    void putSelProjects(const QString& value) override;
    QString SelCollections() override;
    void putSelCollections(const QString& value) override;
    void putTextMatching(int32_t value) override;
    int32_t TextMatching() override;

    // The registry key of the remembered lists.
    static QString KeyName();

    // The object-filter text of a new search from the remembered lists:
    // empty when both lists hold as many names as their rows; one term per
    // project ("{p.*.*}") when only the object types are all, per object
    // type ("{*.c.*}") when only the projects are; else one term per
    // project and object type ("{p.c.*}") that the project reports
    // (hasCollection). Terms joined by " + ".
    static QString ConstructObjectFilter(const QStringList& projects, int projectRows, const QStringList& collections,
                                         int collectionRows,
                                         const std::function<bool(const QString&, const QString&)>& hasCollection);

private:
    void load();

    QString m_selProjects;
    QString m_selCollections;
    MatchTypeConstants m_textMatching = kxMatchTypeAnyPartOfText;
    bool m_loaded = false;
};

}  // namespace kxlib
