#pragma once
// ExtendedProcedure: the driver object of an extended procedure of the
// master database (sysobjects type X; default interface
// _ExtendedProcedure: Owner, Name, DLLName; IObject), made by its
// collection. Identity, Owner, Name and the rename: SchemaObject.h.
// DLLName: the text the server keeps for it in syscomments, the name of its
// library, read live.
//
// Failures: as SchemaObject.h, context lines "ExtendedProcedure.<member>".
// Concurrency: the object library's thread.

#include "SchemaObject.h"

namespace kxsq70 {

struct _ExtendedProcedure : com::IDispatch {
    static const com::IID& iid();
    virtual QString Owner() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual QString DLLName() = 0;
};

class ExtendedProcedure : public SchemaObject<ExtendedProcedure, _ExtendedProcedure> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const ObjectFacts& facts();

    QString DLLName() override;
};

}  // namespace kxsq70
