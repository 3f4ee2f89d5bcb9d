#include "DriverTestSupport.h"

#include <Collections.h>
#include <Connection.h>

#include <support/GlobalUtility.h>
#include <ui/ModalBroker.h>

#include <QDateTime>
#include <QFile>

#include <utime.h>

using namespace Qt::StringLiterals;
using namespace kxvb;
using namespace vbtest;

namespace {

// The add-in and its Dispatchers over an IDE model of the sample project,
// driven as the IDE drives them, without an IDE instance.
class AddIn : public DriverTest {
public:
    void connect(int major)
    {
        state = loadIde(sample(u"vb6/Project1.vbp"_s), major);
        vbe = vbide::makeVBE(state);
        connection = com::make<Connection>();
        com::Variant custom;
        connection->OnConnection(vbe.get(), vbide::vbext_cm_Startup, nullptr, custom);
    }
    com::ComPtr<vbide::VBProject> vbProject(size_t index = 0)
    {
        return vbide::makeVBProject(state, state->projects.at(index).get());
    }
    void fire(com::DISPID id, const com::ComPtr<vbide::VBProject>& p)
    {
        state->projectEvents->fire(id, {com::Variant(com::ComPtr<com::IDispatch>(p.get()))});
    }
    com::ComPtr<com::IDispatch> registered(const QString& path)
    {
        return com::make<zkcom::GlobalUtility>()->GetFile(path);
    }
    com::ComPtr<_Dispatcher> dispatcherOf(const QString& path)
    {
        com::ComPtr<_Dispatcher> d;
        if (const auto o = registered(path)) o->QueryInterface(_Dispatcher::iid(), d.putVoid());
        return d;
    }

    std::shared_ptr<vbide::IdeState> state;
    com::ComPtr<vbide::VBE> vbe;
    com::ComPtr<Connection> connection;
};

TEST_F(AddIn, AnAddedProjectWithAFileGetsADispatcherUnderItsPathAndLosesItWhenRemoved)
{
    connect(KXVB_BUILD);
    const auto p = vbProject();
    fire(vbide::DISPID_ItemAdded, p);
    fire(vbide::DISPID_ItemAdded, p);  // a second entry under the same path
    ASSERT_EQ(connection->registrations().size(), 2u);
    EXPECT_TRUE(dispatcherOf(p->FileName()));
    // Two paths that differ in case are two files.
    EXPECT_FALSE(registered(p->FileName().toUpper()));
    fire(vbide::DISPID_ItemRemoved, p);
    EXPECT_TRUE(connection->registrations().empty());
    EXPECT_FALSE(registered(p->FileName()));
}

TEST_F(AddIn, AProjectWithoutAFileOrAnIdeOfTheOtherVersionGetsNone)
{
    connect(KXVB_BUILD == 6 ? 5 : 6);
    fire(vbide::DISPID_ItemAdded, vbProject());
    EXPECT_TRUE(connection->registrations().empty());
    EXPECT_FALSE(registered(sample(u"vb6/Project1.vbp"_s)));

    connect(KXVB_BUILD);
    auto unsaved = std::make_unique<vbide::Project>();
    unsaved->name = u"Unsaved"_s;
    state->projects.push_back(std::move(unsaved));
    fire(vbide::DISPID_ItemAdded, vbProject(state->projects.size() - 1));
    EXPECT_TRUE(connection->registrations().empty());
}

TEST_F(AddIn, AfterDisconnectionTheDispatchersStayAndEventsAreLogged)
{
    connect(KXVB_BUILD);
    fire(vbide::DISPID_ItemAdded, vbProject());
    com::Variant custom;
    connection->OnDisconnection(vbide::vbext_dm_UserClosed, custom);
    QStringList alerts;
    ui::ModalBroker::setResponder([&](const ui::ModalQuestion& q) {
        alerts << q.text;
        ui::ModalAnswer a;
        a.result = q.defaultResult;
        return a;
    });
    EXPECT_NO_THROW(fire(vbide::DISPID_ItemRemoved, vbProject()));  // logged, not raised
    ui::ModalBroker::clearResponder();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(u"Connection.ProjectEvents_ItemRemoved"_s)) << qPrintable(alerts[0]);
    EXPECT_EQ(connection->registrations().size(), 1u);
    EXPECT_TRUE(registered(sample(u"vb6/Project1.vbp"_s)));
}

