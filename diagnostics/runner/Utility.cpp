#include "Utility.h"

#include "frmMain.h"

#include <com/LateBound.h>
#include <zkhandler.h>

#include <QLocale>

using namespace Qt::StringLiterals;

namespace kxdiag::Utility {

void Main()
{
    zkhandler::guard(u"Utility", u"Main", [&] { frmMain::instance()->Interact(); });
}

void SaveAllObjects(com::IDispatch* workspace)
{
    zkhandler::guard(u"Utility", u"SaveAllObjects", [&] {
        for (const QString& getter : {u"Projects"_s, u"Searches"_s, u"ObjectFilters"_s, u"PropertyFilters"_s,
                                      u"SubstitutionLists"_s, u"Interfaces"_s}) {
            com::Variant list = com::getProperty(workspace, getter);
            com::IDispatch* collection = list.deref().dispatchVal();
            const int32_t count = com::vb::CLng(com::getProperty(collection, u"Count"_s));
            for (int32_t i = 0; i < count; ++i) {
                com::Variant doc = com::getProperty(collection, u"Item"_s, i);
                com::call(doc.deref().dispatchVal(), u"Save"_s);
            }
        }
    });
}

QString FormatFixed3(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 3);
}

QString TimeText(double seconds)
{
    if (seconds >= 1) return FormatFixed3(seconds) + u" sec."_s;
    return FormatFixed3(seconds * 1000) + u" msec."_s;
}

QString ElapsedText(int64_t milliseconds)
{
    const int64_t s = milliseconds / 1000;
    const int64_t hours = s / 3600;
    const int64_t minutes = (s - hours * 3600) / 60;
    const int64_t seconds = s - hours * 3600 - minutes * 60;
    const auto two = [](int64_t v) { return QString::number(v).rightJustified(2, u'0'); };
    return two(hours) + u':' + two(minutes) + u':' + two(seconds);
}

}  // namespace kxdiag::Utility
