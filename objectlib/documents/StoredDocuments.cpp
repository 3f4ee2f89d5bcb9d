#include "StoredDocuments.h"

#include "../basics/DelimitedText.h"
#include "../errors/Utility.h"

#include <zkhandler.h>
#include <zkwin32.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kxlib::Utility {

com::ComPtr<zkcom::File> MakeDocumentFile(const QString& path)
{
    auto file = com::make<zkcom::File>();
    file->GuardAgainstOtherWriters();
    file->putPath(path);
    return file;
}

bool NameTakenMeanwhile(const com::Error& error)
{
    // The file exists, or another writer holds its companion.
    return error.number() == zkcom::kErrFileExists || error.number() == com::hr(0x80070005u);
}

void RemoveStrayCompanions(const QString& folder, const QString& extension)
{
    if (!folder.isEmpty()) zkcom::RemoveStrayCompanions(folder, extension);
}

QStringList ListDocumentNames(_ObjectType* type)
{
    const QString extension = u'.' + type->FileExtension();
    RemoveStrayCompanions(type->FileFolder(), extension);
    const QStringList files =
        QDir(type->FileFolder()).entryList({u'*' + extension}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString& file : files) {
        // The extension must match exactly; names starting with "." are the
        // file system's own.
        if (!file.endsWith(extension) || file.startsWith(u'.')) continue;
        const QString base = file.left(file.lastIndexOf(u'.'));
        if (!zkwin32::IsValidIdentifier(base)) {
            MessageBox(type->Name() + QStringLiteral(" name '") + base + QStringLiteral("' is not a valid identifier."));
            continue;
        }
        names << base;
    }
    return names;
}

QString FreeDocumentName(_ObjectType* type, const QString& preferred, int32_t& counter,
                         const std::function<bool(const QString&)>& inUse)
{
    const QString folder = type->FileFolder() + u'/';
    const QString extension = u'.' + type->FileExtension();
    auto isFree = [&](const QString& candidate) {
        return !inUse(candidate) && !QFileInfo::exists(folder + candidate + extension);
    };
    if (!preferred.isEmpty()) {
        const QString base = MakeIdentifier(preferred);
        QString name = base;
        for (int n = 1; !isFree(name); ++n) name = base + QString::number(n);
        return name;
    }
    QString name;
    do {
        ++counter;
        name = type->Name() + QString::number(counter);
    } while (!isFree(name));
    return name;
}

void RemoveDocumentFile(const QString& path, bool updatable, bool recycle)
{
    if (path.isEmpty() || !QFileInfo::exists(path) || !updatable) return;
    const bool removed = recycle ? QFile::moveToTrash(path) : QFile::remove(path);
    if (!removed) throw com::vbError(75);  // Path/File access error
}

QuietListing::QuietListing() : m_suppressor(zkhandler::SuppressAlerts()) {}
QuietListing::~QuietListing() = default;

}  // namespace kxlib::Utility
