#pragma once
// UserGuide: the automation class over kxshared's UserGuide: opens the
// object library's help set at a topic.

#include <Kxlib.h>

#include <com/DispatchObject.h>

namespace kxlib {

struct _UserGuide : com::IDispatch {
    static const com::IID& iid();
    virtual void Interact(int32_t topicId) = 0;
    virtual QString Path() = 0;
};

class KXLIB_API UserGuide : public com::DispatchObject<UserGuide, _UserGuide> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // Opens the guide at the topic (1 is its main topic).
    void Interact(int32_t topicId) override;
    // The library's folder, "/", the library's file name without its
    // extension, ".chm" (the help set beside the library).
    QString Path() override;
};

}  // namespace kxlib
