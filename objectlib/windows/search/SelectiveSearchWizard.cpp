/*
 * Holds the wizard's choices: two selection strings kept in a per-user registry key, and a text
 * matching mode that starts from the current options. The values are read once, at first need: the
 * property methods and Save go through load(), and m_loaded tells whether that has happened.
 * Changes stay in memory until Save writes the two strings, or Reload discards them. Interact
 * lends this object to a window for the length of one call. ConstructObjectFilter stands apart
 * from that state and builds a filter text from its arguments alone.
 */
#include "SelectiveSearchWizard.h"

#include "frmSelectiveSearchWizard.h"

#include "../../TypeLibrary.h"
#include "../../documents/Options.h"
#include "../../errors/Utility.h"

#include <support/RegistryKey.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"SelectiveSearchWizard";

// Each caller sets the key back to zkKeyModeIdle after its last read or write.
com::ComPtr<zkcom::IRegistryKey> openKey(zkcom::KeyModeConstants mode)
{
    auto key = com::make<zkcom::RegistryKey>();
    key->putName(SelectiveSearchWizard::KeyName());
    key->putMode(mode);
    return com::ComPtr<zkcom::IRegistryKey>(key.get());
}

}  // namespace

const com::CLSID& SelectiveSearchWizard::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{0E4F8A21-5C3B-4D9E-A6F7-2B8C9D1E3F52}"));
    return id;
}

const com::InterfaceDescription& SelectiveSearchWizard::dispatchTable()
{
    using W = _SelectiveSearchWizard;
    // Built once, at the first call. The get and put of a property share one number, such as 4 for
    // SelProjects, so the two entries must be changed together.
    static const auto table = com::InterfaceTable<W>(QStringLiteral("_SelectiveSearchWizard"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Interact"), 1, &W::Interact,
                                          {com::optional(QStringLiteral("hWndParent"), com::Variant::i4(0))})
                                  .method(QStringLiteral("Reload"), 2, &W::Reload)
                                  .method(QStringLiteral("Save"), 3, &W::Save)
                                  .propget(QStringLiteral("SelProjects"), 4, &W::SelProjects)
                                  .propput(QStringLiteral("SelProjects"), 4, &W::putSelProjects)
                                  .propget(QStringLiteral("SelCollections"), 5, &W::SelCollections)
                                  .propput(QStringLiteral("SelCollections"), 5, &W::putSelCollections)
                                  .propput(QStringLiteral("TextMatching"), 6, &W::putTextMatching, {"TextMatching"})
                                  .propget(QStringLiteral("TextMatching"), 6, &W::TextMatching);
    return table;
}

QString SelectiveSearchWizard::KeyName()
{
    return Utility::ProductInfo()->PerUserSettingsKey() + QStringLiteral("\\Search Wizard");
}

// Does nothing once loaded. m_loaded is set last, so a failure at any step leaves it false and the
// next access reads again.
void SelectiveSearchWizard::load()
{
    if (m_loaded) return;
    auto key = openKey(zkcom::zkKeyModeRead);
    // Both strings are read into locals first: if the second read raises, the members do not end
    // up with one new and one old value. A missing value reads as the empty default.
    const QString projects = key->ReadString(QStringLiteral("SelProjects"), QString());
    const QString collections = key->ReadString(QStringLiteral("SelCollections"), QString());
    key->putMode(zkcom::zkKeyModeIdle);
    m_selProjects = projects;
    m_selCollections = collections;
    // The mode comes from the options, not from the registry key, and Save does not write it: a
    // value set by putTextMatching lasts only until the next Reload.
    m_textMatching = static_cast<MatchTypeConstants>(Utility::CurrentOptions()->TextMatching());
    m_loaded = true;
}

com::ComPtr<com::IDispatch> SelectiveSearchWizard::Interact(int32_t hWndParent)
{
    return zkhandler::guard(kClass, u"Interact", [&] {
        // The window lives only for this call and works on this object through the pointer; the
        // result is put in a ComPtr of its own before the window is destroyed.
        frmSelectiveSearchWizard window(this);
        return com::ComPtr<com::IDispatch>(window.Interact(hWndParent).get());
    });
}

void SelectiveSearchWizard::Reload()
{
    zkhandler::guard(kClass, u"Reload", [&] {
        // Clearing the flag makes load() read again, replacing any unsaved changes.
        m_loaded = false;
        load();
    });
}

void SelectiveSearchWizard::Save()
{
    zkhandler::guard(kClass, u"Save", [&] {
        // Loaded first: a save before any read keeps what is stored.
        load();
        auto key = openKey(zkcom::zkKeyModeWrite);
        key->WriteString(QStringLiteral("SelProjects"), m_selProjects, QString());
        key->WriteString(QStringLiteral("SelCollections"), m_selCollections, QString());
        key->putMode(zkcom::zkKeyModeIdle);
    });
}

QString SelectiveSearchWizard::SelProjects()
{
    return zkhandler::guard(kClass, u"SelProjects", [&] {
        load();
        return m_selProjects;
    });
}

void SelectiveSearchWizard::putSelProjects(const QString& value)
{
    zkhandler::guard(kClass, u"SelProjects", [&] {
        // Loading first matters: otherwise the first later read would run load() and overwrite the
        // value just set. The other setters do the same.
        load();
        m_selProjects = value;
    });
}

QString SelectiveSearchWizard::SelCollections()
{
    return zkhandler::guard(kClass, u"SelCollections", [&] {
        load();
        return m_selCollections;
    });
}

void SelectiveSearchWizard::putSelCollections(const QString& value)
{
    zkhandler::guard(kClass, u"SelCollections", [&] {
        load();
        m_selCollections = value;
    });
}

void SelectiveSearchWizard::putTextMatching(int32_t value)
{
    zkhandler::guard(kClass, u"TextMatching", [&] {
        load();
        m_textMatching = static_cast<MatchTypeConstants>(value);
    });
}

int32_t SelectiveSearchWizard::TextMatching()
{
    return zkhandler::guard(kClass, u"TextMatching", [&] {
        load();
        return int32_t(m_textMatching);
    });
}

// Joins one term per selected item with " + ", each in the form {project.collection.*}. A side
// counts as wholly selected when its list is as long as its row count, and then becomes "*"
// instead of being listed. With projects A and B of 3 rows and all collections selected, the
// result is "{A.*.*} + {B.*.*}". With both sides whole no restriction is needed and the text is
// empty.
QString SelectiveSearchWizard::ConstructObjectFilter(
    const QStringList& projects, int projectRows, const QStringList& collections, int collectionRows,
    const std::function<bool(const QString&, const QString&)>& hasCollection)
{
    const bool allProjects = projects.size() == projectRows;
    const bool allCollections = collections.size() == collectionRows;
    QStringList terms;
    if (allProjects && allCollections) return QString();
    if (allCollections) {
        for (const QString& p : projects) terms << QStringLiteral("{") + p + QStringLiteral(".*.*}");
    } else if (allProjects) {
        for (const QString& c : collections) terms << QStringLiteral("{*.") + c + QStringLiteral(".*}");
    } else {
        // Neither side is whole, so each project is paired with each collection, keeping the pairs
        // hasCollection accepts. For projects A, B and collection C, where only A has C, the
        // result is "{A.C.*}".
        for (const QString& p : projects)
            for (const QString& c : collections)
                if (hasCollection(p, c)) terms << QStringLiteral("{") + p + QStringLiteral(".") + c + QStringLiteral(".*}");
    }
    return terms.join(QStringLiteral(" + "));
}

KXLIB_CLASS(SelectiveSearchWizard, kNotCreatable)

}  // namespace kxlib
