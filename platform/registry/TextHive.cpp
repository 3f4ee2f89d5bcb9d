#include "TextHive.h"

#include <QList>
#include <cstring>

namespace reg::detail {

const QByteArray kTextHiveMagic = "KESTRIX-REGISTRY-HIVE";

TextKey* TextKey::child(const QString& n) const {
    for (const auto& k : kids)
        if (k->name.compare(n, Qt::CaseInsensitive) == 0) return k.get();
    return nullptr;
}

TextValue* TextKey::value(const QString& n) {
    for (auto& v : values)
        if (v.name.compare(n, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

namespace {

void appendEscaped(QByteArray& out, const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7F && c != '%' && c != '@' && c != '\\') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescape(const QByteArray& token, QByteArray* out) {
    out->clear();
    for (qsizetype i = 0; i < token.size(); ++i) {
        const char c = token[i];
        if (c == '%') {
            if (i + 2 >= token.size()) return false;
            const int h = hexDigit(token[i + 1]), l = hexDigit(token[i + 2]);
            if (h < 0 || l < 0) return false;
            *out += char(h * 16 + l);
            i += 2;
        } else if (static_cast<unsigned char>(c) <= 0x20 || c == '@' || c == '\\') {
            return false;
        } else {
            *out += c;
        }
    }
    return true;
}

QByteArray nameToken(const QString& name) {
    if (name.isEmpty()) return "@";
    QByteArray out;
    appendEscaped(out, name.toUtf8());
    return out;
}

bool parseName(const QByteArray& token, QString* name) {
    if (token == "@") {
        name->clear();
        return true;
    }
    QByteArray raw;
    if (token.isEmpty() || !unescape(token, &raw)) return false;
    *name = QString::fromUtf8(raw);
    return true;
}

bool isTextType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

void writeKey(QByteArray& out, const TextKey& key, const QByteArray& path) {
    out += "K ";
    out += path.isEmpty() ? QByteArray("@") : path;
    out += '\n';
    for (const auto& v : key.values) {
        out += "V ";
        out += nameToken(v.name);
        out += ' ';
        out += QByteArray::number(v.type);
        out += ' ';
        if (isTextType(v.type)) {
            out += "s:";
            appendEscaped(out, v.data);
        } else if (v.type == REG_DWORD && v.data.size() == 4) {
            quint32 n;
            std::memcpy(&n, v.data.constData(), 4);
            out += "d:";
            out += QByteArray::number(n);
        } else {
            out += "x:";
            out += v.data.toHex();
        }
        out += '\n';
    }
    for (const auto& k : key.kids) {
        QByteArray childPath = path;
        if (!childPath.isEmpty()) childPath += '\\';
        appendEscaped(childPath, k->name.toUtf8());
        writeKey(out, *k, childPath);
    }
}

bool parseHeader(const QByteArray& line) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0] != kTextHiveMagic || parts[1] != "1") return false;
    bool ok = false;
    parts[2].toULongLong(&ok);
    return ok;
}

}  // namespace

QByteArray writeTextHive(const TextKey& root) {
    QByteArray out = kTextHiveMagic + " 1 1\n";
    writeKey(out, root, QByteArray());
    out += "END\n";
    return out;
}

bool parseTextHive(const QByteArray& text, TextKey* root, QString* why) {
    if (!text.endsWith("\nEND\n")) {
        *why = QStringLiteral("missing END line (truncated?)");
        return false;
    }
    const QList<QByteArray> lines = text.left(text.size() - 4).split('\n');
    // The last element is empty: the text before END ends with a newline.
    if (lines.isEmpty() || !parseHeader(lines.first())) {
        *why = QStringLiteral("bad header line");
        return false;
    }
    TextKey* current = nullptr;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const QList<QByteArray> parts = line.split(' ');
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (parts.size() == 2 && parts[0] == "K") {
            current = root;
            if (parts[1] == "@") continue;
            for (const QByteArray& comp : parts[1].split('\\')) {
                QString name;
                if (comp.isEmpty() || comp == "@" || !parseName(comp, &name)) {
                    *why = where + QStringLiteral("bad key path");
                    return false;
                }
                TextKey* next = current->child(name);
                if (!next) {
                    current->kids.push_back(std::make_unique<TextKey>());
                    next = current->kids.back().get();
                    next->name = name;
                }
                current = next;
            }
        } else if (parts.size() == 4 && parts[0] == "V" && current) {
            TextValue v;
            bool ok = false;
            v.type = parts[2].toUInt(&ok);
            if (!ok || !parseName(parts[1], &v.name)) {
                *why = where + QStringLiteral("bad value name or type");
                return false;
            }
            const QByteArray& d = parts[3];
            if (d.startsWith("s:")) {
                ok = unescape(d.mid(2), &v.data);
            } else if (d.startsWith("d:")) {
                const quint32 n = d.mid(2).toUInt(&ok);
                v.data = QByteArray(reinterpret_cast<const char*>(&n), 4);
            } else if (d.startsWith("x:")) {
                const QByteArray hex = d.mid(2);
                ok = hex.size() % 2 == 0;
                for (char c : hex) ok = ok && hexDigit(c) >= 0;
                if (ok) v.data = QByteArray::fromHex(hex);
            } else {
                ok = false;
            }
            if (!ok) {
                *why = where + QStringLiteral("bad value data");
                return false;
            }
            if (TextValue* old = current->value(v.name))
                *old = std::move(v);
            else
                current->values.push_back(std::move(v));
        } else {
            *why = where + QStringLiteral("unrecognised line");
            return false;
        }
    }
    return true;
}

}  // namespace reg::detail
