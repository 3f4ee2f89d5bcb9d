// The online interface library: the catalogue's lines, and downloads into
// the interface folder that replace what is installed only once the new
// file has passed every check, and put everything back when a step fails.

#include "DocumentFixture.h"
#include "InternetConnectionFixture.h"

#include <interfaces/LibraryInterface.h>
#include <interfaces/LibraryInterfaces.h>

#include <basics/UtilityGuids.h>
#include <com/VbErrors.h>
#include <errors/Utility.h>
#include <registry/Registry.h>
#include <testsupport/Raised.h>

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using kxlib::LibraryInterface;
using kxlib::LibraryInterfaces;
using kxtest::errorOf;

const QByteArray kCatalogPath = "/kestrix/interfaces/4.0/catalog.txt";

// A catalogue line: the packed GUID, then the fields.
QString line(const QString& guid, const QString& fields)
{
    return kxlib::Utility::PackGUID(guid) + fields;
}

class LibraryTest : public kxtest::LoopbackServers, public kxtest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_TRUE(ok) << error.toStdString();
        ASSERT_TRUE(folderSetting.isValid());
        reg::writeString(kxlib::Utility::ProductInfo()->PerUserSettingsKey(), u"InterfaceFolder"_s,
                         folderSetting.path());
        catalog = kxlib::make<LibraryInterfaces>();
    }
    void TearDown() override
    {
        LibraryInterface::SetInstallFaultForTests({});
        DocumentTest::TearDown();
    }

    QString installed(const QString& name) const { return folderSetting.path() + u'/' + name + u".kxi"_s; }

    // The bytes of a saved interface of kxifx (or of the library `guid`),
    // removed again so that nothing is installed.
    QByteArray documentBytes(int32_t version, const QString& publisher = u"Dravonix"_s, const QString& guid = {},
                             int32_t* saved = nullptr)
    {
        const QString g = guid.isEmpty() ? kxifxGuidText() : guid;
        auto doc = added(u"Scratch"_s);
        doc->putGUID(g);
        doc->AutoConfigure(libraries[g].get());
        doc->putVersion(version);
        doc->putPublisherName(publisher);
        doc->Save();
        const QByteArray bytes = bytesOf(installed(u"Scratch"_s));
        if (saved) *saved = document(interfaces->Item(com::Variant(u"Scratch"_s)))->Version();
        interfaces->Remove(com::Variant(u"Scratch"_s), false);
        return bytes;
    }
    // An installed interface of kxifx named `name`.
    void install(const QString& name, int32_t version)
    {
        auto doc = added(name);
        doc->putGUID(kxifxGuidText());
        doc->AutoConfigure(libraries[kxifxGuidText()].get());
        doc->putVersion(version);
        doc->Save();
    }
    // Serves `file` as the interface Orders of kxifx with the catalogue
    // size `listed` (the file's own size when negative).
    void publish(const QByteArray& file, qint64 listed = -1, const QString& guid = {}, kxtest::HttpReply reply = {})
    {
        const QString g = guid.isEmpty() ? kxifxGuidText() : guid;
        const qint64 size = listed < 0 ? file.size() : listed;
        tls->route(kCatalogPath, body(line(g, u"Orders;%1;4;Order entry;Dravonix"_s.arg(size, 0, 16)).toLatin1()));
        reply.body = file;
        tls->route("/kestrix/interfaces/4.0/Orders.kxi", reply);
    }
    QString loadAndDownload()
    {
        QString errMsg;
        catalog->Load(errMsg);
        EXPECT_EQ(errMsg, QString());
        com::ComPtr<kxlib::_LibraryInterface> entry = catalog->Item(com::Variant(u"Orders"_s));
        EXPECT_TRUE(entry);
        if (!entry) return u"no entry"_s;
        entry->Download(errMsg);
        return errMsg;
    }
    // Every file below the interface folder, staged and aside ones too.
    QStringList filesInFolder() const
    {
        QStringList out;
        QDirIterator it(folderSetting.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(folderSetting.path()).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    QStringList names()
    {
        QStringList out;
        for (int32_t i = 0; i < interfaces->Count(); ++i) out << interfaces->Item(com::Variant(i))->Name();
        return out;
    }

    QTemporaryDir folderSetting;
    com::ComPtr<LibraryInterfaces> catalog;
};

TEST_F(LibraryTest, CatalogueLinesBecomeEntriesInOrderOfTheirNames)
{
    EXPECT_EQ(errorOf([&] { catalog->Count(); }), -32750);
    const QString g = kxifxGuidText();
    catalog->Parse(line(g, u"Orders;1A2B;3;Order entry database;?"_s) + u"\r\n"_s +
                   line(g, u"Billing;10;10;Billing;Acme;extra"_s) + u"\r\n"_s + line(g, u"Dravo;0;0;Four fields"_s) +
                   u"\r\n"_s + line(g, u"Empty;1;1;Empty publisher;"_s));
    ASSERT_EQ(catalog->Count(), 4);
    EXPECT_EQ(catalog->Item(com::Variant(0))->Name(), u"Billing"_s);
    EXPECT_FALSE(catalog->Item(com::Variant(5)));
    auto orders = catalog->Item(com::Variant(u"ORDERS"_s));
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->Size(), 6699);
    EXPECT_EQ(orders->Version(), 3);
    EXPECT_EQ(orders->Publisher(), QString());
    EXPECT_EQ(orders->Description(), u"Order entry database"_s);
    EXPECT_EQ(orders->GUID(), g.toUpper());
    EXPECT_TRUE(orders->TypeLib());
    auto billing = catalog->Item(com::Variant(u"Billing"_s));
    EXPECT_EQ(billing->Version(), 16);
    EXPECT_EQ(billing->Publisher(), u"Acme"_s);
    EXPECT_EQ(catalog->Item(com::Variant(u"Dravo"_s))->Publisher(), u"Dravonix"_s);
    EXPECT_EQ(catalog->Item(com::Variant(u"Empty"_s))->Publisher(), QString());

    // A library nobody registered has no type library here.
    catalog->Parse(line(u"{0B2F6E1A-0000-4000-8000-000000000001}"_s, u"Other;1;1;x"_s));
    EXPECT_FALSE(catalog->Item(com::Variant(0))->TypeLib());
}

