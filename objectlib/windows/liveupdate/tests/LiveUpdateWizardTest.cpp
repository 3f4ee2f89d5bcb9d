// The Live Update Wizard over the started library: the rows and their
// statuses against the installed interfaces, ticking, downloads with their
// questions and progress, the notices, and the solution that runs it.

#include <interfaces/tests/InternetConnectionFixture.h>
#include <interfaces/tests/fixture/FixtureLibraries.h>
#include <search/tests/ScanFixture.h>
#include <windows/tests/WindowTestSupport.h>

#include <windows/liveupdate/frmLiveUpdateWizard.h>

#include <basics/UtilityGuids.h>
#include <basics/WizardContracts.h>
#include <controls/CommandButton.h>
#include <controls/StatusBar.h>
#include <documents/Singletons.h>
#include <interfaces/Interface.h>
#include <interfaces/Interfaces.h>
#include <interfaces/InternetConnection.h>
#include <interfaces/LibraryInterface.h>
#include <interfaces/LibraryInterfaces.h>
#include <problems/SolutionHost.h>
#include <problems/SupportSolutions.h>
#include <ui/ListView.h>

#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace Qt::StringLiterals;
using kxlib::frmLiveUpdateWizard;
using kxlib::Utility::Singleton;

const QByteArray kCatalogPath = "/kestrix/interfaces/4.0/catalog.txt";
const QString kGhost = u"{0B2F6E1A-0000-4000-8000-000000000001}"_s;

