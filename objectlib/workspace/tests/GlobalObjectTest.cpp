// The global services object: scripts, registered type libraries,
// classification, notifications and the refresh level, the completion
// sound, the workspace window's state and the product's sheet.

#include "GlobalObjectFixture.h"

#include <basics/WorkspaceServices.h>
#include <documents/DocumentNotifications.h>
#include <documents/Lifecycle.h>
#include <documents/Options.h>
#include <basics/UserGuide.h>
#include <errors/UtilityLicense.h>

#include <com/LateBound.h>
#include <com/Module.h>
#include <sheet/SheetProperties.h>
#include <registry/Registry.h>
#include <script/ScriptControl.h>
#include <support/Dictionary.h>
#include <support/TypeLib.h>
#include <ui/Printer.h>
#include <ui/Sound.h>
#include <ui/Window.h>

#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using com::Variant;
using kxlib::GlobalObject;
using kxtest::GlobalObjectTest;

namespace {

QString libraryFile(const char* name)
{
    return kxtest::binDir() + u"/"_s + QString::fromLatin1(name);
}

QString guidOfLibrary(const QString& path)
{
    auto lib = com::make<zkcom::TypeLib>();
    lib->putPath(path);
    lib->Load();
    return lib->GUID();
}

// Registers one type library version: TypeLib\{guid}\<version>\<locale>\win32.
void registerTypeLib(const QString& guid, const QString& version, const QString& locale, const QString& path,
                     reg::DWORD type = reg::REG_SZ)
{
    ASSERT_EQ(reg::writeString(u"HKEY_CLASSES_ROOT\\TypeLib\\"_s + guid + u"\\"_s + version + u"\\"_s + locale +
                                   u"\\win32"_s,
                               QString(), path, type),
              reg::ERROR_SUCCESS);
}

}  // namespace

// ---------------------------------------------------------------------------
// Scripts

TEST_F(GlobalObjectTest, ValidateScriptCompilesTheScriptInItsKindsFrame)
{
    ASSERT_EQ(script::registerScriptControl(), com::S_OK);
    struct Case {
        kxlib::ScriptTypeConstants type;
        QString script;
        bool compiles;
        int32_t line;
    };
    const Case cases[] = {
        {kxlib::kxScriptTypeRead, u"Value = Object.Caption & Index"_s, true, 0},
        {kxlib::kxScriptTypeWrite, u"Object.Caption = Value"_s, true, 0},
        {kxlib::kxScriptTypeCount, u"Count = Object.Count"_s, true, 0},
        {kxlib::kxScriptTypeRead, u"x = = 1"_s, false, 1},
        {kxlib::kxScriptTypeWrite, u"x = = 1"_s, false, 1},
        {kxlib::kxScriptTypeCount, u"x = = 1"_s, false, 1},
        {kxlib::kxScriptTypeRead, u"a = 1\r\nb = (2"_s, false, 2},
        // A kind outside the three compiles the empty text.
        {static_cast<kxlib::ScriptTypeConstants>(3), u"x = = 1"_s, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString() + " kind " + std::to_string(c.type));
        QString message = u"unchanged"_s, text = u"unchanged"_s;
        int32_t line = -99, column = -99;
        EXPECT_EQ(global->ValidateScript(c.type, c.script, message, line, column, text), c.compiles);
        if (c.compiles) {
            EXPECT_EQ(line, -99);
            continue;
        }
        EXPECT_EQ(line, c.line);
        EXPECT_GE(column, 0);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_FALSE(text.isEmpty());
    }
}

TEST_F(GlobalObjectTest, ValidateScriptRunsNothingOfABodyThatLeavesItsFrame)
{
    ASSERT_EQ(script::registerScriptControl(), com::S_OK);
    // The body closes the frame's function and calls at module level: a
    // compile of it would run the calls if adding code ran anything.
    const QString script = u"End Function\r\nMsgBox \"ran\"\r\nErr.Raise 5\r\nFunction Other()"_s;
    QString message, text;
    int32_t line = 0, column = 0;
    EXPECT_TRUE(global->ValidateScript(kxlib::kxScriptTypeRead, script, message, line, column, text));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u"|"_s).toStdString();
    // The control is reset: the next check does not see the last one's code.
    EXPECT_TRUE(global->ValidateScript(kxlib::kxScriptTypeRead, script, message, line, column, text));
}

TEST_F(GlobalObjectTest, ScriptEngineVersionIsWorkedOutOnceThroughTheEngine)
{
    ASSERT_EQ(script::registerScriptControl(), com::S_OK);
    EXPECT_EQ(global->ScriptEngineVersion(), u"5.8.16384"_s);
    ASSERT_EQ(reg::deleteKeyTree(u"HKEY_CLASSES_ROOT\\MSScriptControl.ScriptControl"_s), reg::ERROR_SUCCESS);
    EXPECT_EQ(global->ScriptEngineVersion(), u"5.8.16384"_s);
}

