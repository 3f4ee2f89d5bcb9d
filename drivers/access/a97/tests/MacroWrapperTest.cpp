// The Access 97 macro wrapper, asked of the companion library inside the
// Access the project started: no lock for Update, the text written back
// over the document with its description kept, the value lists of
// msain800.dll, the properties Access 97 lacks, and one journal entry per
// failed change of mode.

#include "Ac80Support.h"

#include <data/Macro.h>
#include <data/MacroArguments.h>

#include <base/Journal.h>

#include <os/Process.h>
#include <support/GlobalUtility.h>

using namespace ac80test;
using namespace kxac80;

namespace {

// Moves macro wrappers between Idle, Read and Update through the driver's object interface and
// checks what reaches the macro, the wrapper and the journal. For each fixture test a first Access
// instance loads the text below as the macro "Orders" and quits; the project then starts its own
// instance on the same file and hands out the wrappers. HOME points to a temporary folder from
// SetUp to TearDown, so the journal holds only what that test caused. The last test needs no
// Access: it asks the argument tables directly.
const QByteArray kOrders = "Version =196611\r\n"
                           "ColumnsShown =0\r\n"
                           "Begin\r\n"
                           "    MacroName =\"Open\"\r\n"
                           "    Action =\"OpenForm\"\r\n"
                           "    Comment =\"Shows the Customer form\"\r\n"
                           "    Argument =\"Customers\"\r\n"
                           "    Argument =\"0\"\r\n"
                           "    Argument =\"\"\r\n"
                           "    Argument =\"[Customer] = 1\"\r\n"
                           "    Argument =\"1\"\r\n"
                           "    Argument =\"0\"\r\n"
                           "End\r\n"
                           "Begin\r\n"
                           "    Action =\"Beep\"\r\n"
                           "End\r\n";

class MacroWrapper97 : public Ac80Test {
protected:
    void SetUp() override
    {
        // The journal lies in the home folder: a temporary one here.
        m_home = qgetenv("HOME");
        // Set before the project starts, because the path of the journal follows HOME.
        qputenv("HOME", m_homeDir.path().toLocal8Bit());
        file = database(u"Macros.mdb"_s);
        {
            // This instance serves only to load the macro. It quits before the project opens the
            // same file, so the wrapper meets a macro that is already stored.
            const auto utility = com::make<zkcom::GlobalUtility>();
            const QString commandLine = u'"' + Utility::Access8EXEPath() + u"\" "_s + os::QuoteArgument(file);
            const auto own = utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
            ASSERT_TRUE(own);
            QFile f(path(u"Orders.txt"_s));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kOrders);
            // Closing writes out the buffered text; Access opens the file by its name in the next
            // step.
            f.close();
            com::call(own.get(), u"LoadFromText"_s, 4, u"Orders"_s, f.fileName());
            com::call(own.get(), u"Quit"_s, 1);
        }
        p = project(params(file));
        ASSERT_TRUE(p->AccessApp()) << loggedDescriptions().join(u'\n').toStdString();
    }
    void TearDown() override
    {
        // The wrappers go before the project that made them. TearDown also runs when an assertion
        // stops SetUp early, hence the check of p.
        disposeAll(made);
        if (p) {
            p->Deactivate();
            p->TearDown();
        }
        // HOME comes back last, so an entry written while the project shuts down still lands in
        // the temporary folder.
        qputenv("HOME", m_home);
    }
    // Keeps a reference to each wrapper in `made`, so TearDown disposes of it even when a test
    // ends early.
    com::ComPtr<com::IDispatch> macro(const QString& name)
    {
        made.push_back(p->GetMacro(name));
        return made.back();
    }
    static com::ComPtr<kxdrv::IObject> object(com::IDispatch* m) { return driverObject(m); }
    // The C++ object behind the COM one, for state such as mode() and version() that the tests
    // read directly.
    static Macro& wrapper(com::IDispatch* m) { return wrapperClass<Macro, _Macro>(m); }
    // Positions count from 1: in "Orders", 1 is the OpenForm line and 2 the Beep line.
    static com::ComPtr<com::IDispatch> line(com::IDispatch* m, int32_t position)
    {
        return obj(com::getProperty(obj(com::getProperty(m, u"Lines"_s)).get(), u"Item"_s, Variant::i4(position)));
    }
    // A journal that does not exist reads as an empty string, so comparing with QString() also
    // covers the case where nothing was ever written.
    static QString journal()
    {
        QFile f(zkhandler::JournalPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QString file;
    com::ComPtr<Project> p;
    std::vector<com::ComPtr<com::IDispatch>> made;
    QTemporaryDir m_homeDir;
    QByteArray m_home;
};

TEST_F(MacroWrapper97, UpdateNeedsNoLockAndWritesBackKeepingTheDescription)
{
    const auto m = macro(u"Orders"_s);
    // Set before the text is written back over the document, so the check after Idle shows that
    // the write kept it.
    com::putProperty(m.get(), u"Description"_s, u"Opens the customers"_s);
    object(m.get())->SetMode(kxdrv::kxModeUpdate);
    // The number in the first line of the loaded text, there once the change to Update has read
    // it.
    EXPECT_EQ(wrapper(m.get()).version(), u"196611"_s);
    ASSERT_EQ(vb::CLng(com::getProperty(obj(com::getProperty(m.get(), u"Lines"_s)).get(), u"Count"_s)), 2);
    const auto open = line(m.get(), 1);
    // The coded arguments read through msain800.dll's type-42 tables.
    EXPECT_EQ(vb::CStr(com::getProperty(open.get(), u"View"_s)), u"Form"_s);
    // DataMode is slot 4 of OpenForm, counted from 0: "Customers", "0", "", "[Customer] = 1", then
    // the "1" that reads as Edit.
    EXPECT_EQ(vb::CStr(com::getProperty(open.get(), u"DataMode"_s)), u"Edit"_s);
    com::putProperty(open.get(), u"Comment"_s, u"Shows the Client form"_s);
    // Update to Read writes the text back, then reads it again.
    object(m.get())->SetMode(kxdrv::kxModeRead);
    // The line is fetched anew: the comment must come from the text read back, not from the object
    // edited above.
    EXPECT_EQ(vb::CStr(com::getProperty(line(m.get(), 1).get(), u"Comment"_s)), u"Shows the Client form"_s);
    object(m.get())->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(vb::CStr(com::getProperty(m.get(), u"Description"_s)), u"Opens the customers"_s);
    EXPECT_EQ(journal(), QString());  // a change of mode that works writes none
}

TEST_F(MacroWrapper97, EveryFailedChangeOfModeAppendsOneJournalEntry)
{
    // Asking for a macro the database lacks still yields a wrapper; the error comes with the
    // change of mode.
    const auto m = macro(u"Missing"_s);
    QString first, second;
    EXPECT_NE(actest::numberOf([&] { object(m.get())->SetMode(kxdrv::kxModeRead); }, &first), 0);
    EXPECT_EQ(wrapper(m.get()).mode(), kxdrv::kxModeIdle);
    // The failed Read left the wrapper idle, so this is a second change of mode of its own and
    // must add a second entry.
    EXPECT_NE(actest::numberOf([&] { object(m.get())->SetMode(kxdrv::kxModeUpdate); }, &second), 0);
    // The wrapper runs on the thread of its Access instance.
    os::DWORD thread = 0;
    {
        // Within the scope the thread id is that of the Access instance, not that of the test.
        os::HostInstanceScope scope(os::runningHostInstances().front());
        thread = os::GetCurrentThreadId();
    }
    // Nine places, filled from the left: thread 1234 gives five spaces and then the digits.
    const QString id = QString::number(thread).rightJustified(9, u' ');
    const QString text = journal();
    const QString prefix = id + u" - kxac80.Macro.SetMode."_s;
    EXPECT_EQ(text.count(prefix), 2) << text.toStdString();
    // The raised description follows the point directly, and the first failure stands at the top
    // of the file.
    EXPECT_TRUE(text.startsWith(prefix + first)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"PROGRAM CONTEXT:"_s));
    EXPECT_TRUE(text.endsWith(u"\r\n"_s));
}

TEST_F(MacroWrapper97, UpdateIsRefusedForAMacroAccessShows)
{
    const auto app = p->AccessApp();
    // A window with this class and caption stands for the macro being open in Access.
    const ui::HWND window =
        actest::showAccessWindow(app.get(), os::runningHostInstances().front(), u"OScript"_s, u"Orders : Macro"_s);
    const auto m = macro(u"Orders"_s);
    QString description;
    const int number = actest::numberOf([&] { object(m.get())->SetMode(kxdrv::kxModeUpdate); }, &description);
    // numberOf turns a raised error into a number, so this line is reached and the window goes
    // whether or not Update was refused.
    ui::DestroyWindow(window);
    EXPECT_EQ(number, -32767);
    EXPECT_EQ(description, u"Couldn't save changes safely because the macro was already open."_s);
    EXPECT_EQ(wrapper(m.get()).mode(), kxdrv::kxModeIdle);
    EXPECT_EQ(journal().count(u" - kxac80.Macro.SetMode.Couldn't save changes safely"_s), 1);
}

TEST(MacroLine97, ThePropertiesOfDataAccessPagesDiagramsAndViewsAreAbsent)
{
    QStringList names;
    for (const auto& p : code::argumentProperties()) names << p.name;
    EXPECT_FALSE(names.contains(u"DataAccessPageName"_s));
    EXPECT_FALSE(names.contains(u"DiagramName"_s));
    EXPECT_FALSE(names.contains(u"ViewName"_s));
    // argumentSlot takes a property's position in argumentProperties() as its row, so the rows are
    // looked up by name here.
    const int dataMode = int(names.indexOf(u"DataMode"_s));
    const int view = int(names.indexOf(u"View"_s));
    struct Case {
        int row;
        const char* action;
        int slot;
    } const cases[] = {
        {dataMode, "OpenForm", 4}, {dataMode, "OpenQuery", 2},    {dataMode, "OpenTable", 2},
        {dataMode, "OpenView", -1}, {dataMode, "OpenStoredProcedure", -1},
        {view, "OpenReport", 1},   {view, "OpenDataAccessPage", -1}, {view, "OpenView", -1},
    };
    // Slots count from 0, so View of OpenReport is 1, right after the report's name. An action
    // without the argument gives -1, as the actions for pages, views and stored procedures do
    // here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(code::argumentSlot(c.row, QString::fromLatin1(c.action)), c.slot);
    }
}

}  // namespace
