#include "AdoLibrary.h"

#include "AdoConnection.h"
#include "AdoProperty.h"
#include "AdoRecordset.h"
#include "com/TypeLibBuilder.h"
#include "AdoClassIds.h"
#include "com/VbErrors.h"

using namespace com;

namespace ado {

ComPtr<ITypeLib> adoLibrary()
{
    static const ComPtr<ITypeLib> lib = [] {
        TypeLibBuilder b(QStringLiteral("ADODB"), GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A125}")),
                         2, 5);
        b.doc(QStringLiteral("Microsoft ActiveX Data Objects 2.5 Library"));
        b.addDual(AdoProperty::dispatchTable());
        b.addDual(AdoPropertyList::dispatchTable());
        b.addDual(AdoField::dispatchTable());
        b.addDual(AdoFieldList::dispatchTable());
        b.addDual(AdoRecordset::dispatchTable());
        b.addDual(AdoConnection::dispatchTable());
        b.addCoClass(QStringLiteral("Connection"), GUID::fromString(QStringLiteral(KXADO_CONNECTION_CLSID)))
            .flags(TYPEFLAG_FCANCREATE)
            .implements(QStringLiteral("_Connection"), IMPLTYPEFLAG_FDEFAULT);
        return b.build();
    }();
    return lib;
}

Error adoError(int number)
{
    static const QHash<int, QString> texts = {
        {3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                              "requires a current record.")},
        {3251, QStringLiteral("Object or provider is not capable of performing requested operation.")},
        {3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.")},
        {3705, QStringLiteral("Operation is not allowed when the object is open.")},
        {3706, QStringLiteral("Provider cannot be found. It may not be properly installed.")},
        {3709, QStringLiteral("The connection cannot be used to perform this operation. It is either closed or "
                              "invalid in this context.")},
    };
    return Error(vbErrorHResult(number), texts.value(number), QStringLiteral("ADODB.Connection"));
}

Error adoUnbuilt(const QString& member)
{
    return Error(vbErrorHResult(438), QStringLiteral("Object doesn't support this property or method: '%1'").arg(member),
                 QStringLiteral("ADODB.Connection"));
}

Error providerError(const jet::JetError& error)
{
    return Error(E_FAIL, error.text(), QStringLiteral("Microsoft JET Database Engine"));
}

}  // namespace ado
