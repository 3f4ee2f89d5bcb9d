#pragma once
// UserDefinedDatatype: the driver object of a user-defined data type (a
// systypes row with usertype above 100; ID is its usertype). Default
// interface _UserDefinedDatatype: AllowNulls, BaseType, BoundDefault,
// Length, Name, NumericPrecision, NumericScale, Owner, BoundRule; IObject.
// Identity, Owner, Name and the rename ('USERDATATYPE'): SchemaObject.h.
//
// The properties identify the type by CachedName and UID and read systypes
// at the moment of the call. BoundDefault and BoundRule (put) run one
// script through Project::ExecuteTransaction: the present binding unbound,
// the new one bound (an empty value only unbinds); a connected user other
// than the owner impersonates the owner with SETUSER when the bare name is
// ambiguous and the user is the database owner, and is refused (-32767)
// when it is ambiguous and the user is not.
//
// Failures: a type gone under its name and owner raises the result set's 9;
// errors carry "UserDefinedDatatype.<member>". Concurrency: the object
// library's thread.

#include "SchemaObject.h"

namespace kxsq70 {

struct _UserDefinedDatatype : com::IDispatch {
    static const com::IID& iid();
    virtual bool AllowNulls() = 0;
    virtual QString BaseType() = 0;
    virtual QString BoundDefault() = 0;
    virtual void putBoundDefault(const QString& BoundDefault) = 0;
    virtual int32_t Length() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual int32_t NumericPrecision() = 0;
    virtual int32_t NumericScale() = 0;
    virtual QString Owner() = 0;
    virtual QString BoundRule() = 0;
    virtual void putBoundRule(const QString& BoundRule) = 0;
};

class UserDefinedDatatype : public SchemaObject<UserDefinedDatatype, _UserDefinedDatatype> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const ObjectFacts& facts();

    bool AllowNulls() override;
    QString BaseType() override;
    QString BoundDefault() override;
    void putBoundDefault(const QString& BoundDefault) override;
    int32_t Length() override;
    int32_t NumericPrecision() override;
    int32_t NumericScale() override;
    QString BoundRule() override;
    void putBoundRule(const QString& BoundRule) override;

    // The statements it sends, for tests and traces.
    static QString columnStatement(const QString& database, const QString& column, const QString& name,
                                   int32_t uid);
    static QString boundStatement(const QString& database, bool rule, const QString& name, int32_t uid);
    // The binding script (without impersonation when `owner` is empty).
    static QString bindingScript(const QString& database, bool rule, const QString& name, const QString& owner,
                                 const QString& present, const QString& value);

private:
    com::Variant column(const char16_t* procedure, const QString& column);
    QString bound(const char16_t* procedure, bool rule);
    void bind(const char16_t* procedure, bool rule, const QString& value);
};

}  // namespace kxsq70
