#include "Class.h"

#include "Properties.h"
#include "Property.h"
#include "SchemaServices.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../problems/SchemaProblems.h"
#include "../basics/DelimitedText.h"
#include "../errors/Utility.h"

#include <support/Member.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlib {

Class::Class()
    : m_properties(make<kxlib::Properties>())
{
}

const com::CLSID& Class::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{3B7E5A21-9C48-4F0D-A6E3-51C2D8B94F17}"_s);
    return id;
}

const com::InterfaceDescription& Class::dispatchTable()
{
    using I = _ClassDefinition;
    static const auto table = com::InterfaceTable<I>(u"_Class"_s)
                                  .library(&typeLibrary)
                                  .propget(u"Name"_s, 1, &I::Name)
                                  .propput(u"Description"_s, 2, &I::putDescription)
                                  .propget(u"Description"_s, 2, &I::Description)
                                  .propput(u"Notes"_s, 3, &I::putNotes)
                                  .propget(u"Notes"_s, 3, &I::Notes)
                                  .propget(u"CLSID"_s, 4, &I::CLSID)
                                  .propput(u"Identifier"_s, 5, &I::putIdentifier)
                                  .propget(u"Identifier"_s, 5, &I::Identifier)
                                  .propget(u"IdentifierDispatchID"_s, 6, &I::IdentifierDispatchID)
                                  .propget(u"Properties"_s, 7, &I::Properties)
                                  .propget(u"Parent"_s, 8, &I::Parent)
                                  .propget(u"TypeInfo"_s, 9, &I::TypeInfo);
    return table;
}

void Class::Attach(_Interface* parent)
{
    if (!parent) zkhandler::RaiseInvalidArgument(u"Parent"_s, com::Variant::nothing());
    com::ComPtr<ISchemaOwner> owner = com::ComPtr<_Interface>(parent).as<ISchemaOwner>();
    if (!owner) zkhandler::RaiseInvalidArgument(u"Parent"_s, com::Variant(static_cast<com::IDispatch*>(parent)));
    m_parent = com::ComPtr<_Interface>(parent);
    m_owner = owner.get();  // kept alive by m_parent, the same object
    m_properties->Initialize(this);
}

void Class::Initialize(_Interface* parent, const QString& name)
{
    zkhandler::guard(u"Class", u"Initialize", [&] {
        Attach(parent);
        m_name = name;
        com::ComPtr<zkcom::IKXTypeLib> lib = KX_CALL(m_owner->TypeLib());
        if (!lib) return;
        if (lib->GetTypeInfoIndex(name) < 0)
            throw com::Error(-32767, u"Couldn't initialize class '"_s + name + u"'. Class not found in type library."_s);
        com::ComPtr<zkcom::IKXTypeInfo> type = KX_CALL(lib->GetTypeInfo(lib->GetTypeInfoIndex(name)));
        m_clsid = type->GUID();
        m_clsidValid = true;
        m_description = type->HelpString();
        m_identifier.clear();
        com::ComPtr<zkcom::IKXTypeInfo> sink = KX_CALL(type->DefaultSink());
        if (!sink) return;
        for (const QString& candidate : {u"Id"_s, u"Name"_s}) {
            const int32_t id = sink->GetMemberID(candidate);
            if (id == -1) continue;
            const int32_t index = sink->GetMemberIndex(id, 0, zkcom::zkMemberKindPropertyGet);
            if (index == -1) continue;
            com::ComPtr<zkcom::IMember> member = sink->GetMember(static_cast<int16_t>(index));
            if (member && member->VarType() == zkcom::zkVarTypeString) {
                m_identifier = candidate;
                return;
            }
        }
    });
}

void Class::Load(_Interface* parent, const Stored& fields)
{
    Attach(parent);
    m_name = fields.name;
    m_description = fields.description;
    m_identifier = fields.identifier;
    m_notes = fields.notes;
    m_clsidValid = false;
    m_identifierIdValid = false;
}

void Class::TearDown()
{
    m_parent = nullptr;
    m_owner = nullptr;
    if (m_properties) {
        m_properties->TearDown();
        m_properties = nullptr;
        SchemaServices::OnDefinitionsChanged();
    }
}

void Class::AddToNameSpace(zkcom::IDictionary* dictionary)
{
    zkhandler::guard(u"Class", u"AddToNameSpace", [&] {
        dictionary->AddReference(m_name);
        for (const QString* text : {&m_description, &m_identifier, &m_notes})
            if (!text->isEmpty()) dictionary->AddReference(*text);
        if (m_properties) KX_CALL(m_properties->AddToNameSpace(dictionary));
    });
}

void Class::Refresh()
{
    zkhandler::guard(u"Class", u"Refresh", [&] {
        m_clsidValid = false;
        m_identifierIdValid = false;
        if (m_properties) KX_CALL(m_properties->Refresh());
    });
}

