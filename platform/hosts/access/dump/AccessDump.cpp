#include "AccessDump.h"

#include "JetError.h"
#include "JetFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cctype>


namespace acc::dump {

using namespace Qt::StringLiterals;

namespace {

// The catalogue's stamps: they change with every save.
bool isStamp(const QString& table, const QString& column)
{
    return table == u"MSysObjects"_s && (column == u"DateCreate"_s || column == u"DateUpdate"_s);
}

// A blob that is a design text (any text in UTF-8) reads as text, escaped
// like any other; a blob that is not UTF-8 reads as hex.
QString blobText(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes) return u"text:"_s + quoted(text);
    return u"x'"_s + QString::fromLatin1(bytes.toHex()) + u'\'';
}

QString valueText(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL: return u"Null"_s;
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(s, column), 'g', 17);
    case SQLITE_TEXT:
        return quoted(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                        sqlite3_column_bytes(s, column)));
    default: {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column));
        return blobText(bytes);
    }
    }
}

class Reader {
public:
    explicit Reader(const QString& path) : m_path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail();
    }
    ~Reader() { sqlite3_close(m_db); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Runs `sql`, calling `row` for each row.
    template <class F>
    void each(const QString& sql, F&& row)
    {
        sqlite3_stmt* s = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) fail();
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) fail();
    }

    // The column names `sql` gives.
    QStringList columns(const QString& sql)
    {
        sqlite3_stmt* s = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) fail();
        QStringList names;
        for (int i = 0; i < sqlite3_column_count(s); ++i) names << QString::fromUtf8(sqlite3_column_name(s, i));
        sqlite3_finalize(s);
        return names;
    }

private:
    [[noreturn]] void fail()
    {
        throw DumpError(u"%1: %2"_s.arg(m_path, QString::fromUtf8(sqlite3_errmsg(m_db))).toStdString());
    }
    QString m_path;
    sqlite3* m_db = nullptr;
};

QString identifier(const QString& name)
{
    return u"\""_s + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
}

void dumpJetFile(const QString& path, jet::Format format, QStringList& out)
{
    static const char* const kFormats[] = {"Jet3", "Jet4", "Project", "Workgroup"};
    out << u"format %1"_s.arg(QString::fromLatin1(kFormats[int(format)]));
    Reader r(path);
    QStringList tables;
    r.each(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"_s,
           [&](sqlite3_stmt* s) { tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))); });
    for (const QString& table : tables) {
        QStringList columns;
        for (const QString& name : r.columns(u"SELECT * FROM %1"_s.arg(identifier(table))))
            if (!isStamp(table, name)) columns << name;
        out << u"table %1 (%2)"_s.arg(quoted(table), columns.join(u", "_s));
        if (columns.isEmpty()) continue;
        QStringList select;
        for (const QString& c : columns) select << identifier(c);
        QStringList rows;
        r.each(u"SELECT %1 FROM %2"_s.arg(select.join(u", "_s), identifier(table)), [&](sqlite3_stmt* s) {
            QStringList values;
            for (int i = 0; i < int(columns.size()); ++i) values << valueText(s, i);
            rows << u"  row "_s + values.join(u" | "_s);
        });
        // By value, so that a row written again in its old form reads the same.
        rows.sort();
        out << rows;
    }
}

void dumpBytes(const QString& path, QStringList& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DumpError(u"%1: %2"_s.arg(path, f.errorString()).toStdString());
    const QByteArray bytes = f.readAll();
    out << u"bytes %1"_s.arg(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); i += 32)
        out << u"  %1 %2"_s.arg(qlonglong(i), 8, 16, QChar(u'0')).arg(QString::fromLatin1(bytes.mid(i, 32).toHex(' ')));
}

bool isJetFile(const QString& path, jet::Format* format)
{
    try {
        *format = jet::JetFile::probe(path);
        return true;
    } catch (const jet::JetError&) {
        return false;
    }
}

// A data access page: an HTML file.
bool isPage(const QFileInfo& info)
{
    const QString suffix = info.suffix().toLower();
    return suffix == u"htm"_s || suffix == u"html"_s;
}

void dumpFile(const QString& path, const QString& shownName, QStringList& out)
{
    out << u"file %1"_s.arg(quoted(shownName));
    jet::Format format;
    if (isJetFile(path, &format))
        dumpJetFile(path, format, out);
    else
        dumpBytes(path, out);
}

}  // namespace

QString quoted(const QString& text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '\\': out += u"\\\\"_s; break;
        case '"': out += u"\\\""_s; break;
        case '|': out += u"\\|"_s; break;
        case '\r': out += u"\\r"_s; break;
        case '\n': out += u"\\n"_s; break;
        case '\t': out += u"\\t"_s; break;
        default:
            if (u < 0x20 || (u >= 0x7f && u <= 0x9f)) out += u"\\x%1"_s.arg(int(u), 2, 16, QChar(u'0'));
            else out += c;
        }
    }
    return out + u'"';
}

std::optional<QString> unquoted(const QString& value)
{
    QStringView v(value);
    if (v.startsWith(u"text:")) v = v.mid(5);
    if (v.size() < 2 || !v.startsWith(u'"') || !v.endsWith(u'"')) return std::nullopt;
    QString out;
    for (qsizetype i = 1; i + 1 < v.size(); ++i) {
        const QChar c = v[i];
        if (c == u'"') return std::nullopt;  // a quote is always escaped
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i + 2 >= v.size()) return std::nullopt;  // the closing quote escaped
        const QChar e = v[++i];
        switch (e.unicode()) {
        case '\\': case '"': case '|': out += e; break;
        case 'r': out += u'\r'; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'x': {
            const auto hex = [&](qsizetype at) { return at + 1 < v.size() && isxdigit(v[at].unicode()); };
            if (!hex(i + 1) || !hex(i + 2)) return std::nullopt;
            out += QChar(char16_t(v.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

std::optional<QStringList> rowValues(const QString& line)
{
    if (!line.startsWith(u"  row "_s)) return std::nullopt;
    return line.mid(6).split(u" | "_s);
}

QStringList dumpPath(const QString& path)
{
    const QFileInfo info(path);
    QStringList out;
    if (info.isFile()) {
        // A file named alone is one of the stand-in's databases or a data
        // access page; any other is refused rather than shown as bytes.
        jet::Format format;
        if (!isJetFile(info.absoluteFilePath(), &format) && !isPage(info))
            throw DumpError(u"%1: not a database of the Access stand-in (a database made by Access itself "
                            "cannot be read)"_s.arg(path).toStdString());
        dumpFile(info.absoluteFilePath(), info.fileName(), out);
        return out;
    }
    if (!info.isDir()) throw DumpError(u"%1: no such file or folder"_s.arg(path).toStdString());
    const QDir root(info.absoluteFilePath());
    QStringList files;
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(u".ldb"_s, Qt::CaseInsensitive)) continue;
        files << root.relativeFilePath(file);
    }
    files.sort();
    for (const QString& file : files) dumpFile(root.filePath(file), file, out);
    return out;
}

}  // namespace acc::dump
