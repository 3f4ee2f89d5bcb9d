// The Access 97 build beside the Access 2000 one: its ids (name-based from
// the 2000 build's under its own library id, the project's fixed), its type
// library (no add-in classes, no data access pages, the project's slots),
// both drivers registered side by side, its companion library, and MSAC80.

#include "Ac80Support.h"

#include <Collections.h>
#include <base/Library.h>
#include <data/CodeIds.h>
#include <data/DaoIds.h>
#include <forms/FormFacts.h>

#include <com/Registration.h>
#include <com/TypeInfo.h>
#include <driverkit/Library.h>

#include <QUuid>
#include <algorithm>
#include <map>

using namespace ac80test;

namespace {

class BuildTest : public Ac80Test {};

// The names of a type library's types.
QStringList typeNames(com::ITypeLib* lib)
{
    QStringList names;
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        QString name;
        lib->GetDocumentation(int32_t(i), &name, nullptr, nullptr, nullptr);
        names.append(name);
    }
    return names;
}

}  // namespace

TEST_F(BuildTest, IdsAreNameBasedOnTheAccess2000IdsButForTheFixedOnes)
{
    const QUuid space(QString::fromUtf16(kxac80::kBuild.libraryId));
    const auto derived = [&](const char* text) {
        return QUuid::createUuidV5(space, QString::fromLatin1(text).toUpper()).toString(QUuid::WithBraces).toUpper();
    };
    const struct {
        const char16_t* ours;
        const char* access2000;
    } cases[] = {
        {kxac80::kBuild.driver.clsid, "{164CF6FB-7943-43A8-97DD-DE8F4A0037E9}"},
        {kxac80::kBuild.driver.iid, "{83057CC1-7F05-4771-821F-55B53A708B52}"},
        {kxac80::kBuild.tables.clsid, "{74B39414-61D9-44CF-B086-0ED58D50FA5A}"},
        {kxac80::kBuild.commandBars.iid, "{409B668B-CA1B-4B56-B649-1DDF051ED972}"},
        {kxac80::kBuild.verifySystemRequirements.clsid, "{D9905847-611C-442B-81F6-115A8176CD17}"},
        {kxac80::kBuild.verifyProcedureName.iid, "{51430ED2-27E0-4927-BB29-4CC740F2929B}"},
        {kxac80::kBuild.helpTopicEnumId, "{AE42AFC0-9A51-4C14-B881-F33418140BBF}"},
        {kxac80::forms::kIds.form.clsid, "{9F62F3F2-B0A6-411F-85E9-0E2DE797FB03}"},
        {kxac80::forms::kIds.control.iid, "{B03CF16A-14CC-4A6E-9ED2-895EBA6A73D9}"},
        {kxac80::code::kMacroLineIds.iid, "{696E966F-CD50-4222-A114-18089C9B634D}"},
        {kxac80::code::kMacroIds.clsid, "{CC658DBC-4715-4CCF-8065-DD9925EED091}"},
        {kxac80::code::kProcedureIds.iid, "{CB086CF2-C590-43F9-BE18-3D6DC947F970}"},
        {kxac80::code::kCommandBarControlIds.clsid, "{E8749DF1-70A2-4A8E-8D69-AF84D1CEB3AB}"},
        {kxac80::kDaoIds.table.clsid, "{EA817914-0C18-4EEE-81A0-48F9C1830EE3}"},
        {kxac80::kDaoIds.field.iid, "{8895872E-E020-4287-9C92-9E45A2BCCD12}"},
    };
    for (const auto& c : cases) EXPECT_EQ(QString::fromUtf16(c.ours), derived(c.access2000)) << c.access2000;
    EXPECT_EQ(QString::fromUtf16(kxac80::kBuild.projectClass.iid), u"{BFF7777E-3E06-4654-93A9-C7DF58CA14E7}"_s);
    EXPECT_EQ(QString::fromUtf16(kxac80::kBuild.projectClass.clsid), u"{D8F9E0AB-9341-42A4-A49B-81C6AED0E126}"_s);
}