void Class::OnPropertyChanged(const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Class", u"OnPropertyChanged", [&] {
        if (!oldName.isEmpty() && !newName.isEmpty() && oldName != newName && m_properties)
            KX_CALL(m_properties->UpdateKey(oldName, newName));
        if (m_owner) KX_CALL(m_owner->OnPropertyChanged(oldName, newName));
        if (SchemaServices::WorkspaceVisible()) SchemaServices::RefreshSheet(static_cast<IPropertySheet*>(this));
    });
}

void Class::CheckNotLocked()
{
    if (m_owner && m_owner->IsLocked()) zkhandler::RaiseInvalidState();
}

void Class::Changed()
{
    if (m_owner) KX_CALL(m_owner->OnClassChanged(m_name, m_name));
    SchemaServices::RefreshSheet(static_cast<IPropertySheet*>(this));
}

QString Class::Name()
{
    return m_name;
}

com::ComPtr<_Properties> Class::Properties()
{
    return m_properties ? com::ComPtr<_Properties>(static_cast<_Properties*>(m_properties.get()))
                        : com::ComPtr<_Properties>();
}

QString Class::Description()
{
    return zkhandler::guard(u"Class", u"Description", [&]() -> QString {
        if (!m_description.isEmpty()) return m_description;
        com::ComPtr<zkcom::IKXTypeInfo> type = TypeInfo();
        return type ? type->HelpString() : QString();
    });
}

void Class::putDescription(const QString& value)
{
    zkhandler::guard(u"Class", u"Description", [&] {
        CheckNotLocked();
        const QString trimmed = Utility::TrimWhiteSpace(value);
        if (trimmed == Description()) return;
        com::ComPtr<zkcom::IKXTypeInfo> type = TypeInfo();
        m_description = (type && trimmed == type->HelpString()) ? QString() : trimmed;
        Changed();
    });
}

QString Class::Notes()
{
    return m_notes;
}

void Class::putNotes(const QString& value)
{
    zkhandler::guard(u"Class", u"Notes", [&] {
        CheckNotLocked();
        const QString trimmed = Utility::TrimWhiteSpace(value);
        if (trimmed == m_notes) return;
        m_notes = trimmed;
        Changed();
    });
}

QString Class::Identifier()
{
    return m_identifier;
}

void Class::putIdentifier(const QString& value)
{
    zkhandler::guard(u"Class", u"Identifier", [&] {
        CheckNotLocked();
        const QString trimmed = Utility::TrimWhiteSpace(value);
        if (trimmed == m_identifier) return;
        m_identifier = trimmed;
        m_identifierIdValid = false;
        Changed();
    });
}

QString Class::CLSID()
{
    return zkhandler::guard(u"Class", u"CLSID", [&]() -> QString {
        if (m_clsidValid) return m_clsid;
        m_clsid.clear();
        com::ComPtr<zkcom::IKXTypeLib> lib = m_owner ? KX_CALL(m_owner->TypeLib()) : nullptr;
        if (!lib) return {};
        const int16_t index = lib->GetTypeInfoIndex(m_name);
        if (index < 0) return {};
        m_clsid = KX_CALL(lib->GetTypeInfo(index))->GUID();
        m_clsidValid = true;
        return m_clsid;
    });
}

int32_t Class::IdentifierDispatchID()
{
    return zkhandler::guard(u"Class", u"IdentifierDispatchID", [&] {
        if (m_identifierIdValid) return m_identifierId;
        m_identifierId = -1;
        if (com::ComPtr<zkcom::IKXTypeInfo> sink = DefaultInterface())
            m_identifierId = m_identifier.isEmpty() ? -1 : static_cast<int32_t>(sink->GetMemberID(m_identifier));
        m_identifierIdValid = true;
        return m_identifierId;
    });
}

com::ComPtr<_Interface> Class::Parent()
{
    return m_parent;
}

com::ComPtr<zkcom::IKXTypeInfo> Class::DefaultInterface()
{
    com::ComPtr<zkcom::IKXTypeInfo> type = TypeInfo();
    return type ? type->DefaultSink() : nullptr;
}

com::ComPtr<zkcom::IKXTypeInfo> Class::TypeInfo()
{
    return zkhandler::guard(u"Class", u"TypeInfo", [&]() -> com::ComPtr<zkcom::IKXTypeInfo> {
        com::ComPtr<zkcom::IKXTypeLib> lib = m_owner ? KX_CALL(m_owner->TypeLib()) : nullptr;
        if (!lib) return {};
        for (;;) {
            const QString clsid = CLSID();
            try {
                return lib->GetTypeInfoOfGuid(clsid);
            } catch (const com::Error& e) {
                auto problem = make<prbGetTypeInfo>();
                problem->Initialize(m_owner->Name(), m_name, clsid, e.number(), e.description());
                bool retry = false;
                zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Class"_s, u"TypeInfo"_s, true, retry);
                if (!retry) return {};
            }
        }
    });
}

KXLIB_CLASS(Class, kNotCreatable)

}  // namespace kxlib
