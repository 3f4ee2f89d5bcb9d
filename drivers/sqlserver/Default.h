#pragma once
// Default: the driver object of a stand-alone default (sysobjects type D, category 0)
// (default interface _Default: Owner, Name, Text; IObject), made by its
// collection. Identity, Owner, Name and the rename: SchemaObject.h.
// Text: the default's source; writing it re-creates the default and its bindings.
//
// Failures: as SchemaObject.h, context lines "Default.<member>".
// Concurrency: the object library's thread.

#include "SchemaObject.h"

namespace kxsq70 {

struct _Default : com::IDispatch {
    static const com::IID& iid();
    virtual QString Owner() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& Text) = 0;
};

class Default : public SchemaObject<Default, _Default> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const ObjectFacts& facts();

    QString Text() override;
    void putText(const QString& Text) override;
};

}  // namespace kxsq70
