// The VB driver end to end through the object library, on a copy of the
// orders fixture (tests/fixtures/orders): the group Orders.vbg opened in the
// IDE stand-in by the test, Reports.vbp started by the driver, a search for
// "Customer" that finds exactly the hits of the fixture's manifest, its
// replacement with "Client" saved into the IDE's components and undone
// until every file is byte for byte the original.
#include <errors/tests/ErrorsFixture.h>

#include <Build.h>

#include <TestPlatform.h>
#include <testsupport/StartedPrograms.h>

#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <search/References.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>

#include <vbide/IdeHost.h>

#include <com/LateBound.h>
#include <com/Variant.h>
#include <os/HostInstance.h>
#include <os/Process.h>
#include <os/ProfileString.h>
#include <registry/Registry.h>
#include <support/DataString.h>
#include <ui/Window.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

constexpr bool kVb6 = KXVB_BUILD == 6;

QString build() { return QString::number(KXVB_BUILD); }
QString interfaceName() { return u"MSVB"_s + build() + u"0"_s; }

// One line of the manifest: a hit the search must report.
struct Hit {
    QString file;      // relative to the fixture folder
    QString site;      // project.collection.object[.component...]
    QString property;  // the property (for code: Text of the procedure)
    QString text;      // the value, or for code the line that holds the hit
    bool readOnly = false;
};

QString unescape(QString s) { return s.replace(u"\\r\\n"_s, u"\r\n"_s).replace(u"\\t"_s, u"\t"_s); }

// The manifest's hits of this build. Columns, TAB-separated: file, site,
// property, text, builds ("5 6" or "6"), access ("rw" or "ro").
std::vector<Hit> manifest()
{
    std::vector<Hit> hits;
    QFile f(QStringLiteral(KXVB_FIXTURES) + u"/orders/manifest.txt"_s);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList c = line.split(u'\t');
        EXPECT_EQ(c.size(), 6) << qPrintable(line);
        if (c.size() != 6 || !c[4].split(u' ').contains(build())) continue;
        hits.push_back({c[0], c[1], c[2], unescape(c[3]), c[5] == u"ro"_s});
    }
    return hits;
}

// The files of a folder, by relative path.
std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) out[QDir(folder).relativeFilePath(f.fileName())] = f.readAll();
    }
    return out;
}

