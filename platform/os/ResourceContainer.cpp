#include "ResourceContainer.h"

#include "registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace os {

namespace {

constexpr char MAGIC[4] = {'K', 'X', 'R', 'C'};
constexpr char TRAILER_MAGIC[8] = {'K', 'X', 'R', 'C', 'E', 'N', 'D', '\0'};
constexpr uint32_t FORMAT = 1;
constexpr int HEADER_SIZE = 12;
constexpr int ENTRY_SIZE = 20;
constexpr int TRAILER_SIZE = 16;
constexpr uint16_t LANG_EN_US = 0x409;

void put32(QByteArray& b, uint32_t v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

void put16(QByteArray& b, uint16_t v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

uint32_t get32(const char* p) { return qFromLittleEndian<uint32_t>(p); }
uint16_t get16(const char* p) { return qFromLittleEndian<uint16_t>(p); }

bool setError(DWORD* error, DWORD code)
{
    if (error) *error = code;
    return false;
}

// Parses container bytes; false when they are damaged.
bool parseContainer(const QByteArray& c, std::vector<ResourceContainer::Entry>* out)
{
    if (c.size() < HEADER_SIZE || memcmp(c.constData(), MAGIC, 4) != 0) return false;
    if (get32(c.constData() + 4) != FORMAT) return false;
    const uint64_t count = get32(c.constData() + 8);
    if (count > uint64_t(c.size() - HEADER_SIZE) / ENTRY_SIZE) return false;
    std::vector<ResourceContainer::Entry> entries;
    entries.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const char* e = c.constData() + HEADER_SIZE + i * ENTRY_SIZE;
        const uint64_t offset = get32(e + 12);
        const uint64_t size = get32(e + 16);
        if (offset > uint64_t(c.size()) || size > uint64_t(c.size()) - offset) return false;
        entries.push_back({get32(e), get32(e + 4), get16(e + 8), c.mid(qsizetype(offset), qsizetype(size))});
    }
    *out = std::move(entries);
    return true;
}

// Where a file's container starts and how long it is; false when it has none.
bool locate(qint64 fileSize, const char* trailer, qint64* start, qint64* size)
{
    if (fileSize < TRAILER_SIZE || memcmp(trailer + 8, TRAILER_MAGIC, 8) != 0) return false;
    const uint64_t n = qFromLittleEndian<uint64_t>(trailer);
    if (n > uint64_t(fileSize - TRAILER_SIZE)) return false;
    *size = qint64(n);
    *start = fileSize - TRAILER_SIZE - *size;
    return true;
}

QString versionText(const std::array<uint16_t, 4>& v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

bool parseVersion(const QString& text, std::array<uint16_t, 4>* out)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 4) return false;
    std::array<uint16_t, 4> v{};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const uint n = parts[i].trimmed().toUInt(&ok);
        if (!ok || n > 0xFFFF) return false;
        v[size_t(i)] = uint16_t(n);
    }
    *out = v;
    return true;
}

QString translationKey(uint16_t language, uint16_t codePage)
{
    return QStringLiteral("%1%2")
        .arg(language, 4, 16, QLatin1Char('0'))
        .arg(codePage, 4, 16, QLatin1Char('0'))
        .toUpper();
}

bool parseId(const QString& text, DWORD* id)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 0);
    if (ok) *id = v;
    return ok;
}

}  // namespace

// ---- FileVersionInfo ----

bool FileVersionInfo::queryString(const QString& subBlock, QString* out) const
{
    const QStringList parts = subBlock.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[0].compare(QLatin1String("StringFileInfo"), Qt::CaseInsensitive) != 0)
        return false;
    for (auto t = strings.cbegin(); t != strings.cend(); ++t) {
        if (t.key().compare(parts[1], Qt::CaseInsensitive) != 0) continue;
        for (auto s = t->cbegin(); s != t->cend(); ++s) {
            if (s.key().compare(parts[2], Qt::CaseInsensitive) == 0) {
                if (out) *out = s.value();
                return true;
            }
        }
    }
    return false;
}

