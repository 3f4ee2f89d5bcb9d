#pragma once
// A DAO Property: a new one (CreateProperty) until appended, or one of an
// object's stored properties. Setting a stored user-defined property's
// Value writes it at once; built-in and inherited ones are read here (3219
// on a change). The write first reads the value from the file inside its
// own transaction (whose reserved lock every connection honours, in every
// process) and compares it with the value this object holds (as it read it
// or last wrote it): another user's change since, or the property gone,
// raises 3197 and writes nothing.
#include "DaoInterfaces.h"
#include "JetFile.h"
#include "PropertyOwner.h"

#include <optional>

namespace dao {

class DaoProperty : public com::DispatchObject<DaoProperty, Property>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Property>& dispatchTable();
    // A new property.
    explicit DaoProperty(jet::Property property) : m_property(std::move(property)) {}
    // A stored one of `owner`.
    DaoProperty(jet::Property property, PropertyOwner owner, bool builtin, bool inherited = false)
        : m_property(std::move(property)), m_owner(std::move(owner)), m_builtin(builtin), m_inherited(inherited) {}

    const jet::Property& property() const { return m_property; }
    bool appended() const { return m_owner.has_value(); }

    QString Name() override { return m_property.name; }
    void SetName(const QString& name) override;
    int16_t Type() override { return int16_t(m_property.type); }
    void SetType(int16_t type) override;
    com::Variant Value() override;
    void SetValue(const com::Variant& value) override;
    bool Inherited() override { return m_inherited; }

private:
    jet::Property m_property;
    std::optional<PropertyOwner> m_owner;
    bool m_builtin = false;
    bool m_inherited = false;
};

// A Variant as the value stored for a property, and back.
QVariant storedValue(const com::Variant& value);
com::Variant variantOf(const QVariant& value, int type);
// A catalogue stamp (ISO text, UTC) as a Date in local time; Null when empty.
com::Variant dateOf(const QString& stamp);

}  // namespace dao
