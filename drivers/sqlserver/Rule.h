#pragma once
// Rule: the driver object of a rule (sysobjects type R)
// (default interface _Rule: Owner, Name, Text; IObject), made by its
// collection. Identity, Owner, Name and the rename: SchemaObject.h.
// Text: the rule's source; writing it re-creates the rule and its bindings.
//
// Failures: as SchemaObject.h, context lines "Rule.<member>".
// Concurrency: the object library's thread.

#include "SchemaObject.h"

namespace kxsq70 {

struct _Rule : com::IDispatch {
    static const com::IID& iid();
    virtual QString Owner() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& Text) = 0;
};

class Rule : public SchemaObject<Rule, _Rule> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const ObjectFacts& facts();

    QString Text() override;
    void putText(const QString& Text) override;
};

}  // namespace kxsq70
