// What Access tells about its macro actions' arguments: the program's
// exports by ordinal 33 to 35, reached as code inside the instance reaches
// them (GetModuleHandle("msaccess.exe"), GetProcAddress), and the value
// lists in Access's international resource files, read through the support
// library's ResourceLib late-bound (LoadString217 on msain900.dll for 9.0,
// LoadString42 on msain800.dll for 8.0).

#include "AppTestSupport.h"

#include "AppHost.h"
#include "MacroActionTable.h"
#include "com/ClassFactory.h"
#include "com/LateBound.h"
#include "com/Registration.h"
#include "os/EventPump.h"
#include "os/HostInstance.h"
#include "os/Library.h"
#include "os/Process.h"

#include <testsupport/StartedPrograms.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>

using namespace acctest;
using namespace acc;
using com::Variant;

namespace {

QString pluginFolder() { return QFileInfo(QStringLiteral(KX_ACCESS_PLUGIN)).absolutePath(); }

QString resourceFile(int major)
{
    return pluginFolder() + (major == 9 ? u"/Office/1033/msain900.dll"_s : u"/Office97/msain800.dll"_s);
}

// Registers the Access plug-in (its programs) and the support library (ResourceLib).
void registerLibraries()
{
    app();
    for (const char* library : {KX_ACCESS_PLUGIN, KX_SUPPORT_LIBRARY})
        ASSERT_TRUE(kxtest::registerServer(QString::fromUtf8(library)));
}

class MacroArguments : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(registerLibraries());
        const QString program = pluginFolder() + (major() == 9 ? u"/Office/MSACCESS.EXE"_s : u"/Office97/MSACCESS.EXE"_s);
        ASSERT_TRUE(os::CreateProcess(u"\"%1\""_s.arg(program), os::SW_SHOWMINIMIZED, &m_pi)) << os::GetLastError();
        QElapsedTimer t;
        t.start();
        while (!(AppHost::of(m_pi.dwProcessId) && AppHost::of(m_pi.dwProcessId)->started()) && t.elapsed() < 3000)
            os::Sleep(10);
        ASSERT_TRUE(AppHost::of(m_pi.dwProcessId));
    }
    void TearDown() override
    {
        kxtest::endHostInstances();
    }
    int major() const { return GetParam(); }

    // The three exports as code inside the instance finds them.
    struct Exports {
        AccessArgumentExport prepare = nullptr, valueList = nullptr, kind = nullptr;
    };
    Exports exports() const
    {
        os::HostInstanceScope scope(m_pi.dwProcessId);
        os::HMODULE access = os::GetModuleHandle(u"msaccess.exe"_s);
        EXPECT_EQ(access, os::loadLibrary(QStringLiteral(KX_ACCESS_PLUGIN)));
        const auto bind = [access](uint16_t ordinal) {
            return reinterpret_cast<AccessArgumentExport>(os::GetProcAddress(access, ordinal));
        };
        return {bind(kOrdinalPrepareArgument), bind(kOrdinalArgumentValueList), bind(kOrdinalArgumentKind)};
    }
    // A value list's text as the Access driver of the version reads it.
    QString localized(int32_t resourceId) const
    {
        const auto lib = com::createObject(u"zkcom.ResourceLib"_s);
        com::call(lib.get(), u"Open"_s, resourceFile(major()));
        return com::call(lib.get(), major() == 9 ? u"LoadString217"_s : u"LoadString42"_s, Variant::i4(resourceId))
            .bstrVal();
    }

    os::PROCESS_INFORMATION m_pi{};
};