QByteArray FileVersionInfo::toJson() const
{
    QJsonObject o;
    o[QStringLiteral("FileVersion")] = versionText(fileVersion);
    o[QStringLiteral("ProductVersion")] = versionText(productVersion);
    QJsonArray tr;
    for (const auto& t : translations) tr.append(QJsonArray{t.language, t.codePage});
    o[QStringLiteral("Translations")] = tr;
    QJsonObject sfi;
    for (auto t = strings.cbegin(); t != strings.cend(); ++t) {
        QJsonObject table;
        for (auto s = t->cbegin(); s != t->cend(); ++s) table[s.key()] = s.value();
        sfi[t.key()] = table;
    }
    o[QStringLiteral("StringFileInfo")] = sfi;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool FileVersionInfo::fromJson(const QByteArray& json, FileVersionInfo* out)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject o = doc.object();
    FileVersionInfo v;
    if (!parseVersion(o.value(QStringLiteral("FileVersion")).toString(), &v.fileVersion)) return false;
    if (!parseVersion(o.value(QStringLiteral("ProductVersion")).toString(), &v.productVersion)) return false;
    for (const QJsonValue& t : o.value(QStringLiteral("Translations")).toArray()) {
        const QJsonArray pair = t.toArray();
        if (pair.size() != 2) return false;
        v.translations.append({uint16_t(pair[0].toInt()), uint16_t(pair[1].toInt())});
    }
    const QJsonObject sfi = o.value(QStringLiteral("StringFileInfo")).toObject();
    for (auto t = sfi.begin(); t != sfi.end(); ++t) {
        QMap<QString, QString> table;
        const QJsonObject to = t.value().toObject();
        for (auto s = to.begin(); s != to.end(); ++s) table.insert(s.key(), s.value().toString());
        v.strings.insert(t.key(), table);
    }
    *out = std::move(v);
    return true;
}

// ---- reading ----

bool ResourceContainer::fromFileBytes(const QByteArray& bytes, ResourceContainer* out, DWORD* error)
{
    qint64 start = 0, size = 0;
    if (bytes.size() < TRAILER_SIZE
        || !locate(bytes.size(), bytes.constData() + bytes.size() - TRAILER_SIZE, &start, &size))
        return setError(error, ERROR_RESOURCE_DATA_NOT_FOUND);
    ResourceContainer c;
    if (!parseContainer(bytes.mid(start, size), &c.m_entries)) return setError(error, ERROR_BAD_FORMAT);
    if (out) *out = std::move(c);
    return true;
}

bool ResourceContainer::readFile(const QString& path, ResourceContainer* out, DWORD* error)
{
    QFile f(path);
    if (!f.exists()) return setError(error, ERROR_FILE_NOT_FOUND);
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) return setError(error, ERROR_ACCESS_DENIED);
    const qint64 fileSize = f.size();
    if (fileSize < TRAILER_SIZE) return setError(error, ERROR_RESOURCE_DATA_NOT_FOUND);
    char trailer[TRAILER_SIZE];
    if (!f.seek(fileSize - TRAILER_SIZE) || f.read(trailer, TRAILER_SIZE) != TRAILER_SIZE)
        return setError(error, ERROR_ACCESS_DENIED);
    qint64 start = 0, size = 0;
    if (!locate(fileSize, trailer, &start, &size)) return setError(error, ERROR_RESOURCE_DATA_NOT_FOUND);
    if (!f.seek(start)) return setError(error, ERROR_ACCESS_DENIED);
    const QByteArray bytes = f.read(size);
    if (bytes.size() != size) return setError(error, ERROR_ACCESS_DENIED);
    ResourceContainer c;
    if (!parseContainer(bytes, &c.m_entries)) return setError(error, ERROR_BAD_FORMAT);
    if (out) *out = std::move(c);
    return true;
}

