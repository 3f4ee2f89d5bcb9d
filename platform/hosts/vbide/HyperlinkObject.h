#pragma once
// The hyperlink of a user document: at design time it navigates nowhere (error 5).
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"
#include "DynamicDispatch.h"

namespace vbide {

// The hyperlink of a user document: at design time it navigates nowhere.
class HyperlinkObject : public DynamicDispatch {
public:
    HyperlinkObject() : DynamicDispatch(&hyperlinkIid()) {}

protected:
    std::vector<Member> members() override { return {{u"NavigateTo"_s, 1}, {u"GoBack"_s, 2}, {u"GoForward"_s, 3}}; }
    bool isMethod(com::DISPID) override { return true; }
    com::Variant get(com::DISPID, const std::vector<com::Variant>&) override { throw com::vbError(5); }
    void put(com::DISPID, const std::vector<com::Variant>&, const com::Variant&) override { throw com::vbError(5); }
};

}  // namespace vbide