class LiveUpdateTest : public kxtest::LoopbackServers, public kxtest::scan::ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        ASSERT_TRUE(ok) << error.toStdString();
        kxtestdrv::TestPlatform::registerLibrary(kxtestdrv::TestPlatform::libraryPath(u"kxifc"_s));
        global->RefreshTypeLibs();
        kxifc = kxifcGuid();
        ASSERT_FALSE(kxifc.isEmpty());
        kxlib::Utility::CreateSingleton(Singleton::LibraryInterfaces);
        kxlib::Utility::CreateSingleton(Singleton::LiveUpdateWizard);
        kxtestGuid = kxtestInterface.as<kxlib::_Interface>()->GUID();
        doc(u"kxtest"_s)->putPublisherName(u"Dravonix"_s);
        kxtestInterface->Save();
        installedVersion = doc(u"kxtest"_s)->Version();
        installedPublisher = doc(u"kxtest"_s)->PublisherName();
        questions = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            ui::ModalAnswer a;
            if (q.kind == ui::ModalKind::Window) {
                wizard = static_cast<frmLiveUpdateWizard*>(q.dialog);
                if (act) act(wizard);
                a.result = q.dialog->result();
                return a;
            }
            asked << q.text;
            percents << (wizard ? wizard->statusBar()->PercentComplete() : -1.0f);
            if (onQuestion) onQuestion(q.text);
            a.result = answers.empty() ? q.defaultResult : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        kxlib::LibraryInterface::SetInstallFaultForTests({});
        questions.reset();
        kxlib::Utility::ReleaseSingleton(Singleton::LiveUpdateWizard);
        kxlib::Utility::ReleaseSingleton(Singleton::LibraryInterfaces);
        ScanTest::TearDown();
    }

    // The GUID of the registered library kxifc.
    static QString kxifcGuid() { return com::GUID(kxifxfixture::kxifxGuid(60)).toString(); }
    kxlib::Interface* doc(const QString& name)
    {
        auto item = interfaces->Item(com::Variant(name));
        return item ? static_cast<kxlib::Interface*>(item.as<kxlib::_InterfaceDocument>().get()) : nullptr;
    }
    // The bytes of a saved interface of `guid` with a version above `version`.
    QByteArray documentBytes(const QString& guid, int32_t version)
    {
        auto d = interfaces->Add(u"Scratch"_s).as<kxlib::_InterfaceDocument>();
        d->putGUID(guid);
        d->AutoConfigure(global->GetTypeLib(com::Variant(guid)).get());
        d->putVersion(version);
        d->Save();
        QFile f(d->Path());
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        f.close();
        interfaces->Remove(com::Variant(u"Scratch"_s), false);
        return bytes;
    }
    static QString line(const QString& guid, const QString& fields) { return kxlib::Utility::PackGUID(guid) + fields; }
    void catalogue(const QStringList& lines) { tls->route(kCatalogPath, body(lines.join(u"\r\n"_s).toLatin1())); }
    // Five rows: Anon, Ghost, kxtestNewer, kxtestOther, Widgets (and the
    // hidden kxtestSame).
    void fiveRows()
    {
        catalogue({line(kxifc, u"Widgets;%1;2;Widget library"_s.arg(widgets.size(), 0, 16)),
                   line(kGhost, u"Ghost;10;1;Not registered"_s),
                   line(kxtestGuid, u"kxtestSame;10;%1;Same"_s.arg(installedVersion, 0, 16)),
                   line(kxtestGuid, u"kxtestNewer;10;%1;Newer;%2"_s.arg(installedVersion + 1, 0, 16)
                                        .arg(installedPublisher.toUpper())),
                   line(kxtestGuid, u"kxtestOther;10;1;Other;Acme"_s), line(kxifc, u"Anon;10;1;Anonymous;?"_s)});
    }
    QStringList rows() const
    {
        QStringList out;
        ui::ListView* l = wizard->list();
        for (int i = 0; i < l->ItemCount(); ++i) {
            QStringList cells;
            for (int c = 1; c <= 5; ++c) cells << l->Text(l->topLevelItem(i), c);
            out << cells.join(u" | "_s);
        }
        return out;
    }
    // Presses the left button at x in the row's middle.
    void pressAt(int row, int x)
    {
        ui::ListView* l = wizard->list();
        const QRect r = l->visualItemRect(l->topLevelItem(row));
        QTest::mousePress(l->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
        QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    }
    void tick(int row) { pressAt(row, 5); }
    bool downloadEnabled() const { return wizard->button(u"cmdDownload"_s)->Enabled(); }
    void clickDownload() { wizard->cmdDownload_Click(); }
    bool interact() { return kxlib::Utility::SingletonAs<kxlib::_LiveUpdateWizard>(Singleton::LiveUpdateWizard)->Interact(); }

    QString kxifc, kxtestGuid, installedPublisher;
    int32_t installedVersion = 0;
    QByteArray widgets;
    std::unique_ptr<ui::ModalBroker::Scoped> questions;
    std::function<void(frmLiveUpdateWizard*)> act;
    std::function<void(const QString&)> onQuestion;
    std::deque<int> answers;
    QStringList asked;
    QList<float> percents;
    frmLiveUpdateWizard* wizard = nullptr;
};

