// The Access 2000 driver end to end through the object library on the
// platform MSAC90, over the orders fixture made by MakeOrders.cpp in a
// temporary folder: its three projects (Backend.mdb, Frontend.mdb with its
// links, Orders.adp with its page) enumerated without a problem, a search
// for "Customer" that finds exactly the hits of the fixture's manifest,
// its replacement with "Client" saved into Access and the databases, and
// undone until every file reads as before (kxaccdump) and the page file is
// byte for byte the original, with no Access, hook or silenced sound left.
#include <tests/EndToEndFixture.h>

#include <Wrappers.h>

#include <AccessDump.h>
#include <MakeOrders.h>

#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Object.h>
#include <projects/Objects.h>

#include <os/Process.h>
#include <ui/WindowHook.h>

#include <QFile>

#include <map>

namespace {

using namespace acendtoend;

// One line of the manifest.
struct Hit {
    QString file;
    QString collection;
    QString object;
    QString where;
    QString property;
    int count = 0;
    bool readOnly = false;
    QString text;
};

std::vector<Hit> manifest()
{
    std::vector<Hit> hits;
    QFile f(QStringLiteral(KXAC_FIXTURES) + u"/orders/manifest.txt"_s);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList c = line.split(u'\t');
        EXPECT_EQ(c.size(), 8) << qPrintable(line);
        if (c.size() != 8) continue;
        hits.push_back({c[0], c[1], c[2], c[3], c[4], c[5].toInt(), c[6] == u"ro"_s, c[7]});
    }
    return hits;
}

// The project of a fixture file.
QString projectOf(const QString& file)
{
    if (file == acorders::kBackend) return u"Backend"_s;
    if (file == acorders::kFrontend) return u"Frontend"_s;
    return u"Orders"_s;
}

// The kinds whose wrappers are not in this build.
QStringList missingWrappers()
{
    static const char16_t* const access[] = {u"command bars", u"data access pages", u"forms",
                                             u"macros",       u"modules",           u"reports"};
    static const char16_t* const dao[] = {u"tables", u"queries", u"relationships", u"import specifications"};
    QStringList missing;
    const kxac90::Wrappers& table = kxac90::wrappers();
    for (int i = 0; i < kxac90::kAccessKinds; ++i)
        if (!table.access[size_t(i)]) missing << QString::fromUtf16(access[i]);
    for (int i = 0; i < kxac90::kDaoKinds; ++i)
        if (!table.dao[size_t(i)]) missing << QString::fromUtf16(dao[i]);
    return missing;
}

// The five message-box sounds of the user's scheme.
const QStringList kSoundEvents{u".Default"_s, u"SystemQuestion"_s, u"SystemExclamation"_s, u"SystemHand"_s,
                               u"SystemAsterisk"_s};
QString soundKey(const QString& event)
{
    return u"HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\"_s + event + u"\\.Current"_s;
}
QStringList sounds()
{
    QStringList out;
    for (const QString& e : kSoundEvents) {
        QString v;
        reg::readString(soundKey(e), QString(), &v);
        out << v;
    }
    return out;
}

class OrdersEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure()) return;
        for (const QString& e : kSoundEvents) reg::writeString(soundKey(e), QString(), e + u".wav"_s);
        ASSERT_NO_THROW(acorders::makeOrders(dir.path()));
        for (const QString& file : {acorders::kBackend, acorders::kFrontend, acorders::kProject})
            dumps[file] = acc::dump::dumpPath(path(file));
        page = bytesOf(path(acorders::kPage));
        ASSERT_FALSE(page.isEmpty());
        addProjects();
    }

    QString path(const QString& rel) const { return dir.path() + u'/' + rel; }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void addProjects()
    {
        for (const QString& file : {acorders::kBackend, acorders::kFrontend, acorders::kProject})
            ASSERT_TRUE(addProject(projectOf(file), path(file),
                                   file == acorders::kProject ? u"Project"_s : u"Database"_s));
    }

    // A search of everything for "Customer" (a replacement with "Client"),
    // read-only values included.
    using EndToEnd::search;
    com::ComPtr<kxlib::Search> search(const QString& name, kxlib::OperationConstants operation)
    {
        Criteria c;
        c.operation = operation;
        if (operation != kxlib::kxOperationEnumerate) c.findWhat = u"Customer"_s;
        c.includeReadOnly = true;
        if (operation == kxlib::kxOperationReplace) c.replaceWith = u"Client"_s;
        return search(name, c);
    }

    // The references against the manifest: per object and property the
    // manifest's count, and nothing else.
    static void expectManifest(kxlib::References* refs, const std::vector<Hit>& hits)
    {
        std::map<QString, int> found, expected;
        std::map<QString, QStringList> values;
        for (int32_t i = 0; i < refs->Count(); ++i) {
            const QString key = refs->ProjectName(i) + u'.' + refs->CollectionName(i) + u"(\""_s + refs->ObjectName(i)
                                + u"\")."_s + refs->PropertyName(i);
            ++found[key];
            values[key] << com::vb::CStr(refs->Value(i));
        }
        int total = 0;
        for (const Hit& h : hits) {
            expected[projectOf(h.file) + u'.' + h.collection + u"(\""_s + h.object + u"\")."_s + h.property] += h.count;
            total += h.count;
        }
        for (const auto& [key, n] : expected)
            EXPECT_EQ(found[key], n) << qPrintable(key) << " " << qPrintable(values[key].join(u" | "_s));
        for (const auto& [key, n] : found)
            EXPECT_TRUE(expected.count(key)) << "not in the manifest: " << qPrintable(key) << " = "
                                             << qPrintable(values[key].join(u" | "_s));
        EXPECT_EQ(refs->Count(), total);
    }

    std::map<QString, QStringList> dumps;
    QByteArray page;
};