bool ResourceContainer::find(DWORD type, DWORD id, uint16_t language, QByteArray* data, DWORD* error) const
{
    bool typeSeen = false;
    const Entry* best = nullptr;
    auto rank = [](uint16_t lang) {
        return lang == LANG_NEUTRAL ? 0 : lang == LANG_EN_US ? 1 : 2 + int(lang);
    };
    bool nameSeen = false;
    for (const Entry& e : m_entries) {
        if (e.type != type) continue;
        typeSeen = true;
        if (e.id != id) continue;
        nameSeen = true;
        if (language != LANG_NEUTRAL) {
            if (e.language == language) best = &e;
        } else if (!best || rank(e.language) < rank(best->language)) {
            best = &e;
        }
    }
    if (!best)
        return setError(error, !typeSeen   ? ERROR_RESOURCE_TYPE_NOT_FOUND
                               : !nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND
                                           : ERROR_RESOURCE_LANG_NOT_FOUND);
    if (data) *data = best->data;
    return true;
}

bool ResourceContainer::string(DWORD id, QString* out, DWORD* error) const
{
    QByteArray b;
    if (!find(RT_STRING, id, LANG_NEUTRAL, &b, error)) return false;
    if (out) *out = QString::fromUtf8(b);
    return true;
}

bool ResourceContainer::bitmap(DWORD id, QByteArray* out, DWORD* error) const
{
    return find(RT_BITMAP, id, LANG_NEUTRAL, out, error);
}

bool ResourceContainer::versionInfo(FileVersionInfo* out, DWORD* error) const
{
    QByteArray b;
    if (!find(RT_VERSION, 1, LANG_NEUTRAL, &b, error)) return false;
    FileVersionInfo v;
    if (!FileVersionInfo::fromJson(b, &v)) return setError(error, ERROR_BAD_FORMAT);
    if (out) *out = std::move(v);
    return true;
}

// ---- building ----

void ResourceContainer::add(DWORD type, DWORD id, uint16_t language, QByteArray data)
{
    for (Entry& e : m_entries) {
        if (e.type == type && e.id == id && e.language == language) {
            e.data = std::move(data);
            return;
        }
    }
    m_entries.push_back({type, id, language, std::move(data)});
}

void ResourceContainer::addString(DWORD id, const QString& text, uint16_t language)
{
    add(RT_STRING, id, language, text.toUtf8());
}

void ResourceContainer::setVersionInfo(const FileVersionInfo& info, uint16_t language)
{
    add(RT_VERSION, 1, language, info.toJson());
}

QByteArray ResourceContainer::serialize() const
{
    QByteArray out;
    out.append(MAGIC, 4);
    put32(out, FORMAT);
    put32(out, uint32_t(m_entries.size()));
    uint32_t offset = uint32_t(HEADER_SIZE + ENTRY_SIZE * m_entries.size());
    for (const Entry& e : m_entries) {
        put32(out, e.type);
        put32(out, e.id);
        put16(out, e.language);
        put16(out, 0);
        put32(out, offset);
        put32(out, uint32_t(e.data.size()));
        offset += uint32_t(e.data.size());
    }
    for (const Entry& e : m_entries) out.append(e.data);
    return out;
}

bool ResourceContainer::makeBlock42(const QList<QByteArray>& texts, QByteArray* block)
{
    QByteArray out;
    for (const QByteArray& t : texts) {
        if (t.size() + 1 > 0xFFFF) return false;
        put16(out, uint16_t(t.size() + 1));
        out.append(t);
        out.append('\0');
    }
    *block = out;
    return true;
}

bool ResourceContainer::makeBlock217(const QList<QByteArray>& texts, QByteArray* block)
{
    constexpr qsizetype maxOffset = 0x7FFF;
    if (texts.size() + 1 > maxOffset) return false;
    QByteArray out(6, '\0');
    put16(out, uint16_t(texts.size() + 1));
    QByteArray area;
    put16(out, 0);
    for (const QByteArray& t : texts) {
        area.append(t);
        if (area.size() > maxOffset) return false;
        put16(out, uint16_t(area.size()));
    }
    out.append(area);
    *block = out;
    return true;
}