TEST_F(LiveUpdateTest, RowsShowWhatIsNewNewerOrFromAnotherPublisher)
{
    widgets = documentBytes(kxifc, 1);
    fiveRows();
    QStringList listed;
    bool wasVisible = true;
    act = [&](frmLiveUpdateWizard* w) {
        EXPECT_TRUE(w->timer()->isActive());
        EXPECT_EQ(w->timer()->interval(), 100);
        w->Timer1_Timer();
        listed = rows();
        wasVisible = w->noticePanel()->isVisibleTo(w);
        EXPECT_FALSE(downloadEnabled());
        EXPECT_TRUE(w->button(u"cmdCancel"_s)->Enabled());
        EXPECT_EQ(w->statusBar()->Text(), QString());
        w->reject();
    };
    EXPECT_FALSE(interact());
    const QString v = QString::number(installedVersion + 1);
    EXPECT_EQ(listed, (QStringList{u"Anon | 1 | Anonymous | <unknown> | Recommended"_s,
                                   u"Ghost | 1 | Not registered | Dravonix | Not Needed"_s,
                                   u"kxtestNewer | "_s + v + u" | Newer | "_s + installedPublisher.toUpper() +
                                       u" | Recommended"_s,
                                   u"kxtestOther | 1 | Other | Acme | Optional"_s,
                                   u"Widgets | 2 | Widget library | Dravonix | Recommended"_s}));
    EXPECT_FALSE(wasVisible);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(LiveUpdateTest, TicksFollowPressesInTheTickColumnAndSpace)
{
    widgets = documentBytes(kxifc, 1);
    fiveRows();
    act = [&](frmLiveUpdateWizard* w) {
        w->Timer1_Timer();
        ui::ListView* l = w->list();
        pressAt(0, 17);
        EXPECT_TRUE(frmLiveUpdateWizard::IsChecked(l->topLevelItem(0)));
        EXPECT_TRUE(downloadEnabled());
        pressAt(0, 18);
        EXPECT_TRUE(frmLiveUpdateWizard::IsChecked(l->topLevelItem(0)));
        pressAt(0, 0);
        EXPECT_FALSE(frmLiveUpdateWizard::IsChecked(l->topLevelItem(0)));
        EXPECT_FALSE(downloadEnabled());
        // A double click in the tick column toggles twice.
        pressAt(1, 3);
        const QPoint at(3, l->visualItemRect(l->topLevelItem(1)).center().y());
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, l->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(l->viewport(), &dbl);
        EXPECT_FALSE(frmLiveUpdateWizard::IsChecked(l->topLevelItem(1)));
        l->SetSelectedItem(l->topLevelItem(3));
        QTest::keyClick(l, Qt::Key_Space);
        EXPECT_TRUE(frmLiveUpdateWizard::IsChecked(l->topLevelItem(3)));
        EXPECT_TRUE(downloadEnabled());
        pressAt(4, 5);
        kxtest::windowShot(w, u"liveupdate-ticked"_s);
        w->reject();
    };
    interact();
}

TEST_F(LiveUpdateTest, DownloadsTheTickedRowsWithProgressAndInstallsThem)
{
    widgets = documentBytes(kxifc, 1);
    fiveRows();
    tls->route("/kestrix/interfaces/4.0/Widgets.kxi", body(widgets));
    onQuestion = [&](const QString& text) {
        if (text.startsWith(u"Couldn't download interface 'Ghost'"_s)) kxtest::windowShot(wizard, u"liveupdate-downloading"_s);
    };
    act = [&](frmLiveUpdateWizard* w) {
        w->Timer1_Timer();
        tick(1);  // Ghost: not published, fails
        tick(4);  // Widgets
        clickDownload();
    };
    EXPECT_TRUE(interact());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].startsWith(u"Couldn't download interface 'Ghost'\r\n\r\nCouldn't download file "
                                    u"'kestrix/interfaces/4.0/Ghost.kxi'.\r\nReason: The server answered with status code 404."_s))
        << asked[0].toStdString();
    EXPECT_EQ(percents[0], 50.0f);
    EXPECT_EQ(asked[1], u"Download completed."_s);
    EXPECT_EQ(percents[1], 100.0f);
    ASSERT_TRUE(doc(u"Widgets"_s));
    EXPECT_EQ(doc(u"Widgets"_s)->GUID(), kxifc);
}