TEST_P(MacroArguments, ExportsAndResourceFilesGiveTheAuthoredLists)
{
    struct Case {
        QString what;
        int32_t action, index;
        int32_t kind9, kind8;  // -1: no such argument
        QString list9, list8;  // "": no value list
    };
    const QString objects8 = u"Table;Query;Form;Report;Macro;Module"_s;
    const Case cases[] = {
        {u"OpenForm View"_s, 23, 1, 1, 1, u"Form;Design;Print Preview;Datasheet"_s, u"Form;Design;Print Preview;Datasheet"_s},
        {u"OpenForm FormName"_s, 23, 0, 0, 0, {}, {}},
        {u"OpenForm past its six"_s, 23, 6, -1, -1, {}, {}},
        {u"OpenQuery DataMode"_s, 24, 2, 1, 1, u"Add;Edit;Read Only"_s, u"Add;Edit;Read Only"_s},
        {u"Close ObjectType"_s, 6, 0, 6, 6,
         objects8 + u";Data Access Page;Server View;Diagram;Stored Procedure"_s, objects8},
        {u"Close Save"_s, 6, 2, 1, 1, u"Prompt;Yes;No"_s, u"Prompt;Yes;No"_s},
        {u"MsgBox Beep"_s, 22, 1, 3, 3, {}, {}},
        {u"RunCommand Command"_s, 58, 0, 9, 9, {}, {}},
        {u"Quit Options"_s, 27, 0, 1, 1, u"Prompt;Save All;Exit"_s, u"Prompt;Save All;Exit"_s},
        {u"TransferSpreadsheet SpreadsheetType"_s, 48, 1, 1, 1,
         u"Microsoft Excel 3;Lotus WKS;Lotus WK1;Lotus WK3;Lotus WJ2 - Japanese version only;Microsoft Excel 5-7;"
         "Microsoft Excel 4;Lotus WK4;Microsoft Excel 8-9"_s,
         u"Microsoft Excel 3;Lotus WKS;Lotus WK1;Lotus WK3;Lotus WJ2 - Japanese version only;Microsoft Excel 5-7;"
         "Microsoft Excel 4;Lotus WK4;Microsoft Excel 97"_s},
        {u"OpenView View (new in 9.0)"_s, 60, 1, 1, -1, u"Datasheet;Design;Print Preview"_s, {}},
        {u"OpenDataAccessPage View (new in 9.0)"_s, 59, 1, 1, -1, u"Browse;Design"_s, {}},
        {u"an unknown action"_s, 99, 0, -1, -1, {}, {}},
        {u"a negative index"_s, 23, -1, -1, -1, {}, {}},
    };
    const Exports e = exports();
    ASSERT_TRUE(e.prepare && e.valueList && e.kind);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        os::HostInstanceScope scope(m_pi.dwProcessId);
        const int32_t kind = major() == 9 ? c.kind9 : c.kind8;
        const QString list = major() == 9 ? c.list9 : c.list8;
        EXPECT_EQ(e.prepare(c.action, c.index) != 0, kind != -1);
        EXPECT_EQ(e.kind(c.action, c.index), kind);
        const int32_t id = e.valueList(c.action, c.index);
        EXPECT_EQ(id != 0, !list.isEmpty());
        if (id) {
            EXPECT_EQ(localized(id), list);
        }
    }
}

// Every coded argument of every action the version has: its list is in the
// resource file under the id the export gives, and nothing else has a list.
TEST_P(MacroArguments, EveryValueListIdReadsBackFromTheResourceFile)
{
    const Exports e = exports();
    ASSERT_TRUE(e.valueList && e.kind);
    int lists = 0;
    for (const MacroAction& a : MacroActionTable::get().actions()) {
        if (a.since > major()) continue;
        for (int32_t i = 0; i < int32_t(a.arguments.size()); ++i) {
            SCOPED_TRACE((a.name + u' ' + a.arguments[size_t(i)].name).toStdString());
            os::HostInstanceScope scope(m_pi.dwProcessId);
            const int32_t id = e.valueList(a.number, i);
            EXPECT_EQ(id != 0, !a.arguments[size_t(i)].list.isEmpty());
            if (!id) continue;
            ++lists;
            const QStringList entries = localized(id).split(u';');
            EXPECT_GE(entries.size(), 2);
            EXPECT_FALSE(entries.contains(QString()));
        }
    }
    EXPECT_GT(lists, 0);
}

TEST_P(MacroArguments, OutsideTheInstanceThereIsNoAccessToAsk)
{
    const Exports e = exports();
    ASSERT_TRUE(e.prepare && e.valueList && e.kind);
    // Called from Kestrix's own code, not inside the instance.
    EXPECT_EQ(e.prepare(23, 1), 0);
    EXPECT_EQ(e.kind(23, 1), -1);
    EXPECT_EQ(e.valueList(23, 1), 0);
    EXPECT_EQ(os::GetModuleHandle(u"msaccess.exe"_s), nullptr);
    // After the end the instance's program is gone too.
    os::TerminateProcess(m_pi.hProcess, 0);
    os::HostInstanceScope scope(m_pi.dwProcessId);
    EXPECT_EQ(os::GetModuleHandle(u"msaccess.exe"_s), nullptr);
    EXPECT_EQ(e.kind(23, 1), -1);
}