TEST_F(GlobalObjectTest, WithoutAScriptEngineTheVersionIsUnknownAndChecksRaise)
{
    EXPECT_EQ(global->ScriptEngineVersion(), u"?.?.?"_s);
    QString message, text;
    int32_t line = 0, column = 0;
    try {
        global->ValidateScript(kxlib::kxScriptTypeRead, u"x = 1"_s, message, line, column, text);
        FAIL() << "checked without an engine";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), static_cast<int32_t>(com::VB_E_CANTCREATEOBJECT));
        EXPECT_TRUE(e.description().contains(u"kxlib.GlobalObject.ValidateScript"_s));
    }
}

// ---------------------------------------------------------------------------
// Registered type libraries

class TypeLibListTest : public GlobalObjectTest {
protected:
    void SetUp() override
    {
        GlobalObjectTest::SetUp();
        ASSERT_TRUE(files.isValid());
        kxlib = libraryFile("libkxlib40.so");
        zkcom = libraryFile("libzkcom10.so");
        kxlibGuid = guidOfLibrary(kxlib);
        zkcomGuid = guidOfLibrary(zkcom);
        ASSERT_NE(kxlibGuid, zkcomGuid);
    }
    QString file(const QString& name, const QByteArray& content = "not a library")
    {
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    // True when GetTypeLib finds the library of that GUID in its file.
    bool loads(const QString& guid) { return bool(global->GetTypeLib(Variant(guid))); }

    QTemporaryDir files;
    QString kxlib, zkcom, kxlibGuid, zkcomGuid;
};

TEST_F(TypeLibListTest, TheHighestHexadecimalVersionWinsWhateverTheRegistrysOrder)
{
    // Version 2.0 names the library itself, 1.0 a file of another library:
    // only the path of 2.0 loads the library of its GUID.
    for (bool higherFirst : {true, false}) {
        SCOPED_TRACE(higherFirst ? "2.0 registered first" : "1.0 registered first");
        reg::deleteKeyTree(u"HKEY_CLASSES_ROOT\\TypeLib"_s);
        if (higherFirst) registerTypeLib(kxlibGuid, u"2.0"_s, u"0"_s, kxlib);
        registerTypeLib(kxlibGuid, u"1.0"_s, u"0"_s, zkcom);
        if (!higherFirst) registerTypeLib(kxlibGuid, u"2.0"_s, u"0"_s, kxlib);
        // 1.a is above 1.9 in hexadecimal.
        registerTypeLib(zkcomGuid, u"1.9"_s, u"0"_s, kxlib);
        registerTypeLib(zkcomGuid, u"1.a"_s, u"409"_s, zkcom);
        global->RefreshTypeLibs();
        EXPECT_EQ(global->TypeLibCount(), 2);
        EXPECT_TRUE(loads(kxlibGuid));
        EXPECT_TRUE(loads(zkcomGuid.toLower()));  // GUID texts compare without regard to case
        EXPECT_EQ(global->GetTypeLib(Variant(kxlibGuid))->Path(), kxlib);
    }
}

TEST_F(TypeLibListTest, RegistrationsThatCannotServeAreNotListed)
{
    const QString other = u"{6E0D3A51-2F44-4B8C-9A1D-0C5B7E2F9A10}"_s;
    registerTypeLib(u"{11111111-0000-0000-0000-000000000001}"_s, u"1.0"_s, u"0"_s, file(u"control.OCA"_s));
    registerTypeLib(u"{11111111-0000-0000-0000-000000000002}"_s, u"1.0"_s, u"0"_s, file(u"project.Vbp"_s));
    registerTypeLib(u"{11111111-0000-0000-0000-000000000003}"_s, u"1.0"_s, u"0"_s, files.filePath(u"gone.so"_s));
    registerTypeLib(u"{11111111-0000-0000-0000-000000000004}"_s, u"10"_s, u"0"_s, kxlib);         // no point
    registerTypeLib(u"{11111111-0000-0000-0000-000000000005}"_s, u"1.x"_s, u"0"_s, kxlib);        // not hex
    registerTypeLib(u"{11111111-0000-0000-0000-000000000006}"_s, u"1.0"_s, u"lang"_s, kxlib);     // not hex
    registerTypeLib(u"{00000000-0000-0000-0000-000000000000}"_s, u"1.0"_s, u"0"_s, kxlib);
    // A locale name longer than its buffer is passed over, never read from
    // a stale buffer, and the walk goes on: the version 3.0 under such a
    // name does not count, the locale after one does.
    registerTypeLib(kxlibGuid, u"3.0"_s, u"0000040900"_s, zkcom);
    registerTypeLib(kxlibGuid, u"1.0"_s, u"0000040901"_s, zkcom);
    registerTypeLib(kxlibGuid, u"1.0"_s, u"0"_s, kxlib);
    // The file of this GUID holds another library.
    registerTypeLib(other, u"1.0"_s, u"0"_s, kxlib);
    // A path with an environment variable in it.
    qputenv("KXTEST_LIBS", kxtest::binDir().toLocal8Bit());
    registerTypeLib(zkcomGuid, u"1.0"_s, u"0"_s, u"%KXTEST_LIBS%/libzkcom10.so"_s, reg::REG_EXPAND_SZ);

    EXPECT_EQ(global->TypeLibCount(), 3);
    EXPECT_TRUE(loads(kxlibGuid));
    EXPECT_TRUE(loads(zkcomGuid));
    EXPECT_FALSE(loads(other));
    EXPECT_FALSE(loads(u"{11111111-0000-0000-0000-000000000001}"_s));
    EXPECT_EQ(log->Count(), 0) << "nothing to log for a library that is not listed or holds another";
    qunsetenv("KXTEST_LIBS");
}

TEST_F(TypeLibListTest, PositionsOutsideTheListRaiseAndUnknownGuidsGiveNothing)
{
    registerTypeLib(kxlibGuid, u"4.0"_s, u"0"_s, kxlib);
    ASSERT_EQ(global->TypeLibCount(), 1);
    EXPECT_EQ(global->GetTypeLib(Variant::i4(0))->GUID(), kxlibGuid);
    for (int32_t bad : {-1, 1}) {
        try {
            global->GetTypeLib(Variant::i4(bad));
            FAIL() << bad;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), -32751);
            EXPECT_TRUE(e.description().contains(u"Index"_s)) << e.description().toStdString();
        }
    }
    EXPECT_FALSE(global->GetTypeLib(Variant(u"{22222222-0000-0000-0000-000000000000}"_s)));
}