TEST_F(LiveUpdateTest, AnotherPublishersInterfaceIsReplacedOnlyWhenTheUserAgrees)
{
    const QByteArray other = documentBytes(kxtestGuid, 1);
    catalogue({line(kxtestGuid, u"kxtestOther;%1;1;Other;Acme"_s.arg(other.size(), 0, 16)),
               line(kxtestGuid, u"kxtestAnon;%1;1;Anonymous;?"_s.arg(other.size(), 0, 16)),
               line(kGhost, u"Zeta;10;1;Not registered"_s)});
    const QString question = u"OK to replace kxtest version "_s + QString::number(installedVersion) + u" by "_s +
                             installedPublisher + u"\r\nwith "_s;
    // Cancel: the rest stays undownloaded.
    answers = {2};
    act = [&](frmLiveUpdateWizard* w) {
        w->Timer1_Timer();
        tick(0);
        tick(1);
        tick(2);
        clickDownload();
    };
    EXPECT_FALSE(interact());
    EXPECT_EQ(asked, (QStringList{question + u"kxtestAnon version 1 by <unknown publisher>?"_s, u"Download aborted."_s}));
    for (const QByteArray& request : tls->requests()) EXPECT_FALSE(request.contains("Zeta.kxi"));
    EXPECT_TRUE(doc(u"kxtest"_s));

    // No skips the entry and the others go on.
    asked.clear();
    answers = {7, 7};
    EXPECT_FALSE(interact());
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[1], question + u"kxtestOther version 1 by Acme?"_s);
    EXPECT_TRUE(asked[2].startsWith(u"Couldn't download interface 'Zeta'"_s));
    EXPECT_EQ(asked[3], u"Download completed."_s);
    EXPECT_TRUE(doc(u"kxtest"_s));
}

TEST_F(LiveUpdateTest, NoticesTellAnEmptyLibraryAndEachFailure)
{
    catalogue({line(kxtestGuid, u"kxtestSame;10;%1;Same"_s.arg(installedVersion, 0, 16))});
    QString notice;
    act = [&](frmLiveUpdateWizard* w) {
        w->Timer1_Timer();
        notice = w->noticePanel()->isVisibleTo(w) ? w->notice()->text() : QString();
        kxtest::windowShot(w, asked.isEmpty() ? u"liveupdate-empty"_s : u"liveupdate-failed"_s);
        w->reject();
    };
    interact();
    EXPECT_EQ(notice, u"No new interfaces were found in the library.\r\n\r\nTo create a new interface, use the Interface "
                      u"Wizard.\r\n\r\nTo request or submit a new interface, contact:  interfaces@dravonix.example."_s);

    const auto failure = [](const QString& reason) {
        return u"Couldn't download file '/kestrix/interfaces/4.0/catalog.txt'.\r\nReason: "_s + reason;
    };
    using W = kxlib::InternetConnection;
    kxtest::HttpReply silent, gone, loop, down;
    silent.silent = true;
    gone.status = 404;
    loop.status = 302;
    loop.location = "/loop";
    down.status = 302;
    down.location = "http://interfaces.dravonix.example/x";
    tls->route("/loop", loop);
    struct Case {
        QString to;  // where interfaces.dravonix.example:443 goes: "down", "untrusted", "wrong" or the server
        kxtest::HttpReply reply;
        QString reason;
    } cases[] = {
        {u"down"_s, {}, u"HttpSendRequest returned error code 12029: The attempt to connect to the server failed."_s},
        {QString(), silent, u"HttpSendRequest returned error code 12002: The request has timed out."_s},
        {QString(), gone, u"The server answered with status code 404."_s},
        {QString(), loop, u"HttpSendRequest returned error code 12156: "_s + W::WinInetErrMsg(12156)},
        {QString(), down, u"HttpSendRequest returned error code 12040: "_s + W::WinInetErrMsg(12040)},
        {u"untrusted"_s, {}, u"HttpSendRequest returned error code 12045: "_s + W::WinInetErrMsg(12045)},
        {u"wrong"_s, {}, u"HttpSendRequest returned error code 12038: "_s + W::WinInetErrMsg(12038)},
    };
    const auto& certs = kxtest::TestCertificates::get();
    for (const Case& c : cases) {
        setup.reset();
        QString target = tls->connectTo(u"interfaces.dravonix.example"_s, 443);
        if (c.to == u"down"_s) target = u"interfaces.dravonix.example:443:127.0.0.1:1"_s;
        if (c.to == u"untrusted"_s) target = untrusted->connectTo(u"interfaces.dravonix.example"_s, 443);
        if (c.to == u"wrong"_s) target = wrongName->connectTo(u"interfaces.dravonix.example"_s, 443);
        setup.emplace(os::ScopedInternetTestSetup::Settings{{target}, certs.caFile, 5000, 1000});
        if (c.to.isEmpty()) tls->route(kCatalogPath, c.reply);
        asked.clear();
        interact();
        EXPECT_EQ(asked, QStringList{u"Couldn't download interface list.\r\n\r\n"_s + failure(c.reason)});
        EXPECT_EQ(notice, u"Couldn't connect to the online interface library.\r\n\r\n"_s + failure(c.reason));
    }
}