bool ResourceContainer::fromDescription(const QString& jsonPath, ResourceContainer* out, QString* errorText)
{
    auto failWith = [&](const QString& text) {
        if (errorText) *errorText = jsonPath + QStringLiteral(": ") + text;
        return false;
    };
    QFile f(jsonPath);
    if (!f.open(QIODevice::ReadOnly)) return failWith(QStringLiteral("cannot be read"));
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &perr);
    if (perr.error != QJsonParseError::NoError) return failWith(perr.errorString());
    if (!doc.isObject()) return failWith(QStringLiteral("the description is no JSON object"));
    const QJsonObject o = doc.object();
    const QDir dir = QFileInfo(jsonPath).absoluteDir();
    const uint16_t defaultLang = uint16_t(o.value(QStringLiteral("language")).toInt(LANG_NEUTRAL));
    ResourceContainer c;

    auto readData = [&](const QString& file, QByteArray* data) {
        QFile df(dir.absoluteFilePath(file));
        if (!df.open(QIODevice::ReadOnly)) return false;
        *data = df.readAll();
        return true;
    };

    const QJsonObject strings = o.value(QStringLiteral("strings")).toObject();
    for (auto it = strings.begin(); it != strings.end(); ++it) {
        DWORD id = 0;
        if (!parseId(it.key(), &id) || !it.value().isString())
            return failWith(QStringLiteral("string \"%1\" needs a numeric id and a text").arg(it.key()));
        c.addString(id, it.value().toString(), defaultLang);
    }

    const QJsonObject bitmaps = o.value(QStringLiteral("bitmaps")).toObject();
    for (auto it = bitmaps.begin(); it != bitmaps.end(); ++it) {
        DWORD id = 0;
        QByteArray data;
        if (!parseId(it.key(), &id)) return failWith(QStringLiteral("bitmap \"%1\" needs a numeric id").arg(it.key()));
        if (!readData(it.value().toString(), &data))
            return failWith(QStringLiteral("bitmap file %1 cannot be read").arg(it.value().toString()));
        c.add(RT_BITMAP, id, defaultLang, data);
    }

    for (const QJsonValue& v : o.value(QStringLiteral("custom")).toArray()) {
        const QJsonObject e = v.toObject();
        const int type = e.value(QStringLiteral("type")).toInt(-1);
        const int id = e.value(QStringLiteral("id")).toInt(-1);
        if (type <= 0 || id < 0) return failWith(QStringLiteral("a custom resource needs a type and an id"));
        const uint16_t lang = uint16_t(e.value(QStringLiteral("language")).toInt(defaultLang));
        QByteArray data;
        if (e.contains(QStringLiteral("file"))) {
            if (!readData(e.value(QStringLiteral("file")).toString(), &data))
                return failWith(QStringLiteral("file %1 cannot be read").arg(e.value(QStringLiteral("file")).toString()));
        } else if (e.contains(QStringLiteral("hex"))) {
            QString hex = e.value(QStringLiteral("hex")).toString();
            static const QRegularExpression blanks(QStringLiteral("\\s"));
            static const QRegularExpression nonHex(QStringLiteral("[^0-9a-fA-F]"));
            hex.remove(blanks);
            if (hex.size() % 2 != 0 || hex.contains(nonHex))
                return failWith(QStringLiteral("custom %1/%2: bad hex text").arg(type).arg(id));
            data = QByteArray::fromHex(hex.toLatin1());
        } else if (e.contains(QStringLiteral("text"))) {
            const QString text = e.value(QStringLiteral("text")).toString();
            if (!reg::fitsText(text))
                return failWith(QStringLiteral("custom %1/%2: text beyond 8 bits").arg(type).arg(id));
            data = text.toLatin1();
        } else if (e.contains(QStringLiteral("strings"))) {
            if (type != 42 && type != 217)
                return failWith(QStringLiteral("custom %1/%2: strings are laid out for the types 42 and 217 only")
                                    .arg(type)
                                    .arg(id));
            QList<QByteArray> texts;
            for (const QJsonValue& t : e.value(QStringLiteral("strings")).toArray()) {
                const QString text = t.toString();
                if (!reg::fitsText(text))
                    return failWith(QStringLiteral("custom %1/%2: text beyond 8 bits").arg(type).arg(id));
                texts.append(text.toLatin1());
            }
            const bool made = type == 42 ? makeBlock42(texts, &data) : makeBlock217(texts, &data);
            if (!made) return failWith(QStringLiteral("custom %1/%2: the strings do not fit the block").arg(type).arg(id));
        } else {
            return failWith(QStringLiteral("custom %1/%2 has no file, hex, text or strings").arg(type).arg(id));
        }
        c.add(DWORD(type), DWORD(id), lang, data);
    }

    if (o.contains(QStringLiteral("version"))) {
        const QJsonObject vo = o.value(QStringLiteral("version")).toObject();
        FileVersionInfo vi;
        if (!parseVersion(vo.value(QStringLiteral("FileVersion")).toString(), &vi.fileVersion))
            return failWith(QStringLiteral("version: bad FileVersion"));
        const QString pv = vo.value(QStringLiteral("ProductVersion")).toString();
        if (pv.isEmpty()) vi.productVersion = vi.fileVersion;
        else if (!parseVersion(pv, &vi.productVersion)) return failWith(QStringLiteral("version: bad ProductVersion"));
        const QJsonArray tr = vo.value(QStringLiteral("Translation")).toArray();
        FileVersionInfo::Translation t{0x409, 1252};
        if (tr.size() == 2) t = {uint16_t(tr[0].toInt()), uint16_t(tr[1].toInt())};
        else if (!tr.isEmpty()) return failWith(QStringLiteral("version: Translation is [language, codepage]"));
        vi.translations.append(t);
        QMap<QString, QString> table;
        const QJsonObject so = vo.value(QStringLiteral("Strings")).toObject();
        for (auto it = so.begin(); it != so.end(); ++it) table.insert(it.key(), it.value().toString());
        // The two version texts default to the numbers.
        if (!table.contains(QStringLiteral("FileVersion")))
            table.insert(QStringLiteral("FileVersion"), versionText(vi.fileVersion));
        if (!table.contains(QStringLiteral("ProductVersion")))
            table.insert(QStringLiteral("ProductVersion"), versionText(vi.productVersion));
        vi.strings.insert(translationKey(t.language, t.codePage), table);
        c.setVersionInfo(vi, defaultLang);
    }

    if (out) *out = std::move(c);
    return true;
}