TEST_F(TypeLibListTest, TheListIsReadOnceUntilRefreshed)
{
    registerTypeLib(kxlibGuid, u"4.0"_s, u"0"_s, kxlib);
    EXPECT_EQ(global->TypeLibCount(), 1);
    registerTypeLib(zkcomGuid, u"1.0"_s, u"0"_s, zkcom);
    EXPECT_EQ(global->TypeLibCount(), 1);
    EXPECT_FALSE(global->GetTypeLib(Variant(zkcomGuid)));
    global->RefreshTypeLibs();
    EXPECT_EQ(global->TypeLibCount(), 2);
    EXPECT_TRUE(loads(zkcomGuid));
}

TEST_F(TypeLibListTest, ALibraryThatCannotBeLoadedIsLoggedAndMayBeRetried)
{
    const QString guid = u"{33333333-0000-0000-0000-000000000000}"_s;
    const QString path = file(u"broken.so"_s);
    registerTypeLib(guid, u"1.0"_s, u"0"_s, path);
    auto context = zkhandler::CreateContext(u"kxlib"_s, u"frmTest"_s, u"cmdLoad_Click"_s, true, true);
    alert->choice = kxtest::ScriptedAlert::Retry;
    alert->whileShown = [this] {
        if (alert->shown == 2) alert->choice = kxtest::ScriptedAlert::OK;
    };
    EXPECT_FALSE(global->GetTypeLib(Variant(guid)));
    EXPECT_EQ(alert->shown, 2) << "one retry, then OK";
    ASSERT_GE(log->Count(), 1);
    EXPECT_TRUE(log->LastProblem()->Description().contains(path)) << log->LastProblem()->Description().toStdString();
}

// ---------------------------------------------------------------------------
// Classification

