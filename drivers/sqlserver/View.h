#pragma once
// View: the driver object of a view (sysobjects type V)
// (default interface _View: Owner, Name, Text; IObject), made by its
// collection. Identity, Owner, Name and the rename: SchemaObject.h.
// Text: the view's source; writing it re-creates the view.
//
// Failures: as SchemaObject.h, context lines "View.<member>".
// Concurrency: the object library's thread.

#include "SchemaObject.h"

namespace kxsq70 {

struct _View : com::IDispatch {
    static const com::IID& iid();
    virtual QString Owner() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& Text) = 0;
};

class View : public SchemaObject<View, _View> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const ObjectFacts& facts();

    QString Text() override;
    void putText(const QString& Text) override;
};

}  // namespace kxsq70