TEST_F(LibraryTest, MalformedCataloguesRaiseAndKeepTheLinesBefore)
{
    const QString g = kxifxGuidText();
    const QString two = line(g, u"Orders;1A2B;3;Order entry;?"_s) + u"\r\n"_s + line(g, u"Billing;1;1;Billing"_s);
    struct Case {
        QString text;
        com::HRESULT error;
        int32_t countAfter;
    } cases[] = {
        {two + u"\r\n"_s, com::vbErrorHResult(9), 2},
        {two + u"\r\n"_s + line(g, u"Third;1;1"_s), com::vbErrorHResult(9), 2},
        {line(g, u"Orders;xyz;3;d"_s), com::vbErrorHResult(13), 0},
        {line(g, u"Orders;1;;d"_s), com::vbErrorHResult(13), 0},
        {line(g, u"Orders;123456789;1;d"_s), com::vbErrorHResult(6), 0},
        {line(g, u"..\\x;1;1;d"_s), -32751, 0},
        {two + u"\r\n"_s + line(g, u"orders;1;1;again"_s), -1, 2},
    };
    for (const Case& c : cases) {
        const com::HRESULT raised = errorOf([&] { catalog->Parse(c.text); });
        if (c.error == -1)
            EXPECT_NE(raised, 0) << c.text.toStdString();
        else
            EXPECT_EQ(raised, c.error) << c.text.toStdString();
        EXPECT_EQ(catalog->Count(), c.countAfter) << c.text.toStdString();
    }
}

TEST_F(LibraryTest, LoadFetchesTheCatalogueOverHttpsAndAFailureKeepsTheEntries)
{
    tls->route(kCatalogPath, body(line(kxifxGuidText(), u"Orders;1;1;d"_s).toLatin1()));
    QString errMsg;
    catalog->Load(errMsg);
    EXPECT_EQ(errMsg, QString());
    EXPECT_EQ(catalog->Count(), 1);
    EXPECT_TRUE(tls->requests().value(0).startsWith("GET /kestrix/interfaces/4.0/catalog.txt HTTP/1.0\r\n"));
    EXPECT_TRUE(web->requests().isEmpty());

    kxtest::HttpReply gone;
    gone.status = 404;
    tls->route(kCatalogPath, gone);
    catalog->Load(errMsg);
    EXPECT_EQ(errMsg, u"Couldn't download file '/kestrix/interfaces/4.0/catalog.txt'.\r\n"
                      u"Reason: The server answered with status code 404."_s);
    EXPECT_EQ(catalog->Count(), 1);
    tls->route(kCatalogPath, body(QByteArray(1048577, 'a')));
    catalog->Load(errMsg);
    EXPECT_EQ(errMsg, u"Couldn't download file '/kestrix/interfaces/4.0/catalog.txt'.\r\n"
                      u"Reason: The file is larger than 1048576 bytes."_s);
}