TEST_F(GlobalObjectTest, ClassifyFindsTheClassByClassIdThenByVersionedName)
{
    // The reflection objects are made by class id.
    kxtest::registerServer("libzkcom10.so");
    auto object = kxlib::make<kxlib::UserGuide>();
    com::IDispatch* dispatch = static_cast<kxlib::_UserGuide*>(object.get());
    const QString classId = kxlib::UserGuide::classId().toString();
    const QString libraryId = kxlib::libraryId().toString();
    auto widget = com::make<kxtest::FakeClass>();
    widget->name = u"Widget"_s;

    struct Case {
        const char* what;
        QString key;  // the index's key, empty for an empty index
        bool found;
        QString typeLibId;
        QString progId;
    };
    const Case cases[] = {
        {"by class id", classId, true, QString(), QString()},
        {"by interface id", kxlib::_UserGuide::iid().toString(), true, QString(), QString()},
        {"by the versioned class name", u"kxlib.UserGuide.4.0"_s, true, libraryId, u"kxlib.UserGuide"_s},
        {"not indexed", QString(), false, libraryId, u"kxlib.UserGuide"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        index->entries.clear();
        if (!c.key.isEmpty()) index->entries[c.key] = widget;
        com::ComPtr<kxlib::_Class> cls = com::make<kxtest::FakeClass>();
        QString typeLibId = u"stale"_s, clsid, iid, progId = u"stale"_s;
        global->Classify(dispatch, cls, typeLibId, clsid, iid, progId);
        EXPECT_EQ(cls.get(), c.found ? static_cast<kxlib::_Class*>(widget.get()) : nullptr);
        EXPECT_EQ(clsid, classId);
        EXPECT_EQ(typeLibId, c.typeLibId);
        EXPECT_EQ(progId, c.progId);
    }
}

TEST_F(GlobalObjectTest, ClassifyOfAnObjectWithoutTypeInformationNamesItsType)
{
    auto bare = com::make<kxtest::FakeClass>();
    com::ComPtr<kxlib::_Class> cls;
    QString typeLibId, clsid, iid, progId;
    global->Classify(bare.get(), cls, typeLibId, clsid, iid, progId);
    EXPECT_FALSE(cls);
    EXPECT_TRUE(clsid.isEmpty() && iid.isEmpty() && typeLibId.isEmpty());
    EXPECT_EQ(progId, u"Object"_s);

    // A dispatch type but no class id: the type's name.
    com::ComPtr<kxlib::_GlobalObject> other = kxlib::make<GlobalObject>();
    global->Classify(other.get(), cls, typeLibId, clsid, iid, progId);
    EXPECT_TRUE(clsid.isEmpty());
    EXPECT_EQ(iid, kxlib::_GlobalObject::iid().toString());
    EXPECT_EQ(progId, u"_GlobalObject"_s);
}

// ---------------------------------------------------------------------------
// Notifications and the refresh level

TEST_F(GlobalObjectTest, DocumentNotificationsReachTheWindowOnlyWhileItIsShown)
{
    using Call = std::function<void()>;
    const std::vector<std::pair<Call, QString>> calls = {
        {[&] { global->OnProjectChanged(u""_s, u"P"_s); }, u"OnProjectChanged(,P)"_s},
        {[&] { global->OnSearchChanged(u"S"_s, u""_s); }, u"OnSearchChanged(S,)"_s},
        {[&] { global->OnObjectFilterChanged(u"O"_s, u"O"_s); }, u"OnObjectFilterChanged(O,O)"_s},
        {[&] { global->OnPropertyFilterChanged(u"A"_s, u"B"_s); }, u"OnPropertyFilterChanged(A,B)"_s},
        {[&] { global->OnSubstitutionListChanged(u""_s, u"L"_s); }, u"OnSubstitutionListChanged(,L)"_s},
        {[&] { global->OnProjectDeactivated(u"P"_s); }, u"OnProjectDeactivated(P)"_s},
    };
    for (const auto& [call, expected] : calls) call();
    EXPECT_TRUE(window->calls.isEmpty());
    EXPECT_FALSE(global->IsVisible());

    kxlib::Utility::SetMainForm(window.get());
    EXPECT_TRUE(global->IsVisible());
    QStringList expectedCalls;
    for (const auto& [call, expected] : calls) {
        call();
        expectedCalls << expected;
    }
    EXPECT_EQ(window->calls, expectedCalls);
    EXPECT_EQ(index->refreshes, 0);
}

namespace {

// What one notification did: the window's calls, the class index's
// refreshes, and the error that reached the caller (with whether the
// thread's error information was left set).
struct Outcome {
    QStringList calls;
    int refreshes = 0;
    bool failed = false;
    int32_t number = 0;
    QString description, source, helpFile;
    uint32_t helpContext = 0;
    bool errorInfoLeft = false;
    bool operator==(const Outcome&) const = default;
};

}  // namespace

TEST_F(GlobalObjectTest, ANotificationToTheLibrarysGlobalObjectDoesWhatItsCallByNameDoes)
{
    // The library's own global object is told its notifications directly;
    // for every name, working and failing, that must match the call by
    // name through its dispatch table. A name in another case is resolved
    // by name, and an unknown one tells nothing.
    using kxlib::Utility::Singleton;
    kxlib::Utility::ReleaseSingleton(Singleton::GlobalObject);
    const com::ComPtr<com::IDispatch> installed = global.as<com::IDispatch>();
    kxlib::Utility::OverrideSingleton row(Singleton::GlobalObject, [&] { return installed; });
    kxlib::Utility::CreateSingleton(Singleton::GlobalObject);
    kxtest::FakeWorkspaceWindow failing;
    kxlib::Utility::SetMainForm(&failing);

    const auto run = [&](const std::function<void()>& notify) {
        failing.calls.clear();
        const int before = index->refreshes;
        Outcome out;
        try {
            notify();
        } catch (const com::Error& e) {
            out.failed = true;
            out.number = e.number();
            out.description = e.description();
            out.source = e.source();
            out.helpFile = e.helpFile();
            out.helpContext = e.helpContext();
        }
        com::ComPtr<com::IErrorInfo> left;
        out.errorInfoLeft = com::GetErrorInfo(0, left.put()) == com::S_OK;
        out.calls = failing.calls;
        out.refreshes = index->refreshes - before;
        return out;
    };
    const std::vector<std::optional<com::Error>> failures = {
        std::nullopt,
        com::Error(com::vbErrorHResult(70), u"Permission denied"_s, u"kxlib.Window"_s, u"kx.chm"_s, 42),
        com::Error(com::E_FAIL, QString()),
        com::Error(com::S_OK, u"An error without a number"_s),
    };
    const QStringList names = {u"OnProjectChanged"_s,          u"OnSearchChanged"_s,    u"OnObjectFilterChanged"_s,
                               u"OnPropertyFilterChanged"_s,   u"OnSubstitutionListChanged"_s,
                               u"OnClassChanged"_s,            u"OnPropertyChanged"_s,  u"OnInterfaceChanged"_s,
                               u"onprojectchanged"_s};
    for (const QString& name : names) {
        for (const auto& failure : failures) {
            SCOPED_TRACE((name + u' ' + (failure ? failure->description() : u"ok"_s)).toStdString());
            failing.failure = failure;
            const Outcome told = run([&] { kxlib::Utility::NotifyDocumentChanged(name, u"A"_s, u"B"_s); });
            const Outcome called = run([&] { com::call(installed.get(), name, com::Variant(u"A"_s), com::Variant(u"B"_s)); });
            EXPECT_EQ(told, called);
            EXPECT_FALSE(told.errorInfoLeft);
            if (!failure && name != u"OnClassChanged"_s && name != u"OnPropertyChanged"_s) {
                EXPECT_EQ(told.calls.size(), 1);
            }
        }
    }
    failing.failure.reset();
    EXPECT_EQ(run([&] { kxlib::Utility::NotifyDocumentChanged(u"OnNothingChanged"_s, u"A"_s, u"B"_s); }), Outcome());

    kxlib::Utility::SetMainForm(nullptr);
    kxlib::Utility::ReleaseSingleton(Singleton::GlobalObject);
}

TEST_F(GlobalObjectTest, ClassAndPropertyChangesRebuildTheClassIndexAlways)
{
    global->OnClassChanged(u"A"_s, u"B"_s);
    global->OnPropertyChanged(u"A"_s, u""_s);
    EXPECT_EQ(index->refreshes, 2);
    EXPECT_TRUE(window->calls.isEmpty());
}

TEST_F(GlobalObjectTest, AnInterfaceChangeRaisesTheMachinesLevelAndWrapsAtTheTop)
{
    kxlib::Utility::SetMainForm(window.get());
    EXPECT_EQ(global->InterfaceRefreshLevel(), 0);
    global->OnInterfaceChanged(u""_s, u"New"_s);
    EXPECT_EQ(machineLevel(), 1);
    EXPECT_EQ(global->InterfaceRefreshLevel(), 1);
    EXPECT_EQ(index->refreshes, 1);
    EXPECT_EQ(window->calls, QStringList{u"OnInterfaceChanged(,New)"_s});

    ASSERT_EQ(reg::writeDword(machineKey(), u"InterfaceRefreshLevel"_s, 2147483647u), reg::ERROR_SUCCESS);
    EXPECT_EQ(global->InterfaceRefreshLevel(), 2147483647);
    global->OnInterfaceChanged(u"New"_s, u"New"_s);
    reg::DWORD value = 0;
    EXPECT_FALSE(reg::readDword(machineKey(), u"InterfaceRefreshLevel"_s, &value)) << "level 0 leaves no value";
    EXPECT_EQ(global->InterfaceRefreshLevel(), 0);
}

TEST_F(GlobalObjectTest, WithoutTheRightToWriteTheMachinesLevelTheUsersIsRaised)
{
    ASSERT_EQ(reg::writeDword(machineKey(), u"InterfaceRefreshLevel"_s, 7u), reg::ERROR_SUCCESS);
    readOnly(u"HKEY_LOCAL_MACHINE"_s);
    kxlib::Utility::SetMainForm(window.get());
    global->OnInterfaceChanged(u"Old"_s, u""_s);
    EXPECT_EQ(machineLevel(), 7) << "the machine's level is unchanged";
    EXPECT_EQ(userLevel(), 1);
    EXPECT_EQ(global->InterfaceRefreshLevel(), 8);
    EXPECT_EQ(index->refreshes, 1);
    EXPECT_EQ(window->calls, QStringList{u"OnInterfaceChanged(Old,)"_s});
    EXPECT_EQ(log->Count(), 0);

    // The two levels add up in 32 bits.
    ASSERT_EQ(reg::writeDword(userKey(), u"InterfaceRefreshLevel"_s, 2147483647u), reg::ERROR_SUCCESS);
    EXPECT_EQ(global->InterfaceRefreshLevel(), static_cast<int32_t>(2147483647u + 7u));
}

TEST_F(GlobalObjectTest, WhenNoLevelCanBeWrittenTheFailureIsLoggedQuietlyAndTheChangeStillNotified)
{
    readOnly(u"HKEY_LOCAL_MACHINE"_s);
    readOnly(u"HKEY_CURRENT_USER"_s);
    auto context = zkhandler::CreateContext(u"kxlib"_s, u"frmTest"_s, u"cmdSave_Click"_s, true, true);
    kxlib::Utility::SetMainForm(window.get());
    global->OnInterfaceChanged(u"A"_s, u"A"_s);
    EXPECT_EQ(alert->shown, 0);
    EXPECT_EQ(log->Count(), 1);
    EXPECT_EQ(index->refreshes, 1);
    EXPECT_EQ(window->calls, QStringList{u"OnInterfaceChanged(A,A)"_s});
    EXPECT_EQ(global->InterfaceRefreshLevel(), 0);
}

// ---------------------------------------------------------------------------
// Completion sound

TEST_F(GlobalObjectTest, TheCompletionSoundPlaysAfterLongTasksOnly)
{
    QStringList played;
    const ui::SoundPlayer previous = ui::SetSoundPlayer([&](const QString& file, bool wait) {
        played << file + (wait ? u" (waited)"_s : QString());
        return true;
    });
    const QString chord = GlobalObject::LibraryFolder() + u"/KestrixChord40.wav"_s;
    ASSERT_TRUE(QFileInfo::exists(chord)) << "the sound lies beside the library";
    const QString fallback = ui::EventSoundFile(u"SystemAsterisk"_s);

    struct Case {
        QString sound;
        int32_t elapsed;
        QStringList expected;
    };
    const Case cases[] = {
        {u"KestrixChord40"_s, 4, {}},
        {u"KestrixChord40"_s, 5, {chord}},
        {QString(), 100000, {}},
        {u"NoSuchSound"_s, 5, fallback.isEmpty() ? QStringList{} : QStringList{fallback}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound.toStdString() + " after " + std::to_string(c.elapsed));
        auto options = kxlib::make<kxlib::Options>();
        options->putCompletionSound(c.sound);
        options->Save();
        played.clear();
        global->NotifyOfTaskCompletion(c.elapsed);
        EXPECT_EQ(played, c.expected);
    }
    ui::SetSoundPlayer(previous);
}

// ---------------------------------------------------------------------------
// The workspace window

TEST_F(GlobalObjectTest, TheWindowHandleCreatesTheWindowAndServesTheSolutions)
{
    const int32_t handle = global->hWnd();
    EXPECT_NE(handle, 0);
    EXPECT_EQ(handle, static_cast<int32_t>(ui::handleOf(kxlib::Utility::WorkspaceWindow())));
    EXPECT_FALSE(kxlib::Utility::WorkspaceWindow()->isVisible());
    EXPECT_FALSE(global->IsVisible());
    EXPECT_EQ(kxlib::SolutionHost::WorkspaceWindow(), 0) << "no global object in the singleton row";
    auto instance = kxlib::Utility::GlobalObject();
    EXPECT_EQ(kxlib::SolutionHost::WorkspaceWindow(), handle);
    // A start-up replacing the instance made on demand keeps the service.
    kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::GlobalObject);
    EXPECT_NE(kxlib::Utility::GlobalObject().get(), instance.get());
    EXPECT_EQ(kxlib::SolutionHost::WorkspaceWindow(), handle);
    instance = nullptr;
    kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::GlobalObject);
    EXPECT_EQ(kxlib::SolutionHost::WorkspaceWindow(), 0);
}

