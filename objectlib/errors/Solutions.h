#pragma once
// Solutions: a problem's ordered list of remedies, keyed by their names
// (compared without regard to letter case).

#include <Kxlib.h>
#include <contracts/ErrorInterfaces.h>

#include <vector>

namespace kxlib {


class KXLIB_API Solutions : public com::DispatchObject<Solutions, ISolutions> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Add(ISolution* solution) override;
    int32_t Count() override;
    com::ComPtr<ISolution> Item(const com::Variant& index) override;

private:
    std::vector<std::pair<QString, com::ComPtr<ISolution>>> m_items;
};

}  // namespace kxlib