// The manifest against the files MakeOrders made: every "Customer" they
// hold (in their canonical text, the page in its own) is one of its hits.
TEST_F(OrdersEndToEnd, TheManifestCountsEveryCustomerTheFilesHold)
{
    std::map<QString, int> listed;
    // A command-bar tip never set is not stored: it reads as the caption.
    for (const Hit& h : manifest())
        if (h.property != u"TooltipText"_s) listed[h.file] += h.count;
    std::map<QString, int> held;
    for (const auto& [file, lines] : dumps) held[file] = int(lines.join(u'\n').count(u"customer"_s, Qt::CaseInsensitive));
    held[acorders::kPage] = int(QString::fromLatin1(page).count(u"customer"_s, Qt::CaseInsensitive));
    EXPECT_EQ(listed, held);
}

// What the driver lists of the fixture, whatever wrappers the build has.
TEST_F(OrdersEndToEnd, EveryCollectionListsTheObjectsTheFixtureMade)
{
    const std::map<QString, std::map<QString, QStringList>> expected{
        {u"Backend"_s,
         {{u"Tables"_s, {u"tblBuyer"_s, u"tblOrder"_s}}, {u"Relationships"_s, {u"BuyerOrder"_s}}}},
        {u"Frontend"_s,
         {{u"Tables"_s, {u"tblBuyer"_s, u"tblOrder"_s}},
          {u"Queries"_s, {u"qryAddOrder"_s, u"qryBuyers"_s, u"qryDropOrders"_s, u"qryMarkOrders"_s}},
          {u"ImportSpecs"_s, {u"BuyerImport"_s}},
          {u"Forms"_s, {u"frmBuyer"_s}},
          {u"Reports"_s, {u"rptBuyers"_s}},
          {u"Macros"_s, {u"mcrOpenBuyer"_s}},
          {u"Modules"_s, {u"modOrders"_s}},
          {u"CommandBars"_s, {u"OrdersBar"_s}}}},
        {u"Orders"_s, {{u"Forms"_s, {u"frmOverview"_s}}, {u"DataAccessPages"_s, {u"Buyers"_s}}}},
    };
    for (const auto& p : projects) {
        SCOPED_TRACE(p->Name().toStdString());
        const auto collections = p->GetCollections();
        ASSERT_TRUE(collections);
        for (int32_t i = 0; i < collections->Count(); ++i) {
            const auto c = collections->Item(com::Variant::i4(i));
            QStringList names;
            const auto list = c->GetObjects();
            for (int32_t j = 0; list && j < list->Count(); ++j) names << list->Item(com::Variant::i4(j))->Name();
            names.sort();
            const auto& mine = expected.at(p->Name());
            const auto want = mine.find(c->Name());
            EXPECT_EQ(names, want == mine.end() ? QStringList() : want->second) << qPrintable(c->Name());
        }
    }
    EXPECT_TRUE(descriptions().isEmpty()) << qPrintable(descriptions().join(u"\n"_s));
    for (const auto& p : projects) p->Deactivate();
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
}

TEST_F(OrdersEndToEnd, ReplacingAndUndoingEveryHitGivesBackEveryFile)
{
    const QStringList missing = missingWrappers();
    if (!missing.isEmpty())
        GTEST_SKIP() << "the driver has no wrappers of " << qPrintable(missing.join(u", "_s))
                     << " in this build: their objects cannot be searched yet";
    const std::vector<Hit> hits = manifest();
    std::vector<Hit> updatable, readOnly;
    for (const Hit& h : hits) (h.readOnly ? readOnly : updatable).push_back(h);

    // Enumerate: every object opened and read, no problem.
    search(u"Everything"_s, kxlib::kxOperationEnumerate);
    EXPECT_TRUE(descriptions().isEmpty()) << qPrintable(descriptions().join(u"\n"_s));

    auto find = search(u"Customer"_s, kxlib::kxOperationFind);
    expectManifest(find->GetReferences().get(), hits);

    auto replace = search(u"Customer to Client"_s, kxlib::kxOperationReplace);
    auto refs = replace->GetReferences();
    expectManifest(refs.get(), updatable);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), refs->Count());

    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), refs->Count());
    auto again = search(u"Customer again"_s, kxlib::kxOperationFind);
    expectManifest(again->GetReferences().get(), readOnly);

    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), refs->Count());
    for (const auto& p : projects) p->Deactivate();

    // Every file reads as before; the page is the same bytes.
    for (const auto& [file, before] : dumps) EXPECT_EQ(acc::dump::dumpPath(path(file)), before) << qPrintable(file);
    EXPECT_EQ(bytesOf(path(acorders::kPage)), page);
    // Nothing of Access is left behind.
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
    EXPECT_FALSE(ui::hasCbtHooks(os::GetCurrentThreadId()));
    QStringList expectedSounds;
    for (const QString& e : kSoundEvents) expectedSounds << e + u".wav"_s;
    EXPECT_EQ(sounds(), expectedSounds);
    EXPECT_TRUE(descriptions().isEmpty()) << qPrintable(descriptions().join(u"\n"_s));
}

}  // namespace