TEST_F(GlobalObjectTest, TheSingletonRowMakesTheObjectAndTheAccessorFindsIt)
{
    EXPECT_EQ(global->SearchEngineVersion(), u"4.0.2116"_s);
    auto first = kxlib::Utility::GlobalObject();
    ASSERT_TRUE(first);
    EXPECT_EQ(kxlib::Utility::GlobalObject().get(), first.get());
    kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::GlobalObject);
}

TEST_F(GlobalObjectTest, TheBorrowedSingletonAccessorsAnswerAsTheInstanceCopyDoes)
{
    // No instance, the library's own, and one that does not offer the
    // interface asked for (a row a test replaced): the borrowed forms give
    // what SingletonInstance and its QueryInterface give, and keep no
    // reference of their own.
    using kxlib::Utility::Singleton;
    const com::ComPtr<com::IDispatch> foreign = com::make<zkcom::Dictionary>();
    struct Case {
        const char* what;
        bool create;
        com::ComPtr<com::IDispatch> replacement;  // null: the row's own factory
    };
    const Case cases[] = {{"none", false, nullptr}, {"own", true, nullptr}, {"foreign", true, foreign}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxlib::Utility::ReleaseSingleton(Singleton::GlobalObject);
        std::optional<kxlib::Utility::OverrideSingleton> row;
        if (c.replacement) row.emplace(Singleton::GlobalObject, [&] { return c.replacement; });
        if (c.create) kxlib::Utility::CreateSingleton(Singleton::GlobalObject);

        const com::ComPtr<com::IDispatch> copy = kxlib::Utility::SingletonInstance(Singleton::GlobalObject);
        EXPECT_EQ(bool(copy), c.create);
        EXPECT_EQ(kxlib::Utility::SingletonPointer(Singleton::GlobalObject), copy.get());
        const auto asked = copy.as<kxlib::_GlobalObject>();
        EXPECT_EQ(kxlib::Utility::SingletonAs<kxlib::_GlobalObject>(Singleton::GlobalObject).get(), asked.get());
        if (copy) {
            // The table, the two pointers here and (foreign) the test's and the case's.
            const com::ULONG held = copy->AddRef() - 1;
            copy->Release();
            EXPECT_EQ(held, 2u + (asked ? 1u : 0u) + (c.replacement ? 2u : 0u));
            // GlobalObject() gives the instance as a global object, or nothing.
            EXPECT_EQ(kxlib::Utility::GlobalObject().get(), asked.get());
        } else {
            // Without an instance GlobalObject() makes one with the row's factory.
            const auto made = kxlib::Utility::GlobalObject();
            ASSERT_TRUE(made);
            EXPECT_EQ(made.get(), kxlib::Utility::SingletonAs<kxlib::_GlobalObject>(Singleton::GlobalObject).get());
        }
    }
    kxlib::Utility::ReleaseSingleton(Singleton::GlobalObject);
}

