#pragma once
// The type library and the class table of a driver plug-in, each stated
// once from the classes' own dispatch tables.
//
//     com::ComPtr<com::ITypeLib> typeLibrary()
//     {
//         static driverkit::BuiltLibrary built;
//         static const driverkit::BuiltLibrary::Facts facts{u"kxac90"_s, libraryId(), u"..."_s,
//                                                           {kxdrv::typeLibrary(), objectLibrary}};
//         return built.get(facts, [](driverkit::LibraryBuilder& b) {
//             b.dualClass(Driver::dispatchTable(), u"Driver"_s, Driver::classId(), true, {u"IDriver"_s});
//             b.problem(prbX::dispatchTable(), u"prbX"_s, prbX::classId());
//             ...
//         });
//     }
//     const std::vector<com::ClassEntry>& classTable()
//     {
//         // The table keeps the texts of its entries: keep the table itself.
//         static const driverkit::ClassTable table(u"kxac90"_s, [](driverkit::ClassTable& t) {
//             t.add<Driver>(u"Driver"_s).add<prbX>(u"prbX"_s);
//         });
//         return table.entries();
//     }
//
// A class's coclass lists its default interface `_<Name>` first, then the
// further interfaces named (IDriver, IProject, ICollection, IObject,
// IProblem); "<Name> Class" is its documentation. The libraries the facts
// name are imported in their order (the driver interface library for
// IDriver and the rest, the object library's for IProblem and ISolution).
//
// Failures: BuiltLibrary::get throws the builder's com::Error (a fault of
// the tables) and tries again at its next call; a built library is kept for
// the life of the process. Thread-safe.

#include <com/ClassFactory.h>
#include <com/DispatchObject.h>
#include <com/Module.h>
#include <com/TypeLibBuilder.h>

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace driverkit {

// A braced GUID text of a build table, parsed.
com::GUID guidOf(const char16_t* text);

class LibraryBuilder {
public:
    LibraryBuilder(const QString& project, const com::GUID& libraryId, const QString& doc,
                   const std::vector<com::ComPtr<com::ITypeLib>>& imports, uint16_t major = 4, uint16_t minor = 0);

    com::TypeLibBuilder& builder() { return m_builder; }
    const QString& project() const { return m_project; }

    // A coclass whose interfaces are described elsewhere in the library.
    com::TypeBuilder& coclass(const QString& name, const com::CLSID& clsid, bool creatable,
                              std::initializer_list<QString> also = {});
    // The dual default interface of `table`, then its coclass.
    com::TypeBuilder& dualClass(const com::InterfaceDescription& table, const QString& name,
                                const com::CLSID& clsid, bool creatable, std::initializer_list<QString> also = {});
    // A problem class: creatable, default interface then IProblem.
    com::TypeBuilder& problem(const com::InterfaceDescription& table, const QString& name, const com::CLSID& clsid);

    com::ComPtr<com::ITypeLib> build() const { return m_builder.build(); }

private:
    QString m_project;
    com::TypeLibBuilder m_builder;
};

// A library built once per process by the filling function.
class BuiltLibrary {
public:
    struct Facts {
        QString project;
        com::GUID libraryId;
        QString doc;
        std::vector<com::ComPtr<com::ITypeLib>> imports;
        uint16_t major = 4;
        uint16_t minor = 0;
    };
    com::ComPtr<com::ITypeLib> get(const Facts& facts, const std::function<void(LibraryBuilder&)>& fill);

private:
    std::mutex m_mutex;
    com::ComPtr<com::ITypeLib> m_built;
};

// The plug-in's class table (KX_COM_MODULE): ProgIDs "<project>.<Class>",
// descriptions "<Class> Class", apartment-threaded. The table keeps the
// texts its entries point to; keep it for the life of the plug-in.
class ClassTable {
public:
    explicit ClassTable(QString project) : m_project(std::move(project)) {}
    // A table filled at once by `fill` (which calls add), for a function's
    // static table:  static const ClassTable table(u"kxac90"_s, [](ClassTable& t) { t.add<Driver>(u"Driver"_s); });
    ClassTable(QString project, const std::function<void(ClassTable&)>& fill) : ClassTable(std::move(project))
    {
        fill(*this);
    }
    ClassTable(const ClassTable&) = delete;
    ClassTable& operator=(const ClassTable&) = delete;

    template <class T>
    ClassTable& add(const QString& className)
    {
        return add(className, T::classId(), &com::createCounted<T>, &T::classId);
    }
    ClassTable& add(const QString& className, const com::CLSID& clsid, com::ComPtr<com::IUnknown> (*create)(),
                    const com::CLSID& (*classId)());
    const std::vector<com::ClassEntry>& entries() const { return m_entries; }

private:
    const char* keep(const QString& text);

    QString m_project;
    std::deque<QByteArray> m_texts;
    std::vector<com::ClassEntry> m_entries;
};

}  // namespace driverkit
