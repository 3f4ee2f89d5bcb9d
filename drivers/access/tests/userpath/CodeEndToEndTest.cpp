// The Access-side objects end to end through the object library: a
// database made through the stand-in with a macro, a module and a command
// bar (and a form, left out of the search), a project document on MSAC90, a search for "Customer" that finds it
// in a macro's arguments, a module's code and a command bar's captions,
// its replacement with "Client" saved inside Access, and the undo that
// gives back a file kxaccdump cannot tell from the original.
#include <tests/EndToEndFixture.h>

#include <AccessDump.h>

#include <os/Process.h>
#include <support/GlobalUtility.h>

#include <QFile>

#include <algorithm>

namespace {

using namespace acendtoend;

const QByteArray kMacro = "Version =196611\r\n"
                          "ColumnsShown =0\r\n"
                          "Begin\r\n"
                          "    Action =\"OpenForm\"\r\n"
                          "    Comment =\"The Customer form\"\r\n"
                          "    Argument =\"frmCustomer\"\r\n"
                          "    Argument =\"0\"\r\n"
                          "    Argument =\"\"\r\n"
                          "    Argument =\"[CustomerID] > 0\"\r\n"
                          "    Argument =\"1\"\r\n"
                          "    Argument =\"0\"\r\n"
                          "End\r\n"
                          "Begin\r\n"
                          "    Action =\"MsgBox\"\r\n"
                          "    Argument =\"Customer opened\"\r\n"
                          "    Argument =\"-1\"\r\n"
                          "    Argument =\"0\"\r\n"
                          "    Argument =\"\"\r\n"
                          "End\r\n";

const QByteArray kModule = "Option Compare Database\r\n"
                           "Const Title = \"Customer\"\r\n"
                           "\r\n"
                           "\r\n"
                           "Public Sub ShowOrders()\r\n"
                           "    MsgBox \"Orders of the Customer\", , Title\r\n"
                           "End Sub\r\n";

class CodeEndToEnd : public EndToEnd {
protected:
    QString textFile(const QString& name, const QByteArray& bytes)
    {
        const QString p = dir.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return p;
    }

    // The database: made through DAO, then a macro, a module and a command
    // bar made in an Access that is quit again.
    QString makeDatabase()
    {
        const QString file = dir.filePath(u"Orders.mdb"_s);
        com::call(createDatabase(daoWorkspace().get(), file).get(), u"Close"_s);
        const auto utility = com::make<zkcom::GlobalUtility>();
        const auto app = utility->CreateProcess(u'"' + accessExe() + u"\" "_s + os::QuoteArgument(file), file,
                                                QString(), QString(), 16, true, 10000);
        EXPECT_TRUE(app);
        if (!app) return file;
        com::call(app.get(), u"LoadFromText"_s, com::Variant::i2(4), u"mcrOrders"_s, textFile(u"m.txt"_s, kMacro));
        com::call(app.get(), u"LoadFromText"_s, com::Variant::i2(5), u"basOrders"_s, textFile(u"b.bas"_s, kModule));
        const auto bars = obj(com::getProperty(app.get(), u"CommandBars"_s));
        const auto bar = obj(com::call(bars.get(), u"Add"_s, u"OrdersBar"_s, com::Variant::i4(1), false));
        const auto controls = obj(com::getProperty(bar.get(), u"Controls"_s));
        for (const QString& caption : {u"Customer list"_s, u"Print"_s}) {
            const auto c = obj(com::call(controls.get(), u"Add"_s, com::Variant::i4(1)));
            com::putProperty(c.get(), u"Caption"_s, caption);
        }
        const auto c = obj(com::getProperty(controls.get(), u"Item"_s, com::Variant::i4(2)));
        com::putProperty(c.get(), u"TooltipText"_s, u"Prints the Customer"_s);
        // A form: Access lists a database's command bars when it has one.
        const auto form = obj(com::call(app.get(), u"CreateForm"_s));
        com::call(obj(com::getProperty(app.get(), u"DoCmd"_s)).get(), u"Close"_s, com::Variant::i2(2),
                  com::getProperty(form.get(), u"Name"_s), com::Variant::i2(1));
        com::call(app.get(), u"Quit"_s, com::Variant::i4(1));
        endAccess();
        return file;
    }
    // The stand-in's Access 2000 program, beside its server library.
    static QString accessExe()
    {
        return kxtestdrv::TestPlatform::libraryPath(u"kxaccess"_s).section(u'/', 0, -2) + u"/Office/MSACCESS.EXE"_s;
    }

    // A search for "Customer" (a replacement with "Client"); the forms are
    // another part's: left out.
    using EndToEnd::search;
    com::ComPtr<kxlib::Search> search(const QString& name, bool replace)
    {
        Criteria c;
        c.operation = replace ? kxlib::kxOperationReplace : kxlib::kxOperationFind;
        c.findWhat = u"Customer"_s;
        c.objectFilter = u"{Orders.*.*}\r\n- {Orders.Forms.*}"_s;
        if (replace) c.replaceWith = u"Client"_s;
        return search(name, c);
    }
};

TEST_F(CodeEndToEnd, ReplacingInMacrosModulesAndCommandBarsIsSavedAndUndoneToTheSameFile)
{
    const QString file = makeDatabase();
    const QStringList before = acc::dump::dumpPath(file);
    ASSERT_FALSE(before.isEmpty());
    const auto p = addProject(u"Orders"_s, file);
    ASSERT_TRUE(p);

    auto replace = search(u"Customer to Client"_s, true);
    auto refs = replace->GetReferences();
    const QStringList hits = found(refs.get());
    const auto hasHit = [&](const QString& start) {
        return std::any_of(hits.begin(), hits.end(), [&](const QString& h) { return h.startsWith(start); });
    };
    EXPECT_TRUE(hasHit(u"Orders.Macros(\"mcrOrders\")"_s)) << qPrintable(hits.join(u"\n"_s));
    EXPECT_TRUE(hasHit(u"Orders.Modules(\"basOrders\")"_s)) << qPrintable(hits.join(u"\n"_s));
    EXPECT_TRUE(hasHit(u"Orders.CommandBars(\"OrdersBar\")"_s)) << qPrintable(hits.join(u"\n"_s));
    const int32_t pending = refs->StatusCount(kxlib::kxReferenceStatusPending);
    EXPECT_EQ(pending, refs->Count()) << qPrintable(hits.join(u"\n"_s));

    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), pending);

    // A new search finds none of it.
    auto again = search(u"Customer again"_s, false);
    EXPECT_EQ(again->GetReferences()->Count(), 0) << qPrintable(found(again->GetReferences().get()).join(u"\n"_s));

    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), pending);
    EXPECT_TRUE(descriptions().isEmpty()) << qPrintable(descriptions().join(u"\n"_s));

    // Access gone, the file is what it was.
    p->Deactivate();
    endAccess();
    EXPECT_EQ(acc::dump::dumpPath(file), before);
}

}  // namespace
