#pragma once
// The orders fixture end to end through the object library, as the Access
// 2000 build's test (MSAC90, tests/endtoend/) and the Access 97 build's
// (MSAC80, a97/tests/endtoend/) run it: the fixture made by MakeOrders.cpp
// in a temporary folder, one project per file on the build's interface,
// the searches run as a user runs them from a search document, and the
// checks both builds make of them (the manifest's hits, the objects every
// collection lists, nothing of Access left behind).
//
// The driver's names (kxac90::) are those of the core the test links:
// the 97 build's core renames them kxac80 on the compiler line.
//
// One fixture object per test; a failure is reported through GoogleTest
// and never thrown.
#include <tests/EndToEndFixture.h>

#include <base/Wrappers.h>

#include <AccessDump.h>
#include <MakeOrders.h>

#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Object.h>
#include <projects/Objects.h>
#include <interfaces/SchemaInterfaces.h>

#include <os/Process.h>
#include <testsupport/JetPageZero.h>
#include <ui/WindowHook.h>

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <memory>


namespace acorders::endtoend {

using namespace Qt::StringLiterals;

// One line of a manifest (see the header of the fixture's manifest.txt).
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

inline std::vector<Hit> readManifest(const QString& path)
{
    std::vector<Hit> hits;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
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
inline QString projectOf(const QString& file)
{
    if (file == kBackend) return u"Backend"_s;
    if (file == kFrontend) return u"Frontend"_s;
    return u"Orders"_s;
}

// The kinds whose wrappers are not in the linked build of the driver.
inline QStringList missingWrappers()
{
    static const char16_t* const access[] = {u"command bars", u"data access pages", u"forms",
                                             u"macros",       u"modules",           u"reports"};
    static const char16_t* const dao[] = {u"tables", u"queries", u"relationships", u"import specifications"};
    QStringList missing;
    const kxac90::Wrappers& table = kxac90::wrappers();
    // Access 97 has no data access pages; its companion library makes the
    // Access-side wrappers.
    for (int i = 0; i < kxac90::kAccessKinds; ++i) {
        if (kxac90::k97 && i == int(kxac90::AccessKind::DataAccessPage)) continue;
        if (!(kxac90::k97 ? bool(table.access97[size_t(i)]) : bool(table.access[size_t(i)])))
            missing << QString::fromUtf16(access[i]);
    }
    for (int i = 0; i < kxac90::kDaoKinds; ++i)
        if (!table.dao[size_t(i)]) missing << QString::fromUtf16(dao[i]);
    return missing;
}

// The five message-box sounds of the user's scheme.
inline const QStringList& soundEvents()
{
    static const QStringList events{u".Default"_s, u"SystemQuestion"_s, u"SystemExclamation"_s, u"SystemHand"_s,
                                    u"SystemAsterisk"_s};
    return events;
}
inline QString soundKey(const QString& event)
{
    return u"HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\"_s + event + u"\\.Current"_s;
}
inline QStringList sounds()
{
    QStringList out;
    for (const QString& e : soundEvents()) {
        QString v;
        reg::readString(soundKey(e), QString(), &v);
        out << v;
    }
    return out;
}

// The objects of the back and the front end, by project and collection,
// sorted: what both versions of the fixture make in them.
using Listing = std::map<QString, std::map<QString, QStringList>>;
inline Listing databaseObjects()
{
    return {
        {u"Backend"_s, {{u"Tables"_s, {u"tblBuyer"_s, u"tblOrder"_s}}, {u"Relationships"_s, {u"BuyerOrder"_s}}}},
        {u"Frontend"_s,
         {{u"Tables"_s, {u"tblBuyer"_s, u"tblOrder"_s}},
          {u"Queries"_s, {u"qryAddOrder"_s, u"qryBuyers"_s, u"qryDropOrders"_s, u"qryMarkOrders"_s}},
          {u"ImportSpecs"_s, {u"BuyerImport"_s}},
          {u"Forms"_s, {u"frmBuyer"_s}},
          {u"Reports"_s, {u"rptBuyers"_s}},
          {u"Macros"_s, {u"mcrOpenBuyer"_s}},
          {u"Modules"_s, {u"modOrders"_s}},
          {u"CommandBars"_s, {u"OrdersBar"_s}}}},
    };
}

// What a build's end to end runs on.
struct Facts {
    Version version;        // the fixture's version
    QStringList files;      // the projects' files, relative to the folder
    QString manifest;       // the manifest's path
    bool projectType;       // the parameters name the project type
};

class OrdersEndToEnd : public acendtoend::EndToEnd {
protected:
    explicit OrdersEndToEnd(Facts facts) : m_facts(std::move(facts)) {}

    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure()) return;
        for (const QString& e : soundEvents()) reg::writeString(soundKey(e), QString(), e + u".wav"_s);
        ASSERT_NO_THROW(makeOrders(dir.path(), m_facts.version));
        for (const QString& file : m_facts.files) dumps[file] = acc::dump::dumpPath(path(file));
        for (const QString& file : m_facts.files)
            ASSERT_TRUE(addProject(projectOf(file), path(file),
                                   !m_facts.projectType ? QString() : file == kProject ? u"Project"_s : u"Database"_s));
    }