TEST_F(LibraryTest, ANewInterfaceIsInstalledByteForByteAndListedAfterARestart)
{
    const QByteArray file = documentBytes(4);
    publish(file);
    ASSERT_EQ(loadAndDownload(), QString());
    EXPECT_EQ(bytesOf(installed(u"Orders"_s)), file);
    EXPECT_EQ(names(), QStringList{u"Orders"_s});
    EXPECT_EQ(filesInFolder(), QStringList{u"Orders.kxi"_s});
    EXPECT_TRUE(tls->requests().value(1).startsWith("GET /kestrix/interfaces/4.0/Orders.kxi HTTP/1.0\r\n"));

    interfaces->TearDown();
    interfaces = kxlib::make<kxlib::Interfaces>();
    EXPECT_EQ(names(), QStringList{u"Orders"_s});
}

TEST_F(LibraryTest, ADownloadKeepsItsStagingThroughTheLoadsOfTheInterfaces)
{
    const QByteArray file = documentBytes(4);
    publish(file);
    // As a new process meets the folder: nothing listed yet, and a staging
    // folder a crash left behind.
    interfaces->TearDown();
    interfaces = kxlib::make<kxlib::Interfaces>();
    QDir(folderSetting.path()).mkdir(u".kxstage-abc123"_s);
    writeBytes(folderSetting.path() + u"/.kxstage-abc123/Orders.kxi"_s, "partial");
    QString errMsg;
    EXPECT_EQ(errorOf([&] { errMsg = loadAndDownload(); }), 0);
    EXPECT_EQ(errMsg, QString());
    EXPECT_EQ(bytesOf(installed(u"Orders"_s)), file);
    EXPECT_EQ(names(), QStringList{u"Orders"_s});
    EXPECT_EQ(filesInFolder(), QStringList{u"Orders.kxi"_s});

    // A load of another process in the middle of an install leaves the
    // download's staging too.
    interfaces->Remove(com::Variant(u"Orders"_s), false);
    LibraryInterface::SetInstallFaultForTests([&](const char* step) {
        if (QByteArray(step) == "removed") LibraryInterface::RestoreInterruptedInstalls(folderSetting.path());
    });
    EXPECT_EQ(errorOf([&] { errMsg = loadAndDownload(); }), 0);
    EXPECT_EQ(errMsg, QString());
    EXPECT_EQ(bytesOf(installed(u"Orders"_s)), file);
    EXPECT_EQ(filesInFolder(), QStringList{u"Orders.kxi"_s});
}

TEST_F(LibraryTest, AnUpdateReplacesTheInterfaceOfItsNameAndTheOneOfItsLibrary)
{
    install(u"Orders"_s, 3);
    int32_t served = 0;
    const QByteArray file = documentBytes(4, u"Dravonix"_s, {}, &served);
    publish(file);
    ASSERT_EQ(loadAndDownload(), QString());
    EXPECT_EQ(names(), QStringList{u"Orders"_s});
    EXPECT_EQ(document(interfaces->Item(com::Variant(u"Orders"_s)))->Version(), served);
    EXPECT_EQ(bytesOf(installed(u"Orders"_s)), file);

    // One of the same type library under another name goes too.
    interfaces->Remove(com::Variant(u"Orders"_s), false);
    install(u"Sales"_s, 1);
    ASSERT_EQ(loadAndDownload(), QString());
    EXPECT_EQ(names(), QStringList{u"Orders"_s});
    EXPECT_EQ(filesInFolder(), QStringList{u"Orders.kxi"_s});
}

