#pragma once
// The shape of the catalogue's solution classes: private to the library
// (not creatable, not in the class table), `ISolution` only, made by the
// problems that offer them and given their facts with a C++ `Initialize`.
//
// Failure behaviour: `Name`, `Description` and `CanImplement` only return
// texts and True. `Implement` shows its own messages (SolutionHost::
// ShowMessage) and answers False for what it could not do; any other error
// is raised with the class's context line.
// Concurrency: the user-interface thread only.

#include <TypeLibrary.h>
#include <errors/ErrorInterfaces.h>

#include <com/DispatchObject.h>
#include <zkhandler.h>

namespace kxlib {

template <class Derived>
class CatalogueSolution : public com::DispatchObject<Derived, ISolution> {
public:
    static const com::InterfaceDescription& dispatchTable() { return solutionInterface(); }

    QString Name() override
    {
        return zkhandler::guard(Derived::kClassName, u"ISolution_Name", [&] { return self().name(); });
    }
    QString Description() override
    {
        return zkhandler::guard(Derived::kClassName, u"ISolution_Description",
                                [&] { return self().description(); });
    }
    // Always True: what is missing shows only when the solution is tried.
    bool CanImplement() override { return true; }
    bool Implement() override
    {
        return zkhandler::guard(Derived::kClassName, u"ISolution_Implement", [&] { return self().implement(); });
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace kxlib