// ---------------------------------------------------------------------------
// The product's sheet

TEST_F(GlobalObjectTest, TheProductSheetHasElevenLockedRowsWithHelp)
{
    struct Row {
        QString name, caption;
        bool builder;
    };
    const Row rows[] = {
        {u"ProductName"_s, u"Product Name"_s, false},
        {u"ProductVersion"_s, u"Product Version"_s, false},
        {u"ReleaseDate"_s, u"Release Date"_s, false},
        {u"PublisherName"_s, u"Publisher Name"_s, false},
        {u"PublisherURL"_s, u"Publisher URL"_s, true},
        {u"SupportURL"_s, u"Support URL"_s, true},
        {u"SupportEmail"_s, u"Support E-Mail"_s, false},
        {u"SupportPhone"_s, u"Support Phone"_s, false},
        {u"SupportPolicy"_s, u"Support Policy"_s, true},
        {u"CopyrightNotice"_s, u"Copyright Notice"_s, true},
        {u"LicenseAgreement"_s, u"License Agreement"_s, true},
    };
    QString title;
    com::ComPtr<kxlib::_SheetProperties> properties = kxlib::make<kxlib::SheetProperties>();
    sheet()->Format(title, properties);
    EXPECT_EQ(title, u"Kestrix 4.0 (SR-1)"_s);
    ASSERT_EQ(properties->Count(), 11);
    const QString helpFile = kxlib::make<kxlib::UserGuide>()->Path();
    for (int32_t i = 0; i < 11; ++i) {
        auto p = properties->Item(i);
        SCOPED_TRACE(p->Name().toStdString());
        EXPECT_EQ(p->Name(), rows[i].name);
        EXPECT_EQ(p->Caption(), rows[i].caption);
        EXPECT_EQ(p->HasBuilder(), rows[i].builder);
        EXPECT_TRUE(p->Locked());
        EXPECT_EQ(p->HelpFileName(), helpFile);
        EXPECT_EQ(p->HelpContextID(), 1);
        EXPECT_FALSE(p->Description().isEmpty());
    }
    EXPECT_EQ(properties->Item(2)->Description(),
              u"The approximate date on which the product was released. (Actually, the date on which the object "
              "library was built.)"_s);
    EXPECT_EQ(properties->Item(10)->Description(),
              u"The End User License Agreement governing the use of this software."_s);
}

