#pragma once
// The add-in object the IDE passes to OnConnection.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"

namespace vbide {

class AddInObject : public com::DispatchObject<AddInObject, AddIn> {
public:
    explicit AddInObject(QString progId) : m_progId(std::move(progId)) {}
    static const com::InterfaceTable<AddIn>& dispatchTable()
    {
        static const auto t = table<AddIn>(u"AddIn"_s)
                                  .propget(u"ProgId"_s, 1, &AddIn::ProgId)
                                  .propget(u"Connect"_s, 2, &AddIn::Connect);
        return t;
    }
    QString ProgId() override { return m_progId; }
    bool Connect() override { return true; }

private:
    QString m_progId;
};

}  // namespace vbide
