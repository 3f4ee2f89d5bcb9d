#pragma once
// Jet's connect and locale texts: ";key=value" items separated by
// semicolons (an empty first item is the connect type, e.g. "ODBC").
// parse() admits only the keys a caller names, each at most once; any
// other key, a repeated one or an item without "=" throws JetError 3001,
// so an item smuggled into a text never takes effect.
#include <QMap>
#include <QString>
#include <QStringList>

namespace jet {

struct ConnectText {
    QString type;                  // text before the first ';' (trimmed)
    QMap<QString, QString> items;  // upper-cased key -> value as written

    static ConnectText parse(const QString& text, const QStringList& allowedKeys);
    QString value(const QString& key) const { return items.value(key.toUpper()); }
    bool has(const QString& key) const { return items.contains(key.toUpper()); }
};

}  // namespace jet
