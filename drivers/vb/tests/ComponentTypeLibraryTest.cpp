// The component classes in the type library and in the rows of the
// platform interface.

#include "WrapperFixture.h"

#include "TypeLibrary.h"
#include "components/ComponentRows.h"
#include "components/Enumerations.h"

#include <com/TypeInfo.h>

using namespace kxvbtest;

namespace {

QString typeName(com::ITypeInfo* info)
{
    QString name;
    info->GetDocumentation(com::MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    return name;
}

// The enumerations of the library in its order, each with its members.
std::vector<std::pair<QString, std::vector<std::pair<QString, int32_t>>>> libraryEnums()
{
    std::vector<std::pair<QString, std::vector<std::pair<QString, int32_t>>>> out;
    const auto lib = kxvb::typeLibrary();
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        com::ComPtr<com::ITypeInfo> info;
        lib->GetTypeInfo(i, info.put());
        const com::TYPEATTR* attr = nullptr;
        info->GetTypeAttr(&attr);
        if (attr->typekind == com::TKIND_ENUM) {
            std::vector<std::pair<QString, int32_t>> members;
            for (uint16_t v = 0; v < attr->cVars; ++v) {
                const com::VARDESC* var = nullptr;
                info->GetVarDesc(v, &var);
                QString name;
                info->GetDocumentation(var->memid, &name, nullptr, nullptr, nullptr);
                members.emplace_back(name, var->lpvarValue->i4Val());
                info->ReleaseVarDesc(var);
            }
            out.emplace_back(typeName(info.get()), members);
        }
        info->ReleaseTypeAttr(attr);
    }
    return out;
}

TEST(ComponentTypeLibrary, TheEnumerationsAreInTheLibraryInOrderWithTheirValues)
{
    const auto found = libraryEnums();
    const auto expected = kxvb::enumerations();
    ASSERT_EQ(found.size(), expected.size() + 1);
    // The help topics first (the core's), then the component enumerations in order.
    EXPECT_EQ(found.front().first, libraryName() + u"TopicConstants"_s);
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [name, members] = found[i + 1];
        EXPECT_EQ(name, expected[i].name);
        ASSERT_EQ(members.size(), expected[i].members.size()) << qPrintable(name);
        for (size_t m = 0; m < members.size(); ++m) {
            EXPECT_EQ(members[m].first, expected[i].members[m].name);
            EXPECT_EQ(members[m].second, expected[i].members[m].value);
        }
    }
}

TEST(ComponentTypeLibrary, SpotChecksOfTheEnumerations)
{
    std::map<QString, std::vector<std::pair<QString, int32_t>>> byName;
    for (const auto& [name, members] : libraryEnums()) byName[name] = members;
    const std::vector<std::pair<QString, int32_t>> link = {
        {u"vbLinkNone"_s, 0}, {u"vbLinkAutomatic"_s, 1}, {u"vbLinkSource"_s, 1}, {u"vbLinkManual"_s, 2}, {u"vbLinkNotify"_s, 3}};
    EXPECT_EQ(byName[u"LinkModeConstants"_s], link);
    EXPECT_EQ(byName[u"EOFActionConstants"_s], byName[u"BOFActionConstants"_s]);
    EXPECT_EQ(byName[u"MousePointerConstants"_s].back(), std::make_pair(u"vbCustom"_s, 99));
    EXPECT_EQ(byName[u"DrawModeConstants"_s].front(), std::make_pair(u"vbBlackness"_s, 1));
    EXPECT_EQ(byName[u"WorkspaceTypeConstants"_s].front(), std::make_pair(u"dbUseODBC"_s, 1));
    EXPECT_EQ(byName[u"ControlTypeConstants"_s].size(), 22u);
    EXPECT_EQ(byName[libraryName() + u"TopicConstants"_s].front().first, libraryName() + u"Topic_Min"_s);
}

TEST(ComponentTypeLibrary, TheRowsFileHoldsTheComponentRows)
{
    QFile file(QStringLiteral(KXVB_FIXTURES) + (vb6() ? u"/../../interface/MSVB60.txt"_s : u"/../../interface/MSVB50.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromLatin1(line).remove(u'\r');
        if (!text.isEmpty() && !text.startsWith(u'#')) rows << text;
    }
    const QStringList expected = kxvb::componentRows();
    for (const QString& r : expected) EXPECT_TRUE(rows.contains(r)) << qPrintable(r);
    // The kept properties of the Form, as the scanner reads them.
    EXPECT_TRUE(rows.contains(u"Form\tCaption\t1\t1\t0\t0\t"_s));
    EXPECT_TRUE(rows.contains(u"Procedure\tText\t1\t1\t0\t2\t"_s));
    EXPECT_TRUE(rows.contains(u"Control\tObject\t0\t0\t0\t0\t"_s));
    EXPECT_EQ(rows.contains(u"Control\tDataFormat\t0\t0\t0\t0\t"_s), vb6());
    if (std::getenv("KXVB_PRINT_ROWS")) std::printf("%s\n", qPrintable(expected.join(u"\n"_s)));
}

TEST(ComponentTypeLibrary, ControlDispatchIdsCountFromTheLastProperty)
{
    const auto& table = kxvb::Control::dispatchTable();
    std::map<QString, com::DISPID> ids;
    for (const auto& m : table.members()) ids[m.name] = m.dispid;
    EXPECT_EQ(ids[u"Y2"_s], 0x68030000);
    EXPECT_EQ(ids[u"Align"_s], vb6() ? 0x6803007b : 0x6803007a);
    EXPECT_EQ(ids[u"Name"_s], vb6() ? 0x6803007c : 0x6803007b);
    EXPECT_EQ(ids[u"Initialize"_s], vb6() ? 0x6003007d : 0x6003007c);
    EXPECT_EQ(ids[u"TearDown"_s], vb6() ? 0x6003007e : 0x6003007d);
    EXPECT_EQ(ids.count(u"DataFormat"_s), vb6() ? 1u : 0u);

    std::map<QString, com::DISPID> uc;
    for (const auto& m : kxvb::UserControl::dispatchTable().members()) uc[m.name] = m.dispid;
    EXPECT_EQ(uc[u"Initialize"_s], 0x60030029);
    EXPECT_EQ(uc[u"TearDown"_s], 0x6003002A);
    EXPECT_EQ(uc[u"Name"_s], 0x68030028);
    EXPECT_EQ(uc[u"Controls"_s], 0x68030027);
    EXPECT_EQ(uc[u"Procedures"_s], 0x68030026);
    EXPECT_EQ(uc[u"AccessKeys"_s], 0x68030024);
    EXPECT_EQ(uc[u"Width"_s], 0x68030000);
}

TEST(ComponentTypeLibrary, OnlyTheDhtmlPageAndTheUserConnectionAreCreatable)
{
    QStringList progIds;
    for (const com::ClassEntry& e : kxvb::componentClasses()) progIds << QString::fromLatin1(e.progId);
    const QStringList expected = vb6() ? QStringList{u"kxvb60.DHTMLPage"_s, u"kxvb60.UserConnection"_s} : QStringList();
    EXPECT_EQ(progIds, expected);
    for (const com::ClassEntry& e : kxvb::componentClasses()) {
        const com::ComPtr<com::IUnknown> made = e.create();
        void* object = nullptr;
        EXPECT_EQ(made->QueryInterface(kxdrv::IObject::iid(), &object), com::S_OK);
        if (object) static_cast<kxdrv::IObject*>(object)->Release();
    }
}

}  // namespace
