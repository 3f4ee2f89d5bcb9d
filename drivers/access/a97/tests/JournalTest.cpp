// The Access 97 build's journal: one entry per call, the thread id
// right-aligned, the text after a point only when there is one, entries
// appended in Windows-1252, and a journal that cannot be written.

#include "Ac80Support.h"

#include <base/Journal.h>

#include <os/Process.h>

#include <QScopeGuard>

using namespace ac80test;

namespace {

class JournalTest : public ::testing::Test {
protected:
    JournalTest()
    {
        // The journal lies in the home folder: a temporary one here.
        m_home = qgetenv("HOME");
        qputenv("HOME", m_dir.path().toLocal8Bit());
    }
    ~JournalTest() override { qputenv("HOME", m_home); }
    static QByteArray journal()
    {
        QFile f(zkhandler::JournalPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
    QByteArray m_home;
};

}  // namespace

TEST_F(JournalTest, EntriesAreAppendedOnePerCall)
{
    EXPECT_EQ(zkhandler::JournalPath(), m_dir.filePath(u"journal.txt"_s));
    const QByteArray id = QByteArray::number(os::GetCurrentThreadId()).rightJustified(9, ' ');
    zkhandler::WriteJournal(u"kxac80"_s, u"Macro"_s, u"SetMode"_s,
                            u"Couldn't save changes safely because the macro was already open.\r\n\r\nPROGRAM "
                            "CONTEXT:\r\nkxac80.Macro.SetMode"_s);
    zkhandler::WriteJournal(u"kxac80"_s, u"Macro"_s, u"SetMode"_s, QString());
    zkhandler::WriteJournal(u"kxac80"_s, u"Macro"_s, u"SetMode"_s, u"Caf\u00e9 \u20ac"_s);
    EXPECT_EQ(journal(), id + " - kxac80.Macro.SetMode.Couldn't save changes safely because the macro was already "
                              "open.\r\n\r\nPROGRAM CONTEXT:\r\nkxac80.Macro.SetMode\r\n" +
                             id + " - kxac80.Macro.SetMode\r\n" + id + " - kxac80.Macro.SetMode.Caf\xe9 \x80\r\n");
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenRaises75)
{
    QDir().mkpath(zkhandler::JournalPath());  // a folder in its place
    EXPECT_EQ(actest::numberOf([] { zkhandler::WriteJournal(u"kxac80"_s, u"Macro"_s, u"SetMode"_s, u"x"_s); }), 75);
}
