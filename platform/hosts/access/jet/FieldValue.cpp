#include "FieldValue.h"

#include "JetError.h"
#include "JetFile.h"

#include <QDateTime>
#include <QUuid>
#include <cmath>
#include <limits>

namespace jet {

bool FieldValue::validType(int type, bool jet4)
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 10: case 11: case 12: case 15: return true;
    case 9: case 20: return jet4;
    default: return false;
    }
}

int FieldValue::defaultSize(int type)
{
    switch (type) {
    case 1: case 2: return 1;
    case 3: return 2;
    case 4: case 6: return 4;
    case 5: case 7: case 8: return 8;
    case 10: return 50;
    case 9: return 255;
    case 15: return 16;
    case 20: return 16;
    default: return 0;  // Long Binary and Memo: no fixed size
    }
}

QString FieldValue::storageType(int type)
{
    switch (type) {
    case 1: case 2: case 3: case 4: return QStringLiteral("INTEGER");
    case 5: case 6: case 7: case 20: return QStringLiteral("REAL");
    case 9: case 11: return QStringLiteral("BLOB");
    default: return QStringLiteral("TEXT");
    }
}

namespace {

// A number from a value of any kind; false when it is not one.
bool toNumber(const QVariant& v, double& out)
{
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? -1 : 0;
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    if (v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QDateTime) return false;
    bool ok = false;
    out = v.toDouble(&ok);
    return ok && std::isfinite(out);
}

QVariant integral(const FieldDef& f, const QVariant& v, double low, double high)
{
    double d = 0;
    if (!toNumber(v, d)) throw JetError(3421, f.name);
    d = std::nearbyint(d);  // banker's rounding, as Jet stores a fraction into an integer
    if (d < low || d > high) throw JetError(3349, f.name);
    return QVariant::fromValue<qint64>(qint64(d));
}

}  // namespace

QVariant FieldValue::normalize(const FieldDef& f, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        if (f.required) throw JetError(3314, f.name);
        return {};
    }
    switch (f.type) {
    case 1: {
        double d = 0;
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return QVariant::fromValue<qint64>(-1);
            if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return QVariant::fromValue<qint64>(0);
        }
        if (!toNumber(v, d)) throw JetError(3421, f.name);
        return QVariant::fromValue<qint64>(d != 0 ? -1 : 0);
    }
    case 2: return integral(f, v, 0, 255);
    case 3: return integral(f, v, -32768, 32767);
    case 4: return integral(f, v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case 5: case 6: case 7: case 20: {
        double d = 0;
        if (!toNumber(v, d)) throw JetError(3421, f.name);
        if (f.type == 6 && std::fabs(d) > std::numeric_limits<float>::max()) throw JetError(3349, f.name);
        if (f.type == 5 && std::fabs(d) > 922337203685477.5807) throw JetError(3349, f.name);
        return d;
    }
    case 8: {
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
            return v.toDateTime().toString(Qt::ISODate);
        }
        const QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODate);
        if (!t.isValid()) throw JetError(3421, f.name);
        return t.toString(Qt::ISODate);
    }
    case 10: case 12: {
        if (v.typeId() == QMetaType::QByteArray) throw JetError(3421, f.name);
        const QString s = v.toString();
        if (s.isEmpty() && !f.allowZeroLength && f.required) throw JetError(3314, f.name);
        if (f.type == 10 && s.size() > (f.size > 0 ? f.size : 255)) throw JetError(3163, f.name);
        return s;
    }
    case 9: case 11: {
        const QByteArray b = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
        if (v.typeId() != QMetaType::QByteArray) throw JetError(3421, f.name);
        if (f.type == 9 && b.size() > (f.size > 0 ? f.size : 255)) throw JetError(3163, f.name);
        return b;
    }
    case 15: {
        const QUuid id(v.toString());
        if (id.isNull()) throw JetError(3421, f.name);
        return id.toString(QUuid::WithBraces).toUpper();
    }
    default: throw JetError(3259);
    }
}

}  // namespace jet
