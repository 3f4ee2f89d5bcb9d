#include "DaoError.h"

#include "com/VbErrors.h"

namespace dao {

com::Error daoError(const jet::JetError& error, const QString& object)
{
    return com::Error(com::vbErrorHResult(error.number()), error.text(), QStringLiteral("DAO.") + object);
}

com::Error daoError(int number, const QString& object, const QString& subject)
{
    return daoError(jet::JetError(number, subject), object);
}

com::Variant given(const com::Variant& argument, const com::Variant& fallback)
{
    const com::Variant v = argument.deref();
    return v.isMissing() || v.isEmpty() ? fallback : v;
}

int itemIndex(const QStringList& names, const com::Variant& index, const QString& object)
{
    const com::Variant v = index.deref();
    if (v.vt() == com::VT_BSTR) {
        const QString name = v.bstrVal();
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
        throw daoError(3265, object, name);
    }
    com::Variant number;
    if (com::FAILED(v.changeType(number, com::VT_I4)) || number.i4Val() < 0 || number.i4Val() >= names.size())
        throw daoError(3265, object, v.isEmpty() ? QString() : QString::number(number.i4Val()));
    return number.i4Val();
}

}  // namespace dao