TEST_F(LiveUpdateTest, TheCloseBoxIsRefusedWhileTheCatalogueIsFetched)
{
    kxtest::HttpReply slow = body(line(kGhost, u"Ghost;10;1;Not registered"_s).toLatin1());
    slow.dripMs = 10;
    tls->route(kCatalogPath, slow);
    bool closedWhileBusy = true, busy = false, cancelEnabled = true;
    act = [&](frmLiveUpdateWizard* w) {
        QTimer::singleShot(50, w, [&, w] {
            busy = w->IsBusy();
            cancelEnabled = w->button(u"cmdCancel"_s)->Enabled();
            closedWhileBusy = w->close();
            kxtest::windowShot(w, u"liveupdate-querying"_s);
        });
        w->Timer1_Timer();
        EXPECT_FALSE(w->IsBusy());
        EXPECT_TRUE(w->close());
    };
    interact();
    EXPECT_TRUE(busy);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(closedWhileBusy);
}

TEST_F(LiveUpdateTest, ARaisedDownloadErrorIsLoggedAndTheWindowStays)
{
    widgets = documentBytes(kxifc, 1);
    fiveRows();
    tls->route("/kestrix/interfaces/4.0/Widgets.kxi", body(widgets));
    kxlib::LibraryInterface::SetInstallFaultForTests([](const char* step) {
        if (QByteArray(step) == "added") throw com::Error(-32767, u"Injected failure."_s);
    });
    const int32_t before = log->Count();
    QString status = u"unset"_s;
    float percent = -1;
    int result = -1;
    act = [&](frmLiveUpdateWizard* w) {
        w->Timer1_Timer();
        tick(4);
        clickDownload();
        status = w->statusBar()->Text();
        percent = w->statusBar()->PercentComplete();
        result = w->result();
        w->reject();
    };
    EXPECT_FALSE(interact());
    EXPECT_EQ(status, QString());
    EXPECT_EQ(percent, 0.0f);
    EXPECT_EQ(result, 0);  // not closed by the download
    EXPECT_EQ(log->Count(), before + 1);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(doc(u"Widgets"_s));
}

TEST_F(LiveUpdateTest, TheDownloadInterfaceSolutionSucceedsAfterAnInstall)
{
    // The newer kxtest interface: its classes are found again afterwards.
    const QByteArray newer = documentBytes(kxtestGuid, installedVersion + 3);
    catalogue({line(kxtestGuid, u"kxtestNext;%1;%2;Next;%3"_s.arg(newer.size(), 0, 16)
                                    .arg(installedVersion + 10, 0, 16)
                                    .arg(installedPublisher))});
    tls->route("/kestrix/interfaces/4.0/kxtestNext.kxi", body(newer));
    root().set<kxlib::LiveUpdateWizardDialog::FactorySlot>([] {
        struct Window : kxlib::LiveUpdateWizardDialog {
            bool Interact() override
            {
                return kxlib::Utility::SingletonAs<kxlib::_LiveUpdateWizard>(Singleton::LiveUpdateWizard)->Interact();
            }
        };
        return std::unique_ptr<kxlib::LiveUpdateWizardDialog>(new Window());
    });
    // A class id the index knows.
    auto* index = dynamic_cast<kxlib::ClassIdentifiers*>(kxlib::SolutionHost::ClassIdentifiers().get());
    ASSERT_TRUE(index);
    QString classId;
    for (int32_t i = 0; i < index->Count() && classId.isEmpty(); ++i) {
        auto entry = com::ComPtr<com::IDispatch>(index->Item(com::Variant(i))).as<kxlib::_ClassIdentifier>();
        if (entry && entry->Name().startsWith(u'{') && entry->Kind() == u"1"_s) classId = entry->Name();
    }
    ASSERT_FALSE(classId.isEmpty());
    auto solution = kxlib::make<kxlib::solDownloadInterface>();
    solution->Initialize(kxtestGuid, classId, u"{00000000-0000-0000-0000-000000000000}"_s, u"kxtest.Thing"_s);
    act = [&](frmLiveUpdateWizard* w) {
        w->Timer1_Timer();
        tick(0);
        clickDownload();
    };
    EXPECT_TRUE(static_cast<kxlib::ISolution*>(solution.get())->Implement());
    EXPECT_TRUE(doc(u"kxtestNext"_s));
    EXPECT_FALSE(doc(u"kxtest"_s));
    EXPECT_EQ(asked, QStringList{u"Download completed."_s});
}

}  // namespace