    QString path(const QString& rel) const { return dir.path() + u'/' + rel; }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::vector<Hit> manifest() const { return readManifest(m_facts.manifest); }

    void deactivateAll()
    {
        for (const auto& p : projects) p->Deactivate();
    }

    // A search of everything for "Customer" (a replacement with "Client"),
    // read-only values included.
    using EndToEnd::search;
    com::ComPtr<kxlib::Search> search(const QString& name, kxlib::OperationConstants operation)
    {
        acendtoend::Criteria c;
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
            // The site names the part as the manifest's "where" does.
            const QString key = refs->SiteName(i) + u'.' + refs->PropertyName(i);
            ++found[key];
            values[key] << com::vb::CStr(refs->Value(i));
        }
        int total = 0;
        for (const Hit& h : hits) {
            expected[projectOf(h.file) + u'.' + h.collection + u"(\""_s + h.object + u"\")."_s
                     + (h.where == u"-"_s ? QString() : h.where + u'.') + h.property] += h.count;
            total += h.count;
        }
        for (const auto& [key, n] : expected)
            EXPECT_EQ(found[key], n) << qPrintable(key) << " " << qPrintable(values[key].join(u" | "_s));
        for (const auto& [key, n] : found)
            EXPECT_TRUE(expected.count(key)) << "not in the manifest: " << qPrintable(key) << " = "
                                             << qPrintable(values[key].join(u" | "_s));
        EXPECT_EQ(refs->Count(), total);
    }

    // Every "Customer" the files hold in their canonical text is one of the
    // manifest's hits; `more` adds the files that are no Jet files (a page).
    void expectManifestCountsTheFiles(const std::map<QString, int>& more = {}) const
    {
        std::map<QString, int> listed;
        // A command-bar tip never set is not stored: it reads as the caption.
        for (const Hit& h : manifest())
            if (h.property != u"TooltipText"_s) listed[h.file] += h.count;
        std::map<QString, int> held = more;
        for (const auto& [file, lines] : dumps)
            held[file] = int(lines.join(u'\n').count(u"customer"_s, Qt::CaseInsensitive));
        EXPECT_EQ(listed, held);
    }

    // Every collection of every project lists the objects `expected` names
    // for it (sorted), no problem is logged, and no Access runs after the
    // projects were deactivated.
    void expectCollections(const Listing& expected)
    {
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
        deactivateAll();
        EXPECT_TRUE(os::runningHostInstances().isEmpty());
    }

    // Enumerate without a problem; find the manifest's hits; replace the
    // updatable ones, all Completed, and find the read-only ones again
    // (then `whileReplaced`, when given); undo, all Pending again; the
    // projects deactivated at the end.
    void replaceAndUndo(const std::function<void()>& whileReplaced = {})
    {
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
        if (whileReplaced) whileReplaced();

        refs->UndoReplacements(false, false, none);
        EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
        EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), refs->Count());
        deactivateAll();
    }

    // The front end's import-specification column renamed by a replace
    // (CustomerName to ClientName) and saved; then, in a new session (the
    // search listed again from its file, the projects from theirs), undone:
    // the column is found by the name it was given, and the front end reads
    // as before.
    void renamedColumnUndoneInTheNextSession()
    {
        acendtoend::Criteria c;
        c.operation = kxlib::kxOperationReplace;
        c.findWhat = u"CustomerName"_s;
        c.replaceWith = u"ClientName"_s;
        auto s = search(u"Rename the column"_s, c);
        auto refs = s->GetReferences();
        ASSERT_EQ(refs->Count(), 1) << qPrintable(found(refs.get()).join(u"\n"_s));
        com::ComPtr<kxlib::_IStatusIndicator> none;
        refs->SaveReplacements(false, false, none);
        ASSERT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 1) << qPrintable(firstError(refs.get()));
        s->Save();
        deactivateAll();
        EXPECT_NE(acc::dump::dumpPath(path(kFrontend)), dumps[kFrontend]);

        // A new session.
        refs = nullptr;
        s = nullptr;
        searches.clear();
        projects.clear();
        kxlib::Searches::Global()->TearDown();
        kxlib::WorkspaceProjects()->TearDown();
        ASSERT_EQ(kxlib::Searches::Global()->Count(), 1);
        auto listed = kxlib::Searches::Global()->ItemSearch(com::Variant::i4(0));
        ASSERT_TRUE(listed);
        s = listed;
        refs = s->GetReferences();
        ASSERT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 1);
        refs->UndoReplacements(false, false, none);
        EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
        EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), 1);
        s = nullptr;
        refs = nullptr;
        listed = nullptr;
        kxlib::Searches::Global()->TearDown();
        kxlib::WorkspaceProjects()->TearDown();
        EXPECT_EQ(acc::dump::dumpPath(path(kFrontend)), dumps[kFrontend]);
    }

    // With the other build registered beside this one (as an installation of
    // both has them): an enumeration of every project reads every value
    // through this build's interface, logging no problem, and a search for
    // "Customer" finds the manifest's hits.
    void expectTheOtherBuildChangesNothing()
    {
        auto all = search(u"Everything"_s, kxlib::kxOperationEnumerate);
        const auto refs = all->GetReferences();
        ASSERT_GT(refs->Count(), 0);
        QStringList elsewhere;
        for (int32_t i = 0; i < refs->Count(); ++i) {
            const auto property = refs->Property(i).as<kxlib::_PropertyDefinition>();
            const auto cls = property ? property->Parent().as<kxlib::_ClassDefinition>() : nullptr;
            const auto owner = cls ? cls->Parent() : nullptr;
            if (!owner || owner->Name() != acendtoend::kInterface)
                elsewhere << refs->SiteName(i) + u'.' + refs->PropertyName(i) + u" in "_s
                                 + (owner ? owner->Name() : u"no interface"_s);
        }
        EXPECT_EQ(elsewhere.mid(0, 10), QStringList()) << elsewhere.size() << " values in all";
        EXPECT_TRUE(descriptions().isEmpty()) << qPrintable(descriptions().join(u"\n"_s));
        auto find = search(u"Customer"_s, kxlib::kxOperationFind);
        expectManifest(find->GetReferences().get(), manifest());
        deactivateAll();
    }

    // A database Access itself made (its first page as the engine writes
    // it) named as a project's database beside the fixture's: each search
    // logs one problem naming it and the engine's reason and finds the
    // fixture's hits as before; the file is left as it was, without a lock
    // file beside it, and no Access is left running.
    void expectADatabaseAccessMadeIsRefusedOnceASearch(testsupport::JetVersion version)
    {
        const QString file = path(u"Made by Access.mdb"_s);
        ASSERT_TRUE(testsupport::writeJetFile(file, version));
        const QByteArray before = bytesOf(file);
        ASSERT_TRUE(addProject(u"MadeByAccess"_s, file, m_facts.projectType ? u"Database"_s : QString()));
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            auto find = search(u"Customer, search "_s + QString::number(pass), kxlib::kxOperationFind);
            expectManifest(find->GetReferences().get(), manifest());
            // The log keeps one entry for a problem met again, and counts it:
            // at most once a search (a search that lists nothing of the
            // project again asks nothing of it).
            const QStringList problems = descriptions();
            ASSERT_EQ(problems.size(), 1) << qPrintable(problems.join(u"\n"_s));
            EXPECT_TRUE(problems[0].contains(u"Couldn't open database '"_s + file +
                                             u"'.\r\nUnrecognized database format '"_s + file + u"'."_s))
                << qPrintable(problems[0]);
            static const QRegularExpression times(uR"(This problem was encountered (\d+) times\.)"_s);
            const auto met = times.match(problems[0]);
            EXPECT_LE(met.hasMatch() ? met.captured(1).toInt() : 1, pass) << qPrintable(problems[0]);
            deactivateAll();
        }
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_FALSE(QFile::exists(path(u"Made by Access.ldb"_s)));
        EXPECT_TRUE(os::runningHostInstances().isEmpty());
    }

    // Nothing of Access is left behind: no instance, no hook, the user's
    // sounds as they were, no problem logged.
    static void expectNothingLeft()
    {
        EXPECT_TRUE(os::runningHostInstances().isEmpty());
        EXPECT_FALSE(ui::hasCbtHooks(os::GetCurrentThreadId()));
        QStringList expectedSounds;
        for (const QString& e : soundEvents()) expectedSounds << e + u".wav"_s;
        EXPECT_EQ(sounds(), expectedSounds);
        EXPECT_TRUE(descriptions().isEmpty()) << qPrintable(descriptions().join(u"\n"_s));
    }

    const Facts m_facts;
    std::map<QString, QStringList> dumps;
};

}  // namespace acorders::endtoend
