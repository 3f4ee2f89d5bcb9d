#include "ErrorModule.h"

#include <ui/MessageBox.h>
#include <zkhandler.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace diag {

namespace {
const QString kCrLf = u"\r\n"_s;

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
}  // namespace

void ShowRuntimeError(int32_t number, const QString& description)
{
    ui::MsgBox(u"Run-time error "_s + QString::number(number) + u": "_s + description, ui::vbOKOnly);
}

void BindErrorModule(const QString& projectName)
{
    zkhandler::Component c;
    c.projectName = projectName;
    c.major = kVersionMajor;
    c.minor = kVersionMinor;
    c.revision = kVersionRevision;
    c.reportEventError = &ShowRuntimeError;
    c.caseSelectorNumber = kErrDiagnostics;
    zkhandler::BindComponent(std::move(c));
}

void Raise(const QString& description, std::source_location where)
{
    throw zkhandler::LinedError(com::Error(kErrDiagnostics, description), static_cast<int32_t>(where.line()));
}

QString Quote(const QString& text)
{
    return u'"' + text + u'"';
}

QString OperationName(int32_t operation)
{
    return zkhandler::guard(u"zkhandler", u"OperationName", [&]() -> QString {
        switch (operation) {
        case 0: return u"Find"_s;
        case 1: return u"Replace"_s;
        case 2: return u"Multiple Find"_s;
        case 3: return u"Multiple Replace"_s;
        case 4: return u"Enumerate (list all values)"_s;
        }
        zkhandler::RaiseInvalidCaseSelector(com::Variant(operation));
    });
}

QString MethodName(int32_t textMatching)
{
    return zkhandler::guard(u"zkhandler", u"MethodName", [&]() -> QString {
        switch (textMatching) {
        case 0: return u"Any Part of Text"_s;
        case 1: return u"Whole Word"_s;
        case 2: return u"Whole Line"_s;
        case 3: return u"Start of Word"_s;
        case 4: return u"Start of Line"_s;
        case 5: return u"End of Word"_s;
        case 6: return u"End of Line"_s;
        case 7: return u"Pattern (wildcard)"_s;
        }
        zkhandler::RaiseInvalidCaseSelector(com::Variant(textMatching));
    });
}

int32_t Max(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

void CreateFolder(const QString& path)
{
    QString p = path;
    if (!p.endsWith(u'/')) p += u'/';
    for (qsizetype i = p.indexOf(u'/'); i >= 0; i = p.indexOf(u'/', i + 1)) {
        const QString level = p.left(i);
        if (!level.isEmpty()) QDir().mkdir(level);  // a level that exists simply fails
    }
}

detail::RemoveFile& detail::removeFile()
{
    static RemoveFile remove = &::unlink;
    return remove;
}

void DeleteFolder(const QString& path)
{
    zkhandler::guard(u"zkhandler", u"DeleteFolder", [&] {
        // The whole listing first, so that the deletions below do not disturb it.
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString full = path + u'/' + entry.fileName();
            if (entry.isDir() && !entry.isSymLink()) {
                DeleteFolder(full);
                continue;
            }
            if (detail::removeFile()(QFile::encodeName(full).constData()) != 0)
                ui::MsgBox(u"Couldn't delete file '"_s + full + u"'."_s + kCrLf + kCrLf + systemText(errno),
                           ui::vbOKOnly);
        }
        if (QFileInfo::exists(path) && ::rmdir(QFile::encodeName(path).constData()) != 0)
            ui::MsgBox(u"Couldn't remove directory '"_s + path + u"'."_s + kCrLf + kCrLf + systemText(errno),
                       ui::vbOKOnly);
    });
}

}  // namespace diag
