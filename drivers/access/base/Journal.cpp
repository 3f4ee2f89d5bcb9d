#include "Journal.h"

#include <com/VbErrors.h>
#include <os/Ansi.h>
#include <os/Process.h>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace zkhandler {

QString JournalPath() { return QDir::home().filePath(u"journal.txt"_s); }

void WriteJournal(const QString& projectName, const QString& className, const QString& methodName,
                  const QString& text)
{
    QString entry = QString::number(os::GetCurrentThreadId()).rightJustified(9, u' ') + u" - "_s + projectName +
                    u'.' + className + u'.' + methodName;
    if (!text.isEmpty()) entry += u'.' + text;
    entry += u"\r\n"_s;
    QFile file(JournalPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) throw com::vbError(75);
    const QByteArray bytes = os::unicodeToAnsi(entry);
    if (file.write(bytes) != bytes.size()) throw com::vbError(75);
    file.close();
}

}  // namespace zkhandler
