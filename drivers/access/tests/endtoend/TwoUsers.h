#pragma once
// Two users on one front end, as both builds' end to end runs them: each
// user is this test program again, in a process of its own with its own
// registry and home (the per-test environment of the test main), and both
// search the orders fixture's Frontend.mdb for "Customer" (the first
// replacing it with "Client", the second with "Patron": the same values,
// the same lines) and then save their replacements, together or one after
// the other. Afterwards the front end is read once more in the test's own
// process: every replacement a user was told is Completed is in it, and none
// that a user was told is Pending is; each user's search found every hit of
// the manifest while the other one worked on the file.
//
// The user processes meet through files in a folder they share: each writes
// "<user>.searched" once its search ran, saves when "<user>.go" appears,
// and leaves its references in "<user>.report" (one line per reference,
// its fields percent-encoded), then makes "<user>.saved". The waits poll
// every 10 ms and fail after a bound that only ends a wait for what never
// comes.
//
// One fixture object per test; a failure is reported through GoogleTest.
#include "OrdersEndToEnd.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUrl>

namespace acorders::endtoend {

using namespace Qt::StringLiterals;

// One reference as a user process reports it.
struct Reported {
    int status = 0;
    QString property;
    QString site;
    QString newValue;
    QString error;
};

class TwoUsers : public acendtoend::EndToEnd {
protected:
    TwoUsers(Version version, QString manifest) : m_version(version), m_manifest(std::move(manifest)) {}

    static QString sharedFolder() { return qEnvironmentVariable("KXAC_TWO_USERS_FOLDER"); }
    static QString user() { return qEnvironmentVariable("KXAC_TWO_USERS_USER"); }