bool ResourceContainer::attachTo(const QString& path, QString* errorText) const
{
    QByteArray body;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly)) {
            if (errorText) *errorText = path + QStringLiteral(": cannot be read");
            return false;
        }
        body = in.readAll();
        in.close();
        qint64 start = 0, size = 0;
        if (body.size() >= TRAILER_SIZE
            && locate(body.size(), body.constData() + body.size() - TRAILER_SIZE, &start, &size))
            body.truncate(start);
    }
    const QByteArray container = serialize();
    body.append(container);
    char n[8];
    qToLittleEndian<uint64_t>(uint64_t(container.size()), n);
    body.append(n, 8);
    body.append(TRAILER_MAGIC, 8);

    QSaveFile out(path);
    // flush() before commit(): commit would publish a file whose buffered
    // write failed.
    if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size() || !out.flush() || !out.commit()) {
        if (errorText) *errorText = path + QStringLiteral(": cannot be written: ") + out.errorString();
        return false;
    }
    return true;
}

bool GetFileVersionInfo(const QString& path, FileVersionInfo* out)
{
    ResourceContainer c;
    DWORD error = ERROR_SUCCESS;
    if (!ResourceContainer::readFile(path, &c, &error) || !c.versionInfo(out, &error)) {
        SetLastError(error);
        return false;
    }
    return true;
}

}  // namespace os
