#include "UtilityGuids.h"

#include <support/Interface.h>
#include <support/TypeInfo.h>
#include <zkhandler.h>
#include <zkwin32.h>

using namespace Qt::StringLiterals;

namespace kxlib::Utility {

QString PackGUID(const QString& guid)
{
    return zkhandler::guard(u"Utility", u"PackGUID", [&]() -> QString {
        if (guid.isEmpty()) return {};
        if (!zkwin32::IsGuidString(guid.toUpper())) zkhandler::RaiseInvalidArgument(u"GUID"_s, com::Variant(guid));
        const QString digits = guid.mid(1, 36).remove(u'-') + u'0';
        QString packed;
        for (int i = 0; i < 33; i += 3) {
            const int v = digits.mid(i, 3).toInt(nullptr, 16);
            packed += QChar(v / 64 + 32);
            packed += QChar(v % 64 + 32);
        }
        return packed;
    });
}

QString UnpackGUID(const QString& packed)
{
    return zkhandler::guard(u"Utility", u"UnpackGUID", [&]() -> QString {
        if (packed.isEmpty()) return {};
        // Each character holds six bits as a code from 32 to 95, and the
        // digit that pads the 32 of the GUID to 33 is 0: any other text is
        // no packed GUID.
        const auto refuse = [&] { zkhandler::RaiseInvalidArgument(u"PackedGUID"_s, com::Variant(packed)); };
        if (packed.size() != 22) refuse();
        for (QChar c : packed)
            if (c.unicode() < 32 || c.unicode() > 95) refuse();
        if ((packed.at(21).unicode() - 32) % 16 != 0) refuse();
        QString d;
        for (int i = 0; i < 22; i += 2) {
            const int v = (packed.at(i).unicode() - 32) * 64 + packed.at(i + 1).unicode() - 32;
            d += u"%1"_s.arg(v, 3, 16, QChar(u'0')).toUpper();
        }
        return u"{"_s + d.mid(0, 8) + u'-' + d.mid(8, 4) + u'-' + d.mid(12, 4) + u'-' + d.mid(16, 4) + u'-' +
               d.mid(20, 12) + u'}';
    });
}

bool TypeLibIsDriver(zkcom::IKXTypeLib* typeLib)
{
    return zkhandler::guard(u"Utility", u"TypeLibIsDriver", [&] {
        const QString driver = QString::fromLatin1(kDriverInterfaceId);
        const int32_t types = typeLib->TypeInfoCount();
        for (int32_t t = 0; t < types; ++t) {
            com::ComPtr<zkcom::IKXTypeInfo> type = typeLib->GetTypeInfo(static_cast<int16_t>(t));
            if (!type) continue;
            const int16_t count = type->InterfaceCount();
            for (int16_t i = 0; i < count; ++i) {
                com::ComPtr<zkcom::IKXTypeInfo> listed;
                try {
                    com::ComPtr<zkcom::IInterface> entry = type->GetInterface(i);
                    if (entry) listed = entry->TypeInfo();
                } catch (const com::Error&) {
                    continue;  // an entry that cannot be fetched is passed over
                }
                if (listed && listed->GUID().compare(driver, Qt::CaseInsensitive) == 0) return true;
            }
        }
        return false;
    });
}

QString DeriveProductName(const QString& description)
{
    return zkhandler::guard(u"Utility", u"DeriveProductName", [&] {
        for (const char* suffix : {" Type Library", " Object Library", " Library", " Objects", " Interfaces"}) {
            const QString s = QString::fromLatin1(suffix);
            if (!description.endsWith(s, Qt::CaseInsensitive)) continue;
            QString rest = description.chopped(s.size());
            while (rest.startsWith(u' ')) rest.remove(0, 1);
            while (rest.endsWith(u' ')) rest.chop(1);
            return rest;
        }
        return description;
    });
}

QString ProductPrefix()
{
    return u"K40"_s;
}

}  // namespace kxlib::Utility