TEST_F(BuildTest, TheTypeLibraryHasNoAddInAndNoDataAccessPages)
{
    const auto lib = kxac80::typeLibrary();
    const QStringList names = typeNames(lib.get());
    for (const QString& name : {u"Driver"_s, u"Project"_s, u"_Project"_s, u"Tables"_s, u"CommandBars"_s,
                                u"prbVerifySystemRequirements"_s, u"prbAddReference"_s, u"prbVerifyReference"_s,
                                u"prbOpenBackendDatabase"_s, u"prbVerifyProcedureName"_s, u"solInstallAccess97"_s,
                                u"kxac80TopicConstants"_s})
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    for (const QString& name : {u"Connection"_s, u"Dispatcher"_s, u"DataAccessPages"_s, u"_DataAccessPages"_s})
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
}

TEST_F(BuildTest, TheProjectInterfaceHasTheAccess97Slots)
{
    const auto& table = kxac80::Project::dispatchTable();
    QStringList names;
    for (const auto& m : table.members()) {
        if (!names.contains(m.name)) names.append(m.name);
    }
    const QStringList expected = {
        u"Initialize"_s,   u"ProjectPath"_s,   u"CurrentUser"_s,      u"DatabaseUser"_s,
        u"Workspace"_s,    u"Database"_s,      u"CurrentDB"_s,        u"AccessApp"_s,
        u"AccessAppIsLoaded"_s, u"CloseDatabase"_s, u"CloseAccessApp"_s, u"IsUpdatable"_s,
        u"ExcludeQueryFields"_s, u"ExcludeLinkedTableFields"_s, u"Tables"_s, u"Queries"_s,
        u"Forms"_s,        u"Reports"_s,       u"Macros"_s,           u"Modules"_s,
        u"Relationships"_s, u"ImportSpecs"_s,  u"CommandBars"_s,      u"GetCommandBar"_s,
        u"GetForm"_s,      u"GetMacro"_s,      u"GetModule"_s,        u"GetReport"_s,
        u"OpenBackendDatabases"_s, u"CloseBackendDatabases"_s};
    EXPECT_EQ(names, expected);
}

TEST_F(BuildTest, BothDriversAreRegisteredSideBySide)
{
    const auto d90 = com::createObject(u"kxac90.Driver"_s);
    const auto d80 = com::createObject(u"kxac80.Driver"_s);
    ASSERT_TRUE(d90);
    ASSERT_TRUE(d80);
    EXPECT_TRUE(d80.as<kxdrv::IDriver>());
    // The 97 driver's own members answer late-bound.
    const auto log = obj(com::getProperty(d80.get(), u"ProblemLog"_s));
    EXPECT_TRUE(log);
    for (const QString& progId : {u"kxac80.prbAddReference"_s, u"kxac80.prbVerifyReference"_s,
                                  u"kxac80.prbVerifySystemRequirements"_s, u"kxac80.solInstallAccess97"_s})
        EXPECT_TRUE(com::createObject(progId)) << progId.toStdString();
    EXPECT_THROW(com::createObject(u"kxac80.Connection"_s), com::Error);
}

namespace {

// The Access 2000 build's type library, of the version of `lib80`, as it is
// registered; null when it is not.
com::ComPtr<com::ITypeLib> access2000Library(com::ITypeLib* lib80)
{
    const com::TLIBATTR* attr = nullptr;
    com::ComPtr<com::ITypeLib> lib90;
    if (lib80->GetLibAttr(&attr) != com::S_OK
        || com::LoadRegTypeLib(driverkit::guidOf(u"{8C8B75F0-F8E8-4236-806D-EE3BC4BF7BFB}"), attr->wMajorVerNum,
                               attr->wMinorVerNum, 0, lib90.put())
               != com::S_OK)
        return {};
    return lib90;
}

}  // namespace