TEST_F(LibraryTest, AFileThatFailsAnyCheckOrStepLeavesTheInstalledInterfaceAsItWas)
{
    install(u"Orders"_s, 3);
    const QByteArray before = bytesOf(installed(u"Orders"_s));
    const int32_t version = document(interfaces->Item(com::Variant(u"Orders"_s)))->Version();
    const QByteArray good = documentBytes(7);
    const QByteArray other = documentBytes(1, u"Dravonix"_s, kxifxfixture::kxifxGuid(60).toString());
    QByteArray corrupt = good;
    for (qsizetype i = 40; i < corrupt.size(); i += 7) corrupt[i] = char(corrupt[i] ^ 0x5A);
    kxtest::HttpReply cut;
    cut.cutAfter = good.size() / 2;
    kxtest::HttpReply missing;
    missing.status = 404;
    const QString sent = QString::number(good.size());
    struct Case {
        QString what;
        QByteArray file;
        qint64 listed;
        kxtest::HttpReply reply;
        QString expected;  // ErrMsg, or "raised"
        bool fault = false;
    } cases[] = {
        {u"404"_s, good, -1, missing,
         u"Couldn't download file 'kestrix/interfaces/4.0/Orders.kxi'.\r\nReason: The server answered with status code 404."_s},
        {u"corrupt"_s, corrupt, -1, {}, u"The file received for interface 'Orders' is not a valid interface document."_s},
        {u"truncated"_s, good, -1, cut,
         u"Couldn't download file 'kestrix/interfaces/4.0/Orders.kxi'.\r\nReason: InternetReadFile returned error code "
         u"12030: The connection with the server has been terminated."_s},
        {u"size"_s, good, good.size() + 5, {},
         u"The file received for interface 'Orders' has "_s + sent + u" bytes; the catalogue lists "_s +
             QString::number(good.size() + 5) + u"."_s},
        {u"guid"_s, other, -1, {},
         u"The file received for interface 'Orders' describes the type library "_s + kxifxfixture::kxifxGuid(60).toString() +
             u", not "_s + kxifxGuidText().toUpper() + u"."_s},
        {u"add"_s, good, -1, {}, u"raised"_s, true},
    };
    for (const Case& c : cases) {
        publish(c.file, c.listed, {}, c.reply);
        if (c.fault)
            LibraryInterface::SetInstallFaultForTests([](const char* step) {
                if (QByteArray(step) == "added") throw com::Error(-32767, u"Injected failure."_s);
            });
        QString errMsg;
        catalog->Load(errMsg);
        auto entry = catalog->Item(com::Variant(u"Orders"_s));
        ASSERT_TRUE(entry);
        const com::HRESULT raised = errorOf([&] { entry->Download(errMsg); });
        LibraryInterface::SetInstallFaultForTests({});
        if (c.fault) {
            EXPECT_EQ(raised, -32767) << c.what.toStdString();
        } else {
            EXPECT_EQ(raised, 0) << c.what.toStdString();
            EXPECT_EQ(errMsg, c.expected) << c.what.toStdString();
        }
        EXPECT_EQ(bytesOf(installed(u"Orders"_s)), before) << c.what.toStdString();
        EXPECT_EQ(names(), QStringList{u"Orders"_s}) << c.what.toStdString();
        EXPECT_EQ(document(interfaces->Item(com::Variant(u"Orders"_s)))->Version(), version) << c.what.toStdString();
        EXPECT_EQ(filesInFolder(), QStringList{u"Orders.kxi"_s}) << c.what.toStdString();
    }
}

TEST_F(LibraryTest, AnInstallCutShortIsPutBackAtTheNextLoad)
{
    install(u"Orders"_s, 3);
    const QByteArray before = bytesOf(installed(u"Orders"_s));
    interfaces->TearDown();
    // As a crash after moving the installed file aside leaves it.
    QFile::rename(installed(u"Orders"_s), installed(u"Orders"_s) + u".kxold"_s);
    QDir(folderSetting.path()).mkdir(u".kxstage-abc123"_s);
    writeBytes(folderSetting.path() + u"/.kxstage-abc123/Orders.kxi"_s, "partial");
    interfaces = kxlib::make<kxlib::Interfaces>();
    EXPECT_EQ(names(), QStringList{u"Orders"_s});
    EXPECT_EQ(bytesOf(installed(u"Orders"_s)), before);
    EXPECT_EQ(filesInFolder(), QStringList{u"Orders.kxi"_s});
}

}  // namespace