INSTANTIATE_TEST_SUITE_P(Versions, MacroArguments, ::testing::Values(9, 8),
                         [](const auto& info) { return info.param == 9 ? "Access2000" : "Access97"; });

// The resource blocks' layouts: where a resource id puts a list, and the
// positions no list takes read empty.
TEST(MacroResourceFiles, ListsSitWhereTheirIdsSayAndGapsAreEmpty)
{
    ASSERT_NO_FATAL_FAILURE(registerLibraries());
    for (int major : {9, 8}) {
        SCOPED_TRACE(major);
        const auto lib = com::createObject(u"zkcom.ResourceLib"_s);
        com::call(lib.get(), u"Open"_s, resourceFile(major));
        const QString load = major == 9 ? u"LoadString217"_s : u"LoadString42"_s;
        const MacroValueList* objects = MacroActionTable::get().list(u"ObjectType"_s, major);
        ASSERT_TRUE(objects);
        EXPECT_EQ(com::call(lib.get(), load, Variant::i4(objects->resourceId)).bstrVal(), objects->text);
        // The position before the first list of its block holds nothing.
        EXPECT_EQ(com::call(lib.get(), load, Variant::i4(objects->resourceId - 1)).bstrVal(), QString());
        // A block the file lacks fails.
        EXPECT_NE(errorOf([&] { com::call(lib.get(), load, Variant::i4(major == 9 ? 0x7F000001 : 16000)); }), 0);
    }
}

// The constants that name object-type and command arguments, read as the
// macro lines read them (the support library's TypeLib on the version's
// type library); the object-type value list names the same constants at
// the same positions, so a name read back writes the same number.
TEST(MacroTypeLibrary, NamesObjectTypesAndCommandsAsTheValueListsDo)
{
    ASSERT_NO_FATAL_FAILURE(registerLibraries());
    for (int major : {9, 8}) {
        SCOPED_TRACE(major);
        const auto lib = com::createObject(u"zkcom.TypeLib"_s);
        com::putProperty(lib.get(), u"Path"_s, pluginFolder() + (major == 9 ? u"/Office/msacc9.olb"_s : u"/Office97/msacc8.olb"_s));
        com::call(lib.get(), u"Load"_s);
        const auto constants = [&](const QString& enumeration) {
            QMap<int, QString> byValue;
            const Variant index = com::call(lib.get(), u"GetTypeInfoIndex"_s, enumeration);
            const Variant info = com::call(lib.get(), u"GetTypeInfo"_s, index);
            const int count = com::getProperty(info.dispatchVal(), u"MemberCount"_s).i2Val();
            for (int i = 0; i < count; ++i) {
                const Variant member = com::call(info.dispatchVal(), u"GetMember"_s, Variant::i2(int16_t(i)));
                Variant value;
                com::getProperty(member.dispatchVal(), u"Value"_s).changeType(value, com::VT_I4);
                byValue.insert(value.i4Val(), com::getProperty(member.dispatchVal(), u"Name"_s).bstrVal());
            }
            return byValue;
        };
        const QMap<int, QString> objects = constants(u"AcObjectType"_s);
        EXPECT_EQ(objects.value(-1), u"acDefault"_s);
        EXPECT_EQ(objects.value(2), u"acForm"_s);
        EXPECT_EQ(objects.contains(6), major == 9);  // acDataAccessPage
        const QStringList entries = MacroActionTable::get().list(u"ObjectType"_s, major)->text.split(u';');
        EXPECT_EQ(entries.size(), objects.size() - 1);
        for (int k = 0; k < entries.size(); ++k)
            EXPECT_EQ(objects.value(k), u"ac"_s + QString(entries[k]).remove(u' '));
        const QMap<int, QString> commands = constants(u"AcCommand"_s);
        EXPECT_EQ(commands.value(acCmdDesignView), u"acCmdDesignView"_s);
        EXPECT_EQ(commands.value(acCmdSQLView), u"acCmdSQLView"_s);
        EXPECT_EQ(commands.contains(569), major == 9);  // acCmdNewObjectDataAccessPage
    }
}

}  // namespace
