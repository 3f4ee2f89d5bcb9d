#include "ConnectText.h"

#include "JetError.h"

namespace jet {

ConnectText ConnectText::parse(const QString& text, const QStringList& allowedKeys)
{
    ConnectText result;
    const QStringList parts = text.split(QLatin1Char(';'));
    result.type = parts.value(0).trimmed();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& item = parts[i];
        if (item.trimmed().isEmpty()) continue;  // a trailing ';' or ";;"
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq <= 0) throw JetError(3001);
        const QString key = item.left(eq).trimmed().toUpper();
        bool allowed = false;
        for (const QString& k : allowedKeys) allowed = allowed || k.compare(key, Qt::CaseInsensitive) == 0;
        if (!allowed || result.items.contains(key)) throw JetError(3001);
        result.items.insert(key, item.mid(eq + 1));
    }
    return result;
}

}  // namespace jet