TEST_F(GlobalObjectTest, TheProductSheetsValuesAreTheProductsTexts)
{
    auto product = kxlib::Utility::ProductInfo();
    const std::pair<QString, QString> rows[] = {
        {u"ProductName"_s, product->Name()},
        {u"ProductVersion"_s, u"4.0.2116"_s},  // the library's build, not the product's "4.0"
        {u"PublisherName"_s, product->PublisherName()},
        {u"PublisherURL"_s, product->PublisherURL()},
        {u"SupportURL"_s, product->SupportURL()},
        {u"SupportEmail"_s, product->SupportEmail()},
        {u"SupportPhone"_s, product->SupportPhone()},
        {u"SupportPolicy"_s, product->SupportPolicy()},
        {u"CopyrightNotice"_s, product->CopyrightNotice()},
        {u"licenseagreement"_s, kxlib::Utility::LicenseText()},
    };
    for (const auto& [name, expected] : rows) {
        Variant value = Variant::null();
        sheet()->GetValue(name, value);
        EXPECT_EQ(value.vt(), com::VT_BSTR) << name.toStdString();
        EXPECT_EQ(value.bstrVal(), expected) << name.toStdString();
    }
    Variant value;
    try {
        sheet()->GetValue(u"Nonsense"_s, value);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32753);
    }
}

