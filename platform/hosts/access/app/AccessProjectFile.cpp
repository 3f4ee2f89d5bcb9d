#include "AccessProjectFile.h"

#include "JetError.h"
#include "com/Error.h"
#include "com/VbErrors.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace acc::project {

namespace {

const QString kConnectProperty = u"BaseConnectionString"_s;
const QString kLocale = u";LANGID=0x0409;CP=1252;COUNTRY=0"_s;

bool passwordKey(const QString& key)
{
    const QString k = key.trimmed();
    return k.compare(u"PWD"_s, Qt::CaseInsensitive) == 0 || k.endsWith(u"Password"_s, Qt::CaseInsensitive);
}

// The items of a connect text split at ";" outside braces.
QStringList items(const QString& connect)
{
    QStringList out;
    QString item;
    int depth = 0;
    for (const QChar c : connect) {
        if (c == u'{') ++depth;
        if (c == u'}' && depth > 0) --depth;
        if (c == u';' && depth == 0) {
            out << std::exchange(item, QString());
            continue;
        }
        item += c;
    }
    out << item;
    return out;
}

}  // namespace

QString withoutPasswords(const QString& connect)
{
    QStringList kept;
    for (const QString& item : items(connect)) {
        const qsizetype equals = item.indexOf(u'=');
        kept << (equals > 0 && passwordKey(item.left(equals)) ? item.left(equals + 1) : item);
    }
    return kept.join(u';');
}

std::unique_ptr<jet::JetFile> create(const QString& path, const QString& connect, const QString& user)
{
    std::unique_ptr<jet::JetFile> file;
    try {
        file = jet::JetFile::create(path, jet::Format::Project, kLocale);
        file->setUser(user);
        if (!connect.isEmpty())
            file->appendProperty(file->objectId(u"MSysDb"_s), {}, {kConnectProperty, 10, withoutPasswords(connect)});
    } catch (const jet::JetError& e) {
        if (file) {
            file.reset();
            QFile::remove(path);
        }
        throw com::Error(com::vbErrorHResult(e.number()), e.text(), u"Microsoft Access"_s);
    }
    return file;
}

QString storedConnect(const jet::JetFile& file)
{
    for (const jet::Property& p : file.properties(file.objectId(u"MSysDb"_s), {}))
        if (p.name == kConnectProperty) return p.value.toString();
    return {};
}

}  // namespace acc::project