    static bool touch(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly);
    }
    // Waits for `file`; false when the bound passed or `alive` says the
    // one who was to make it has gone.
    static bool waitFor(const QString& file, const std::function<bool()>& alive = {})
    {
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(file)) {
            if (clock.elapsed() > 180000 || (alive && !alive())) return QFileInfo::exists(file);
            QThread::msleep(10);
        }
        return true;
    }

    static QByteArray encoded(const QString& text) { return QUrl::toPercentEncoding(text); }
    static QString decoded(const QByteArray& text) { return QUrl::fromPercentEncoding(text); }

    void deactivateAll()
    {
        for (const auto& p : projects) p->Deactivate();
    }

    // The type of a project over the front end (the Access 97 build has
    // none).
    static QString frontendType() { return kxac90::k97 ? QString() : u"Database"_s; }

    // The hits of the front end the manifest lists as replaceable.
    int frontendHits() const
    {
        int n = 0;
        for (const Hit& h : readManifest(m_manifest))
            if (h.file == kFrontend && !h.readOnly) n += h.count;
        return n;
    }

    // What a user process does: search, report the search, wait for its
    // turn, save, report every reference.
    void runUser()
    {
        const QString folder = sharedFolder();
        const QString me = user();
        ASSERT_TRUE(addProject(u"Frontend"_s, folder + u'/' + kFrontend, frontendType()));
        acendtoend::Criteria c;
        c.operation = kxlib::kxOperationReplace;
        c.findWhat = u"Customer"_s;
        c.replaceWith = me == u"first"_s ? u"Client"_s : u"Patron"_s;
        auto s = search(u"Customer for "_s + me, c);
        auto refs = s->GetReferences();
        deactivateAll();
        QStringList problems = descriptions();
        {
            QFile f(folder + u'/' + me + u".found"_s);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(refs->Count()) + '\n');
            for (const QString& p : problems) f.write(encoded(p) + '\n');
            // The sites found, for a failure's message.
            f.write(encoded(found(refs.get()).join(u"\n"_s)) + '\n');
        }
        ASSERT_TRUE(touch(folder + u'/' + me + u".searched"_s));
        ASSERT_TRUE(waitFor(folder + u'/' + me + u".go"_s));
        com::ComPtr<kxlib::_IStatusIndicator> none;
        refs->SaveReplacements(false, false, none);
        deactivateAll();
        {
            QFile f(folder + u'/' + me + u".report"_s);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            for (int32_t i = 0; i < refs->Count(); ++i)
                f.write(QByteArray::number(int(refs->Status(i))) + '\t' + encoded(refs->PropertyName(i)) + '\t' +
                        encoded(refs->SiteName(i)) + '\t' + encoded(com::vb::CStr(refs->NewValue(i))) + '\t' +
                        encoded(com::vb::CStr(refs->ErrorText(i))) + '\n');
        }
        ASSERT_TRUE(touch(folder + u'/' + me + u".saved"_s));
    }

    static std::vector<Reported> readReport(const QString& file)
    {
        std::vector<Reported> out;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> c = line.split('\t');
            if (c.size() != 5) continue;
            out.push_back({c[0].toInt(), decoded(c[1]), decoded(c[2]), decoded(c[3]), decoded(c[4])});
        }
        return out;
    }

    // The values of the front end now, by property name.
    std::multimap<QString, QString> frontendValues(const QString& folder)
    {
        addProject(u"Check"_s, folder + u'/' + kFrontend, frontendType());
        acendtoend::Criteria c;
        c.operation = kxlib::kxOperationEnumerate;
        auto all = search(u"Everything"_s, c);
        const auto refs = all->GetReferences();
        std::multimap<QString, QString> values;
        for (int32_t i = 0; i < refs->Count(); ++i)
            values.emplace(refs->PropertyName(i), com::vb::CStr(refs->Value(i)));
        deactivateAll();
        return values;
    }

    // Both users on a new fixture; `together`: both are told to save at
    // once, else the second once the first is done. Both search first.
    void twoUsers(bool together)
    {
        SCOPED_TRACE(together ? "together" : "one after the other");
        QTemporaryDir shared;
        ASSERT_TRUE(shared.isValid());
        const QString folder = shared.path();
        ASSERT_NO_THROW(makeOrders(folder, m_version));
        const QString self = QFile::symLinkTarget(u"/proc/self/exe"_s);
        const QString test = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                             u'.' + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const QStringList users{u"first"_s, u"second"_s};
        std::map<QString, std::unique_ptr<QProcess>> processes;
        for (const QString& u : users) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"KXAC_TWO_USERS_FOLDER"_s, folder);
            env.insert(u"KXAC_TWO_USERS_USER"_s, u);
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(self, {u"--gtest_filter="_s + test});
            ASSERT_TRUE(p->waitForStarted());
            processes[u] = std::move(p);
        }
        const auto alive = [&](const QString& u) {
            return [&, u] { return processes[u]->state() != QProcess::NotRunning; };
        };
        for (const QString& u : users)
            ASSERT_TRUE(waitFor(folder + u'/' + u + u".searched"_s, alive(u)))
                << qPrintable(u) << ": " << processes[u]->readAll().toStdString();
        if (together) {
            for (const QString& u : users) ASSERT_TRUE(touch(folder + u'/' + u + u".go"_s));
        } else {
            ASSERT_TRUE(touch(folder + u"/first.go"_s));
            ASSERT_TRUE(waitFor(folder + u"/first.saved"_s, alive(u"first"_s)));
            ASSERT_TRUE(touch(folder + u"/second.go"_s));
        }
        for (const QString& u : users) {
            ASSERT_TRUE(processes[u]->waitForFinished(180000));
            const QString out = QString::fromUtf8(processes[u]->readAll());
            EXPECT_EQ(processes[u]->exitCode(), 0) << qPrintable(u) << ": " << qPrintable(out);
            EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test"_s)) << qPrintable(u) << ": " << qPrintable(out);
        }

        // Each search found every hit, the other user at work or not.
        for (const QString& u : users) {
            QFile f(folder + u'/' + u + u".found"_s);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = f.readAll().split('\n');
            QStringList problems;
            for (qsizetype i = 1; i + 2 < lines.size(); ++i)
                if (!lines[i].isEmpty()) problems << decoded(lines[i]);
            EXPECT_EQ(lines.value(0).toInt(), frontendHits())
                << qPrintable(u) << ":\n" << qPrintable(decoded(lines.value(lines.size() - 2)));
            EXPECT_TRUE(problems.isEmpty()) << qPrintable(u) << ": " << qPrintable(problems.join(u"\n"_s));
        }

        // Completed: in the front end; Pending: not in it, and said why.
        const auto values = frontendValues(folder);
        EXPECT_FALSE(values.empty()) << qPrintable(descriptions().join(u"\n"_s));
        const auto holds = [&](const Reported& r) {
            const auto [from, to] = values.equal_range(r.property);
            for (auto it = from; it != to; ++it)
                if (it->second == r.newValue) return true;
            return false;
        };
        const auto held = [&](const QString& property) {
            QStringList out;
            const auto [from, to] = values.equal_range(property);
            for (auto it = from; it != to; ++it) out << it->second;
            return out.join(u" | "_s);
        };
        int completed = 0;
        for (const QString& u : users) {
            const auto report = readReport(folder + u'/' + u + u".report"_s);
            EXPECT_EQ(int(report.size()), frontendHits()) << qPrintable(u);
            for (const Reported& r : report) {
                const QString what = u + u": "_s + r.site + u'.' + r.property + u" = "_s + r.newValue;
                if (r.status == kxlib::kxReferenceStatusCompleted) {
                    ++completed;
                    EXPECT_TRUE(holds(r)) << "told Completed, not in the front end: " << qPrintable(what) << " | "
                                          << qPrintable(held(r.property));
                    EXPECT_TRUE(r.error.isEmpty()) << qPrintable(what) << ": " << qPrintable(r.error);
                } else {
                    EXPECT_EQ(r.status, int(kxlib::kxReferenceStatusPending)) << qPrintable(what);
                    EXPECT_FALSE(holds(r)) << "told Pending, in the front end: " << qPrintable(what);
                    EXPECT_FALSE(r.error.isEmpty()) << "Pending without a reason: " << qPrintable(what);
                }
            }
        }
        // Every value was the same for both: one of them has it.
        EXPECT_EQ(completed, frontendHits());
        if (!together) {
            // The first user saved everything; the second user's values had
            // changed since the second search read them (a column the first
            // renamed is no longer found by the name the second read).
            for (const Reported& r : readReport(folder + u"/second.report"_s))
                EXPECT_TRUE(r.error.contains(u"was changed by another user since it was read"_s) ||
                            r.error.contains(u"Couldn't read the value of "_s + r.site + u'.'))
                    << qPrintable(r.site + u'.' + r.property) << ": " << qPrintable(r.error);
        }
    }

    // A test's body: in a user process that user's part, in the test's
    // own process both users (`together` as twoUsers takes it).
    void asUserOrBoth(bool together)
    {
        if (!sharedFolder().isEmpty()) return runUser();
        twoUsers(together);
    }

    const Version m_version;
    const QString m_manifest;
};

}  // namespace acorders::endtoend
