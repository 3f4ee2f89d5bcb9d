#include "UtilitySearchNames.h"

#include <com/Variant.h>
#include <zkhandler.h>

#include <array>

namespace kxlib::Utility {

namespace {

template <size_t N>
QString nameOf(QStringView procedure, const std::array<const char*, N>& names, int32_t value)
{
    return zkhandler::guard(u"Utility", procedure, [&] {
        if (value < 0 || value >= int32_t(N)) zkhandler::RaiseInvalidCaseSelector(com::Variant(value));
        return QString::fromLatin1(names[size_t(value)]);
    });
}

}  // namespace

QString GetOperationName(int32_t operation)
{
    static const std::array<const char*, 5> names = {"Find", "Replace", "Multiple Find", "Multiple Replace",
                                                     "Enumerate (list all values)"};
    return nameOf(u"GetOperationName", names, operation);
}

QString GetMethodName(int32_t method)
{
    static const std::array<const char*, 8> names = {"Any Part of Text", "Whole Word",  "Whole Line",
                                                     "Start of Word",    "Start of Line", "End of Word",
                                                     "End of Line",      "Pattern (wildcard)"};
    return nameOf(u"GetMethodName", names, method);
}

}  // namespace kxlib::Utility
