#pragma once
// A fixture for replaying the test libraries' builders on the programs
// Access2000 and Access97 as the libraries start them: a new database, the
// program started on it with /nostartup, the Application reached through
// the database's running-object entry, and Access ended with Quit. Between
// runs the stored design objects can be read straight from the file.

#include "AppTestSupport.h"

#include "Statement.h"
#include "com/ClassFactory.h"
#include "com/LateBound.h"
#include "com/Registration.h"
#include "com/RunningObjectTable.h"
#include "os/EventPump.h"
#include "os/HostInstance.h"
#include "os/Process.h"
#include "ui/ModalBroker.h"

#include <testsupport/StartedPrograms.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>

namespace acctest {

class BuilderFixture : public ::testing::TestWithParam<int> {
protected:
    int major() const { return GetParam(); }

    void SetUp() override
    {
        ASSERT_TRUE(kxtest::registerServer(QStringLiteral(KX_ACCESS_PLUGIN)));
        m_responder = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            messages << q.text;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
        ASSERT_TRUE(QDir().mkpath(tempDir()));
    }
    void TearDown() override
    {
        kxtest::endHostInstances();
    }

    // The folder the builders write their temporary text files to.
    QString tempDir() const { return folder.path(u"temp"_s); }

    // A new empty database of the version's format.
    QString newDatabase(const QString& name) const
    {
        return folder.database(name, major() == 9 ? jet::Format::Jet4 : jet::Format::Jet3);
    }

    // Starts the version's program on `mdb` and waits for its Application:
    // for 9 until the database's running-object entry is there (at most
    // 3000 ms), for 8 as the Access 97 library binds to it: every 50 ms
    // VB's GetObject of the path, tried again while it gives 429, for up to
    // 3000 ms after the start; any other error at once.
    com::ComPtr<com::IDispatch> start(const QString& mdb)
    {
        const QString program = QFileInfo(QStringLiteral(KX_ACCESS_PLUGIN)).absolutePath()
                                + (major() == 9 ? u"/Office/MSACCESS.EXE"_s : u"/Office97/MSACCESS.EXE"_s);
        os::PROCESS_INFORMATION pi{};
        EXPECT_TRUE(os::CreateProcess(u"\"%1\" \"%2\" /nostartup"_s.arg(program, mdb), os::SW_SHOWMINIMIZED, &pi));
        m_process = pi.hProcess;
        if (major() == 8) {
            QElapsedTimer t;
            t.start();
            for (;;) {
                os::Sleep(50);
                try {
                    return com::getObject(mdb);
                } catch (const com::Error& e) {
                    if (vbNumber(e) != 429 || t.elapsed() >= 3000) throw;
                }
            }
        }
        auto object = kxtest::waitForRunning(mdb);
        return object ? object.as<com::IDispatch>() : nullptr;
    }

    // Application.Quit option, then the wait for the process to end.
    void quit(com::IDispatch* app, int option)
    {
        com::call(app, u"Quit"_s, com::Variant::i2(int16_t(option)));
        EXPECT_EQ(kxtest::waitForExit(m_process), 0u);
    }

    // One Access session: the version's program started on `file`, `work`
    // run on its Application, then Application.Quit `option` and the wait
    // for the end (1 saves everything, 2 nothing). A failure, with `work`
    // not run, when the start gives no Application.
    ::testing::AssertionResult session(const QString& file, int option,
                                       const std::function<void(com::IDispatch*)>& work)
    {
        auto app = start(file);
        if (!app) return ::testing::AssertionFailure() << "Access gave no Application on " << file.toStdString();
        work(app.get());
        quit(app.get(), option);
        return ::testing::AssertionSuccess();
    }

    // The database or Access project (".adp"), opened read-only.
    std::unique_ptr<jet::JetFile> openFile(const QString& path) const
    {
        if (path.endsWith(u".adp"_s, Qt::CaseInsensitive)) return jet::JetFile::openAs(path, jet::Format::Project, true);
        return jet::JetFile::open(path, major() == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35, true);
    }

    // Every stored design object's text, one line per property, read from
    // the file while no Access has it open.
    QStringList dump(const QString& mdb) const
    {
        auto file = openFile(mdb);
        QStringList out;
        jet::Statement rows(file->handle(), u"SELECT Kind, Name, Data FROM MSysKxDesign ORDER BY Kind, Name"_s);
        while (rows.step())
            for (const QString& line : QString::fromUtf8(rows.column(2).toByteArray()).split(u"\r\n"_s))
                out << rows.column(0).toString() + u'/' + rows.column(1).toString() + u": "_s + line;
        return out;
    }

    // The stored text of one design object, as bytes.
    QByteArray storedData(const QString& mdb, const QString& kind, const QString& name) const
    {
        auto file = openFile(mdb);
        return jet::Statement::single(file->handle(), u"SELECT Data FROM MSysKxDesign WHERE Kind = ? AND Name = ?"_s,
                                      {kind, name})
            .toByteArray();
    }

    Folder folder;
    QStringList messages;

private:
    os::HANDLE m_process = 0;
    std::unique_ptr<ui::ModalBroker::Scoped> m_responder;
};

}  // namespace acctest