TEST_F(GlobalObjectTest, TheReleaseDateIsTheDateOfTheRegisteredLibraryFile)
{
    Variant value;
    EXPECT_THROW(sheet()->GetValue(u"ReleaseDate"_s, value), com::Error) << "not registered";

    QTemporaryDir dir;
    QFile build(dir.filePath(u"libkxlib40.so"_s));
    ASSERT_TRUE(build.open(QIODevice::WriteOnly));
    build.close();
    const QString clsid = u"{78CAF3B9-46BC-4706-918B-6444C993E6E1}"_s;
    ASSERT_EQ(reg::writeString(u"HKEY_CLASSES_ROOT\\kxlib.Workspace\\CLSID"_s, QString(), clsid), reg::ERROR_SUCCESS);
    ASSERT_EQ(reg::writeString(u"HKEY_CLASSES_ROOT\\CLSID\\"_s + clsid + u"\\InprocServer32"_s, QString(),
                               build.fileName()),
              reg::ERROR_SUCCESS);
    const std::pair<QDateTime, QString> builds[] = {
        {QDateTime(QDate(2001, 3, 4), QTime(23, 30)), u"Sunday, March 4, 2001"_s},
        {QDateTime(QDate(2002, 11, 28), QTime(8, 0)), u"Thursday, November 28, 2002"_s},
    };
    for (const auto& [when, expected] : builds) {
        ASSERT_TRUE(build.open(QIODevice::ReadWrite));
        ASSERT_TRUE(build.setFileTime(when, QFileDevice::FileModificationTime));
        build.close();
        sheet()->GetValue(u"ReleaseDate"_s, value);
        EXPECT_EQ(value.bstrVal(), expected);
    }
}

TEST_F(GlobalObjectTest, TheProductSheetsBuildersOpenAddressesAndShowLongTextsReadOnly)
{
    QStringList opened;
    root().set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    struct Shown {
        QString caption, text;
        bool readOnly = false, okEnabled = true;
    };
    std::vector<Shown> shown;
    ui::ModalBroker::Scoped zoom([&](const ui::ModalQuestion& q) {
        Shown s;
        if (q.dialog) {
            s.caption = q.dialog->windowTitle();
            if (auto* edit = q.dialog->findChild<QTextEdit*>()) {
                s.text = edit->toPlainText();
                s.readOnly = edit->isReadOnly();
            } else if (auto* plain = q.dialog->findChild<QPlainTextEdit*>()) {
                s.text = plain->toPlainText();
                s.readOnly = plain->isReadOnly();
            }
            if (auto* ok = q.dialog->findChild<QWidget*>(u"cmdOK"_s)) s.okEnabled = ok->isEnabled();
        }
        shown.push_back(s);
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    });

    for (const QString& row : {u"PublisherURL"_s, u"SupportURL"_s}) {
        Variant value(u"https://example.com/"_s + row);
        sheet()->InvokeBuilder(row, true, value);
        EXPECT_EQ(value.bstrVal(), u"https://example.com/"_s + row);
    }
    EXPECT_EQ(opened, (QStringList{u"https://example.com/PublisherURL"_s, u"https://example.com/SupportURL"_s}));

    const std::pair<QString, QString> zoomed[] = {{u"SupportPolicy"_s, u"Support Policy"_s},
                                                  {u"CopyrightNotice"_s, u"Copyright Notice"_s},
                                                  {u"LicenseAgreement"_s, u"End User License Agreement"_s}};
    for (const auto& [row, caption] : zoomed) {
        SCOPED_TRACE(row.toStdString());
        shown.clear();
        Variant value(u"Line one\r\nLine two"_s);
        sheet()->InvokeBuilder(row, true, value);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, caption);
        EXPECT_TRUE(shown[0].text.contains(u"Line two"_s));
        EXPECT_TRUE(shown[0].readOnly);
        EXPECT_FALSE(shown[0].okEnabled);
        EXPECT_EQ(value.bstrVal(), u"Line one\r\nLine two"_s);
    }
    shown.clear();
    Variant value(u"x"_s);
    sheet()->InvokeBuilder(u"SupportEmail"_s, true, value);
    sheet()->InvokeBuilder(u"ProductName"_s, true, value);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(GlobalObjectTest, TheDefaultPrinterIsTheOneOfTheObjectsCreation)
{
    {
        ui::Printer::Scoped none([] { return std::optional<ui::PrinterDevice>(); });
        EXPECT_FALSE(kxlib::make<GlobalObject>()->DefaultPrinter());
    }
    ui::PrinterDevice device{u"Laser"_s, u"Room 4"_s, {u"Arial"_s, u"Courier New"_s}, {}};
    auto printing = std::make_unique<ui::Printer::Scoped>([device] { return std::optional(device); });
    auto made = kxlib::make<GlobalObject>();
    printing.reset();
    com::ComPtr<com::IDispatch> printer = made->DefaultPrinter();
    ASSERT_TRUE(printer);
    EXPECT_EQ(com::getProperty(printer.get(), u"DeviceName"_s).bstrVal(), u"Laser"_s);
    EXPECT_EQ(com::getProperty(printer.get(), u"Port"_s).bstrVal(), u"Room 4"_s);
    EXPECT_EQ(com::getProperty(printer.get(), u"FontCount"_s).i4Val(), 2);
    EXPECT_EQ(com::getProperty(printer.get(), u"Fonts"_s, Variant::i4(1)).bstrVal(), u"Courier New"_s);
    EXPECT_THROW(com::getProperty(printer.get(), u"Fonts"_s, Variant::i4(2)), com::Error);
}