// The ObjectInfo lines of every kind, in the IDE's order, with the file's
// stamp and writability.
TEST_F(AddIn, TheDispatcherListsEachKindWithStampsFromTheFiles)
{
    // Class1.cls last changed at 2:07:09 in the afternoon of 5 March 2026.
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9));
    utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
    ::utime(QFile::encodeName(sample(u"vb6/Class1.cls"_s)).constData(), &times);
    QFile::setPermissions(sample(u"vb6/Module1.bas"_s), QFile::ReadOwner);
    connect(KXVB_BUILD);
    fire(vbide::DISPID_ItemAdded, vbProject());
    const auto d = dispatcherOf(sample(u"vb6/Project1.vbp"_s));
    ASSERT_TRUE(d);
    const auto line = [&](const QString& name, int bitmap, const QString& file) {
        const FileInfo info = fileInfo(sample(u"vb6/"_s + file));
        return name + u'\t' + QString::number(bitmap) + u'\t' + info.stamp + u'\t' + (info.readable ? u"1"_s : u"0"_s)
               + u'\t' + (info.updatable ? u"1"_s : u"0"_s) + u"\t1\t0"_s;
    };
    EXPECT_EQ(d->EnumClassModules(), u"Class1\t2\t20260305140709\t1\t1\t1\t0"_s);
    EXPECT_EQ(d->EnumModules(), u"Module1\t5\t"_s + fileInfo(sample(u"vb6/Module1.bas"_s)).stamp + u"\t1\t0\t1\t0"_s);
    EXPECT_EQ(d->EnumForms(), line(u"Form1"_s, 4, u"Form1.frm"_s) + u"\r\n"_s + line(u"MDIForm1"_s, 4, u"MDIForm1.frm"_s));
    EXPECT_EQ(d->EnumUserControls(), line(u"UserControl1"_s, 7, u"UserControl1.ctl"_s));
    EXPECT_EQ(d->EnumPropertyPages(), line(u"PropertyPage1"_s, 6, u"PropertyPage1.pag"_s));
    EXPECT_EQ(d->EnumUserDocuments(), line(u"UserDocument1"_s, 8, u"UserDocument1.dob"_s));
    // Designers leave out DHTML pages and user connections, in both builds.
    EXPECT_EQ(d->EnumDesigners(), line(u"Other1"_s, 3, u"Other1.Dsr"_s));
#if KXVB_HAS_VB6_ONLY
    EXPECT_EQ(d->EnumDHTMLPages(), line(u"DHTMLPage1"_s, 3, u"DHTMLPage1.Dsr"_s));
    EXPECT_EQ(d->EnumUserConnections(), line(u"UserConnection1"_s, 3, u"UserConnection1.Dsr"_s));
#endif
    // A wrapper slot nobody filled.
    QString description;
    EXPECT_EQ(errorOf([&] { d->GetForm(nullptr, u"Form1"_s); }, &description),
              wrappers().create[int(ComponentKind::Form)] ? 0 : -32767);

    d->TearDown();
    EXPECT_FALSE(d->VBProject());
    EXPECT_EQ(errorOf([&] { d->EnumForms(); }), 91);
}

TEST_F(AddIn, AFileThatIsNoRegularFileHasNoStamp)
{
    struct Row {
        QString path;
        bool readable;
    } rows[] = {
        {QString(), false},
        {sample(u"vb6/none.frm"_s), false},
        {sample(u"vb6"_s), false},
        {u"/dev/null"_s, false},
        {sample(u"vb6/Form1.frm"_s), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        const FileInfo info = fileInfo(r.path);
        EXPECT_EQ(info.readable, r.readable);
        EXPECT_EQ(info.stamp.isEmpty(), !r.readable);
        if (!r.readable) {
            EXPECT_FALSE(info.updatable);
        }
    }
}

}  // namespace