TEST_F(BuildTest, AnInterfaceIdOfBothLibrariesHasOneLayout)
{
    // Registered side by side, an interface id leads to one library only: an
    // interface of both builds under one id is read through either build's
    // members, so the ids must name the same members (the Access 2000
    // Control has FormatConditions and the later rows, the 97 one not).
    const auto lib80 = kxac80::typeLibrary();
    const auto lib90 = access2000Library(lib80.get());
    ASSERT_TRUE(lib90);
    // Each interface's members as "name id" lines, by the interface's id.
    const auto layouts = [](com::ITypeLib* lib) {
        std::map<com::GUID, std::pair<QString, QStringList>> out;
        for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
            com::ComPtr<com::ITypeInfo> info;
            if (lib->GetTypeInfo(i, info.put()) != com::S_OK) continue;
            const com::TYPEATTR* t = nullptr;
            if (info->GetTypeAttr(&t) != com::S_OK || t->typekind != com::TKIND_DISPATCH) continue;
            QString name;
            lib->GetDocumentation(int32_t(i), &name, nullptr, nullptr, nullptr);
            QStringList members;
            for (uint32_t f = 0; f < t->cFuncs; ++f) {
                const com::FUNCDESC* d = nullptr;
                if (info->GetFuncDesc(f, &d) != com::S_OK) continue;
                QString member;
                info->GetDocumentation(d->memid, &member, nullptr, nullptr, nullptr);
                members << member + u' ' + QString::number(uint32_t(d->memid), 16);
            }
            members.removeDuplicates();
            out[t->guid] = {name, members};
        }
        return out;
    };
    const auto ours = layouts(lib80.get());
    ASSERT_TRUE(std::any_of(ours.begin(), ours.end(), [](const auto& e) { return e.second.first == u"_Control"_s; }));
    for (const auto& [id, layout] : layouts(lib90.get())) {
        const auto same = ours.find(id);
        if (same == ours.end()) continue;
        EXPECT_EQ(same->second.second, layout.second) << layout.first.toStdString();
    }
}

TEST_F(BuildTest, NoClassOrInterfaceIdIsInBothLibraries)
{
    // Registered side by side, the object library classifies a scanned object
    // by its class or interface id, and the class it finds leads to the
    // classes of the object's parts (a table's fields, a macro's lines): an
    // id of both builds reads one build's objects through the other build's
    // interface, even where the two classes' own members agree.
    const auto lib80 = kxac80::typeLibrary();
    const auto lib90 = access2000Library(lib80.get());
    ASSERT_TRUE(lib90);
    // The coclasses' and dispatch interfaces' names, by their ids.
    const auto ids = [](com::ITypeLib* lib) {
        std::map<com::GUID, QString> out;
        for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
            com::ComPtr<com::ITypeInfo> info;
            if (lib->GetTypeInfo(i, info.put()) != com::S_OK) continue;
            const com::TYPEATTR* t = nullptr;
            if (info->GetTypeAttr(&t) != com::S_OK) continue;
            if (t->typekind != com::TKIND_COCLASS && t->typekind != com::TKIND_DISPATCH) continue;
            QString name;
            lib->GetDocumentation(int32_t(i), &name, nullptr, nullptr, nullptr);
            out[t->guid] = name;
        }
        return out;
    };
    const auto ours = ids(lib80.get());
    ASSERT_GT(ours.size(), 40u);
    QStringList shared;
    for (const auto& [id, name] : ids(lib90.get()))
        if (ours.count(id)) shared << name;
    EXPECT_EQ(shared, QStringList());
}

TEST_F(BuildTest, TheCompanionLibraryNamesTheRegisteredNativeLibrary)
{
    const QString shipped = QFileInfo(kxtestdrv::TestPlatform::libraryPath(u"kxac8040"_s)).absolutePath() +
                            u"/kxac8040.mde"_s;
    EXPECT_EQ(acc::nativeLibrariesOf(shipped), QStringList{u"kxac8040"_s});
    QString plugin, entry;
    const QString key = acc::accessLibrariesKey() + u"\\kxac8040"_s;
    ASSERT_TRUE(reg::readString(key, u"Plugin"_s, &plugin));
    ASSERT_TRUE(reg::readString(key, u"Entry"_s, &entry));
    EXPECT_EQ(QFileInfo(plugin).fileName(), u"libkxac8040.so"_s);
    EXPECT_EQ(entry, u"KxAc80Companion"_s);
}
