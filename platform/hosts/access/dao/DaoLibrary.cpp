#include "DaoLibrary.h"

#include "DBEngine.h"
#include "DaoClassIds.h"
#include "DaoDatabase.h"
#include "DaoWorkspace.h"
#include "Field.h"
#include "FieldList.h"
#include "TableDef.h"
#include "TableDefList.h"
#include "DaoProperty.h"
#include "DaoIndex.h"
#include "DaoRecordset.h"
#include "PropertyList.h"
#include "AccountList.h"
#include "DaoDocument.h"
#include "QueryDef.h"
#include "QueryDefList.h"
#include "Relation.h"
#include "com/TypeLibBuilder.h"

using namespace com;

namespace dao {

namespace {

ComPtr<ITypeLib> build(const char* libid, uint16_t major, uint16_t minor, const QString& doc, const char* engineClass)
{
    TypeLibBuilder b(QStringLiteral("DAO"), GUID::fromString(QString::fromLatin1(libid)), major, minor);
    b.doc(doc);
    b.addDual(DaoProperty::dispatchTable());
    b.addDual(PropertyList::dispatchTable());
    b.addDual(Field::dispatchTable());
    b.addDual(FieldList::dispatchTable());
    b.addDual(DaoIndex::dispatchTable());
    b.addDual(IndexList::dispatchTable());
    b.addDual(TableDef::dispatchTable());
    b.addDual(TableDefList::dispatchTable());
    b.addDual(DaoRecordset::dispatchTable());
    b.addDual(DaoDatabase::dispatchTable());
    b.addDual(DaoWorkspace::dispatchTable());
    b.addDual(DBEngine::dispatchTable());
    b.addDual(QueryDef::dispatchTable());
    b.addDual(QueryDefList::dispatchTable());
    b.addDual(Relation::dispatchTable());
    b.addDual(RelationList::dispatchTable());
    b.addDual(DaoDocument::dispatchTable());
    b.addDual(DocumentList::dispatchTable());
    b.addDual(DaoContainer::dispatchTable());
    b.addDual(ContainerList::dispatchTable());
    b.addDual(DaoAccount::dispatchTable());
    b.addDual(AccountList::dispatchTable());
    b.addCoClass(QStringLiteral("DBEngine"), GUID::fromString(QString::fromLatin1(engineClass)))
        .flags(TYPEFLAG_FCANCREATE)
        .implements(QStringLiteral("_DBEngine"), IMPLTYPEFLAG_FDEFAULT);
    return b.build();
}

}  // namespace

ComPtr<ITypeLib> daoLibrary()
{
    static const ComPtr<ITypeLib> lib = build(KXDAO36_LIBID, 5, 0, QStringLiteral("Microsoft DAO 3.6 Object Library"),
                                              KXDAO36_DBENGINE_CLSID);
    return lib;
}

ComPtr<ITypeLib> dao35Library()
{
    static const ComPtr<ITypeLib> lib = build(KXDAO35_LIBID, 4, 0, QStringLiteral("Microsoft DAO 3.5 Object Library"),
                                              KXDAO35_DBENGINE_CLSID);
    return lib;
}

}  // namespace dao
