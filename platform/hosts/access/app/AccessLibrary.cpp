// The Access type libraries 9.0 and 8.0: every interface of the model from
// the one member table, each version with the rows it has.

#include "ApplicationObject.h"
#include "CurrentProjectObject.h"
#include "MacroActionTable.h"

#include <map>
#include <mutex>

namespace acc {

namespace {

// The add-in interface as Access describes it (the same in both versions).
const com::InterfaceTable<IDTExtensibility2>& extensibilityTable(int major)
{
    static const auto build = [](int m) {
        return versionedTable<IDTExtensibility2>(
            u"IDTExtensibility2"_s, m,
            {
                {8, [](auto& t) {
                     t.method(u"OnConnection"_s, 1, &IDTExtensibility2::OnConnection,
                              {u"Application"_s, u"ConnectMode"_s, u"AddInInst"_s, u"custom"_s});
                 }},
                {8, [](auto& t) {
                     t.method(u"OnDisconnection"_s, 2, &IDTExtensibility2::OnDisconnection,
                              {u"RemoveMode"_s, u"custom"_s});
                 }},
                {8, [](auto& t) { t.method(u"OnAddInsUpdate"_s, 3, &IDTExtensibility2::OnAddInsUpdate, {u"custom"_s}); }},
                {8, [](auto& t) {
                     t.method(u"OnStartupComplete"_s, 4, &IDTExtensibility2::OnStartupComplete, {u"custom"_s});
                 }},
                {8, [](auto& t) { t.method(u"OnBeginShutdown"_s, 5, &IDTExtensibility2::OnBeginShutdown, {u"custom"_s}); }},
            });
    };
    static const auto nine = build(9);
    static const auto eight = build(8);
    return major == 9 ? nine : eight;
}

}  // namespace


com::ComPtr<com::ITypeLib> accessLibrary(int major)
{
    static std::map<int, com::ComPtr<com::ITypeLib>> built;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& lib = built[major];
    if (!lib) {
        com::TypeLibBuilder b(u"Access"_s, libraryId(), uint16_t(major), 0);
        b.doc(u"Access %1.0 object library (stand-in)"_s.arg(major));
        b.addEnum(u"AcQuitOption"_s)
            .constant(u"acQuitPrompt"_s, acQuitPrompt)
            .constant(u"acQuitSaveAll"_s, acQuitSaveAll)
            .constant(u"acQuitSaveNone"_s, acQuitSaveNone);
        // The enumerations that name the values of macro arguments.
        std::map<QString, com::TypeBuilder*> enums;
        for (const MacroConstant& c : MacroActionTable::get().constants()) {
            if (c.since > major) continue;
            com::TypeBuilder*& e = enums[c.enumeration];
            if (!e) e = &b.addEnum(c.enumeration);
            e->constant(c.name, com::Variant::i4(c.value));
        }
        b.addDual(extensibilityTable(major));
        if (major == 9) {
            b.addDual(CurrentProjectObject::dispatchTable());
            b.addDual(AddInObject::dispatchTable());
            b.addDual(ApplicationObject<9>::dispatchTable());
        } else {
            b.addDual(ApplicationObject<8>::dispatchTable());
        }
        lib = b.build();
    }
    return lib;
}

com::ComPtr<com::ITypeLib> accessLibrary9() { return accessLibrary(9); }
com::ComPtr<com::ITypeLib> accessLibrary8() { return accessLibrary(8); }

}  // namespace acc
