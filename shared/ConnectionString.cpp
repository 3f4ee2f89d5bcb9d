#include "ConnectionString.h"

namespace kxshared {

QString ConnectionValue(const QString& value)
{
    const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
                       (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace()));
    if (plain) return value;
    QString inner = value;
    inner.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + inner + u'}';
}

}  // namespace kxshared