class OrdersEndToEnd : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform = std::make_unique<kxtestdrv::TestPlatform>(QStringList{
            u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxvbide"_s, u"kxvb"_s + build() + u"040"_s});
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << qPrintable(platform->missingComponents().join(u", "_s));
        // The IDE the driver starts is this build's placeholder program.
        program = kxtestdrv::TestPlatform::libraryPath(u"kxvbide"_s).section(u'/', 0, -2) + u"/VB"_s + build()
                  + u".EXE"_s;
        reg::writeString(QString::fromUtf16(kxvb::kBuild.optionsKey), QString::fromUtf16(kxvb::kBuild.exePathProperty),
                         program);
        // The custom control of frmOrders (the common controls) is registered.
        reg::writeString(u"HKEY_CLASSES_ROOT\\TypeLib\\{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}\\2.0"_s, QString(),
                         u"Microsoft Windows Common Controls 6.0 (SP6)"_s);

        // A copy of the fixture, its files writable by their owner as VB leaves them.
        ASSERT_TRUE(copy.isValid());
        const QString from = QStringLiteral(KXVB_FIXTURES) + u"/orders"_s;
        for (const auto& [rel, bytes] : filesOf(from)) {
            if (rel == u"manifest.txt"_s) continue;
            QDir().mkpath(QFileInfo(path(rel)).absolutePath());
            QFile out(path(rel));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
            out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        }
        original = filesOf(copy.path());

        context = zkhandler::CreateContext(u"kxlib"_s, u"OrdersEndToEnd"_s, u"Run"_s, true, true);
        workspace = com::createObject(u"kxlib.Workspace"_s);
        ASSERT_TRUE(workspace);
        QDir().mkpath(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch)->FileFolder());
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Searches);
    }
    void TearDown() override
    {
        searches.clear();
        if (auto all = kxlib::Searches::Global()) all->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Searches);
        projects.clear();
        if (auto all = kxlib::WorkspaceProjects()) all->TearDown();
        workspace = nullptr;
        context = nullptr;
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
        platform.reset();
        ErrorsTest::TearDown();
    }

    QString path(const QString& rel) const { return copy.path() + u'/' + rel; }

    // The group opened in the IDE by the user: its IDE's host.
    std::shared_ptr<vbide::IdeHost> openGroup()
    {
        // The add-in is entered for the IDE, as the driver's first start left it.
        os::WritePrivateProfileString(u"Add-Ins32"_s, QString::fromUtf16(kxvb::kBuild.addInKey), u"1"_s,
                                      u"vbaddin.ini"_s);
        os::PROCESS_INFORMATION pi;
        EXPECT_TRUE(os::CreateProcess(u"\""_s + program + u"\" "_s + os::QuoteArgument(path(u"Orders.vbg"_s)),
                                      os::SW_SHOWNORMAL, &pi));
        os::CloseHandle(pi.hThread);
        os::CloseHandle(pi.hProcess);
        // The add-in publishes each project of the group as it is added.
        EXPECT_TRUE(kxtest::waitForRunning(path(u"OrdersApp/OrdersApp.vbp"_s)));
        EXPECT_TRUE(kxtest::waitForRunning(path(u"OrdersApp/OrdersLib/OrdersLib.vbp"_s)));
        return vbide::IdeHost::of(pi.dwProcessId);
    }

    // The three projects of the workspace over the copy.
    void addProjects()
    {
        for (const auto& [name, file] : {std::pair{u"OrdersApp"_s, u"OrdersApp/OrdersApp.vbp"_s},
                                         std::pair{u"OrdersLib"_s, u"OrdersApp/OrdersLib/OrdersLib.vbp"_s},
                                         std::pair{u"Reports"_s, u"Reports.vbp"_s}}) {
            auto p = kxlib::WorkspaceProjects()->Add(interfaceName(), name);
            ASSERT_TRUE(p) << qPrintable(descriptions().join(u"\n"_s));
            const auto parameters = com::make<zkcom::DataString>();
            parameters->SetValue(u"FileName"_s, path(file), false);
            p->putParameters(parameters->Text());
            p->Save();
            projects.push_back(p);
        }
    }

    // A search of every project for "Customer" (a replacement with
    // "Client"), read-only values included.
    com::ComPtr<kxlib::Search> search(const QString& name, bool replace)
    {
        auto s = kxlib::Searches::Global()->AddSearch(name);
        auto criteria = s->GetCriteria();
        criteria->putOperation(replace ? kxlib::kxOperationReplace : kxlib::kxOperationFind);
        criteria->putFindWhat(u"Customer"_s);
        criteria->putIncludeReadOnlyValues(true);
        if (replace) criteria->putReplaceWith(u"Client"_s);
        s->ExecuteWith(nullptr);
        searches.push_back(s);
        return s;
    }

    // Each reference as "<site>.<property>", with its value.
    static std::vector<std::pair<QString, QString>> found(kxlib::References* refs)
    {
        std::vector<std::pair<QString, QString>> out;
        for (int32_t i = 0; i < refs->Count(); ++i)
            out.emplace_back(refs->SiteName(i) + u'.' + refs->PropertyName(i), com::vb::CStr(refs->Value(i)));
        return out;
    }

    // The references against the manifest: each hit once, nothing else.
    static void expectManifest(kxlib::References* refs, const std::vector<Hit>& hits)
    {
        auto refsFound = found(refs);
        std::vector<bool> used(refsFound.size());
        for (const Hit& h : hits) {
            const QString key = h.site + u'.' + h.property;
            bool matched = false;
            for (size_t i = 0; i < refsFound.size() && !matched; ++i)
                if (!used[i] && refsFound[i].first == key && refsFound[i].second.contains(h.text))
                    used[i] = matched = true;
            EXPECT_TRUE(matched) << "not found: " << qPrintable(h.file + u' ' + key + u' ' + h.text);
        }
        for (size_t i = 0; i < refsFound.size(); ++i)
            EXPECT_TRUE(used[i]) << "not in the manifest: " << qPrintable(refsFound[i].first) << " = "
                                 << qPrintable(refsFound[i].second);
        EXPECT_EQ(size_t(refs->Count()), hits.size());
    }

    // The problems of the log the workspace reports to.
    static QStringList problemNames()
    {
        const auto current = kxlib::Utility::ProblemLog();
        QStringList names;
        for (int32_t i = 0; current && i < current->Count(); ++i)
            names << zkhandler::TypeName(current->Item(com::Variant(i))->Problem().get());
        return names;
    }
    static QStringList descriptions()
    {
        const auto current = kxlib::Utility::ProblemLog();
        QStringList texts;
        for (int32_t i = 0; current && i < current->Count(); ++i) texts << current->Item(com::Variant(i))->Description();
        return texts;
    }
    // The files that differ from the original copy (changed, made or gone).
    QStringList changedFiles() const
    {
        QStringList changed;
        const auto now = filesOf(copy.path());
        for (const auto& [rel, bytes] : now) {
            const auto was = original.find(rel);
            if (was == original.end() || was->second != bytes) changed << rel;
        }
        for (const auto& [rel, bytes] : original)
            if (!now.count(rel)) changed << rel;
        return changed;
    }

    std::unique_ptr<kxtestdrv::TestPlatform> platform;
    QString program;
    QTemporaryDir copy;
    std::map<QString, QByteArray> original;
    com::ComPtr<kxlib::IEventContext> context;
    com::ComPtr<com::IDispatch> workspace;
    std::vector<com::ComPtr<kxlib::Project>> projects;
    std::vector<com::ComPtr<kxlib::Search>> searches;
};

