#include "Library.h"

using namespace Qt::StringLiterals;

namespace driverkit {

com::GUID guidOf(const char16_t* text) { return com::GUID::fromString(QString::fromUtf16(text)); }

LibraryBuilder::LibraryBuilder(const QString& project, const com::GUID& libraryId, const QString& doc,
                               const std::vector<com::ComPtr<com::ITypeLib>>& imports, uint16_t major,
                               uint16_t minor)
    : m_project(project), m_builder(project, libraryId, major, minor)
{
    m_builder.doc(doc);
    for (const auto& lib : imports) m_builder.import(lib);
}

com::TypeBuilder& LibraryBuilder::coclass(const QString& name, const com::CLSID& clsid, bool creatable,
                                          std::initializer_list<QString> also)
{
    com::TypeBuilder& t =
        m_builder.addCoClass(name, clsid).flags(creatable ? com::TYPEFLAG_FCANCREATE : 0).doc(name + u" Class"_s);
    t.implements(u'_' + name, com::IMPLTYPEFLAG_FDEFAULT);
    for (const QString& i : also) t.implements(i);
    return t;
}

com::TypeBuilder& LibraryBuilder::dualClass(const com::InterfaceDescription& table, const QString& name,
                                            const com::CLSID& clsid, bool creatable,
                                            std::initializer_list<QString> also)
{
    m_builder.addDual(table);
    return coclass(name, clsid, creatable, also);
}

com::TypeBuilder& LibraryBuilder::problem(const com::InterfaceDescription& table, const QString& name,
                                          const com::CLSID& clsid)
{
    return dualClass(table, name, clsid, true, {u"IProblem"_s});
}

com::ComPtr<com::ITypeLib> BuiltLibrary::get(const Facts& facts, const std::function<void(LibraryBuilder&)>& fill)
{
    std::lock_guard lock(m_mutex);
    if (!m_built) {
        LibraryBuilder b(facts.project, facts.libraryId, facts.doc, facts.imports, facts.major, facts.minor);
        fill(b);
        m_built = b.build();
    }
    return m_built;
}

const char* ClassTable::keep(const QString& text)
{
    m_texts.push_back(text.toLatin1());
    return m_texts.back().constData();
}

ClassTable& ClassTable::add(const QString& className, const com::CLSID& clsid,
                            com::ComPtr<com::IUnknown> (*create)(), const com::CLSID& (*classId)())
{
    com::ClassEntry e{};
    e.clsid = keep(clsid.toString());
    e.progId = keep(m_project + u'.' + className);
    e.description = keep(className + u" Class"_s);
    e.threadingModel = "Apartment";
    e.create = create;
    e.classId = classId;
    m_entries.push_back(e);
    return *this;
}

}  // namespace driverkit
