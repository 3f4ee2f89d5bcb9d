#pragma once
// StoredProcedure: the driver object of a stored procedure (sysobjects type P or RF)
// (default interface _StoredProcedure: Owner, Name, Text; IObject), made by its
// collection. Identity, Owner, Name and the rename: SchemaObject.h.
// Text: the procedure's source (every member of a numbered group, "(encrypted)" for an encrypted one); writing it re-creates the procedure.
//
// Failures: as SchemaObject.h, context lines "StoredProcedure.<member>".
// Concurrency: the object library's thread.

#include "SchemaObject.h"

namespace kxsq70 {

struct _StoredProcedure : com::IDispatch {
    static const com::IID& iid();
    virtual QString Owner() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& Text) = 0;
};

class StoredProcedure : public SchemaObject<StoredProcedure, _StoredProcedure> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const ObjectFacts& facts();

    QString Text() override;
    void putText(const QString& Text) override;
};

}  // namespace kxsq70