TEST_F(OrdersEndToEnd, ReplacingAndUndoingEveryHitGivesBackEveryFile)
{
    const auto group = openGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->state()->projects.size(), 2u);
    addProjects();
    const std::vector<Hit> hits = manifest();
    std::vector<Hit> updatable, readOnly;
    for (const Hit& h : hits) (h.readOnly ? readOnly : updatable).push_back(h);

    // The search: exactly the manifest's hits; the group's projects are
    // served by the IDE the user opened, Reports by one the driver started.
    auto find = search(u"Customer"_s, false);
    expectManifest(find->GetReferences().get(), hits);
    EXPECT_EQ(find->GetReferences()->StatusCount(kxlib::kxReferenceStatusReadonly), int32_t(readOnly.size()));
    EXPECT_EQ(os::runningHostInstances().size(), 2u);

    // The replacement lists the updatable hits, all pending.
    auto replace = search(u"Customer to Client"_s, true);
    auto refs = replace->GetReferences();
    expectManifest(refs.get(), updatable);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), int32_t(updatable.size()));

    // Replaced: every updatable reference Completed, the files changed.
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << (refs->ErrorCount() ? qPrintable(com::vb::CStr(refs->ErrorText(0))) : "");
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), int32_t(updatable.size()));
    EXPECT_FALSE(changedFiles().isEmpty());

    // A new search finds only the read-only values.
    auto again = search(u"Customer again"_s, false);
    expectManifest(again->GetReferences().get(), readOnly);

    // Undone: every updatable reference Pending again, every file as it was.
    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << (refs->ErrorCount() ? qPrintable(com::vb::CStr(refs->ErrorText(0))) : "");
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), int32_t(updatable.size()));
    EXPECT_EQ(changedFiles(), QStringList());
    // No second IDE for the group, no problem on the way.
    EXPECT_EQ(os::runningHostInstances().size(), 2u);
    EXPECT_EQ(group->state()->projects.size(), 2u);
    EXPECT_EQ(problemNames(), QStringList()) << qPrintable(descriptions().join(u"\n"_s));
}

// What the user does in the IDE meanwhile: a component typed into after the
// search refuses its replacements with the object library's problem and
// keeps the user's edit; a module added and not saved yet is never read.
TEST_F(OrdersEndToEnd, AComponentEditedInTheIdeMeanwhileKeepsTheEditAndAnUnsavedOneIsNotRead)
{
    const auto group = openGroup();
    ASSERT_TRUE(group);
    group->addUnsavedComponent(0, u"bas"_s,
                               "Attribute VB_Name = \"modDraft\"\r\nOption Explicit\r\n\r\n"
                               "Public Sub Draft()\r\n    Debug.Print \"Customer draft\"\r\nEnd Sub\r\n");
    addProjects();
    auto replace = search(u"Customer to Client"_s, true);
    auto refs = replace->GetReferences();
    std::vector<Hit> updatable;
    for (const Hit& h : manifest())
        if (!h.readOnly) updatable.push_back(h);
    expectManifest(refs.get(), updatable);  // modDraft is not among them

    group->editComponent(0, u"modOrders"_s, 1, u"' typed by the user"_s);
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    std::vector<int32_t> refused;
    for (int32_t i = 0; i < refs->Count(); ++i)
        if (refs->ObjectName(i) == u"modOrders"_s) refused.push_back(i);
    ASSERT_FALSE(refused.empty());
    for (int32_t i : refused) EXPECT_EQ(refs->Status(i), kxlib::kxReferenceStatusPending) << i;
    EXPECT_TRUE(problemNames().contains(u"prbSetObjectMode"_s)) << qPrintable(descriptions().join(u"\n"_s));
    EXPECT_TRUE(descriptions().join(u"\n"_s).contains(u"Couldn't save changes safely because the module is already open"_s))
        << qPrintable(descriptions().join(u"\n"_s));

    // The edit is kept: saved to the module's file by the refusal, and in the IDE.
    QFile bas(path(u"OrdersApp/modOrders.bas"_s));
    ASSERT_TRUE(bas.open(QIODevice::ReadOnly));
    const QByteArray saved = bas.readAll();
    EXPECT_TRUE(saved.contains("' typed by the user\r\n"));
    EXPECT_TRUE(saved.contains("\"Customers\""));  // its hits not replaced
    // Every other file's hits were replaced; modDraft has no file.
    EXPECT_TRUE(changedFiles().contains(u"OrdersApp/frmOrders.frm"_s));
    EXPECT_FALSE(QFile::exists(path(u"OrdersApp/modDraft.bas"_s)));
    EXPECT_TRUE(group->state()->projects[0]->find(u"modDraft"_s)->source->bytes().contains("Customer draft"));

    // Undone: the rest as it was; the module keeps the user's line.
    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(changedFiles(), QStringList{u"OrdersApp/modOrders.bas"_s});
    bas.close();
    ASSERT_TRUE(bas.open(QIODevice::ReadOnly));
    EXPECT_EQ(bas.readAll(), saved);
}

}  // namespace