namespace {

// A downloaded interface is data: its scripts run in the sandbox of the
// Script Control, so a read script that creates an object fails the read,
// and the search logs it.
TEST_F(LiveUpdateTest, ScriptsOfADownloadedInterfaceCannotCreateObjects)
{
    kxlib::Interface* current = doc(u"kxtest"_s);
    const QString path = current->Path();
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    for (const QString& cls : {u"TestObject"_s, u"TestComponent"_s})
        current->Classes()->Item(com::Variant(cls))->Properties()->Remove(com::Variant(u"Parts"_s));
    auto evil = current->Classes()
                    ->Item(com::Variant(u"TestObject"_s))
                    ->Properties()
                    .as<kxlib::_PropertiesCollection>()
                    ->Add(u"Evil"_s)
                    .as<kxlib::_PropertyDefinition>();
    evil->putReadScript(u"Evil = CreateObject(\"Scripting.FileSystemObject\").GetTempName()"_s);
    current->putVersion(installedVersion + 5);
    current->Save();
    QFile changed(path);
    ASSERT_TRUE(changed.open(QIODevice::ReadOnly));
    const QByteArray served = changed.readAll();
    changed.close();
    // The installed interface is the one from before.
    kxtestInterface = nullptr;
    interfaces->Remove(com::Variant(u"kxtest"_s), false);
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::WriteOnly));
    back.write(before);
    back.close();
    dynamic_cast<kxlib::Interfaces*>(interfaces.get())->AddExisting(u"kxtest"_s, QFileInfo(path).path());
    ASSERT_TRUE(doc(u"kxtest"_s));

    catalogue({line(kxtestGuid, u"kxtest;%1;%2;Test platform;Dravonix"_s.arg(served.size(), 0, 16)
                                    .arg(installedVersion + 6, 0, 16))});
    tls->route("/kestrix/interfaces/4.0/kxtest.kxi", body(served));
    act = [&](frmLiveUpdateWizard* w) {
        w->Timer1_Timer();
        tick(0);
        clickDownload();
    };
    ASSERT_TRUE(interact());
    ASSERT_TRUE(doc(u"kxtest"_s)->Classes()->Item(com::Variant(u"TestObject"_s))->Properties()->Item(
        com::Variant(u"Evil"_s)));

    auto object = objectOf(QJsonArray{kxtestdrv::fixture::object(u"frmA"_s)}, u"frmA"_s);
    ASSERT_TRUE(object);
    prepare(kxlib::kxOperationFind, u"tmp"_s);
    search(object.get());
    const QString logged = descriptions().join(u"\n"_s);
    // CreateObject is no function inside the sandbox.
    EXPECT_TRUE(logged.contains(u"Couldn't read the value of P.Forms(\"frmA\").Evil. Type mismatch"_s)) << logged.toStdString();
    EXPECT_TRUE(hits().isEmpty()) << hits().join(u"\n"_s).toStdString();
}

}  // namespace
