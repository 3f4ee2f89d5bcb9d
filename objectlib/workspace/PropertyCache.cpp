#include "PropertyCache.h"

#include "../TypeLibrary.h"
#include "../controls/Frame.h"
#include "../documents/Documents.h"
#include "../documents/Singletons.h"

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

#include <QLabel>

#include <limits>

namespace kxlib {

namespace {

constexpr int32_t kTopicRefreshingCache = 15;

// Calls `step` with every project of the workspace, by position.
void forEachProject(const std::function<void(com::IDispatch* project)>& step)
{
    com::ComPtr<com::IDispatch> object = Utility::SingletonInstance(Utility::Singleton::Projects);
    auto* projects = object ? dynamic_cast<IDocumentCollection*>(object.get()) : nullptr;
    if (!projects) return;
    for (int32_t i = 0; i < projects->Count(); ++i) {
        // A project offers IDispatch through more than one base (its dual
        // interface and its property sheet): ask for it through IUnknown.
        auto* unknown = dynamic_cast<com::IUnknown*>(projects->Item(i));
        com::ComPtr<com::IDispatch> project;
        if (unknown) unknown->QueryInterface(com::IDispatch::iid(), project.putVoid());
        if (!project) zkhandler::RaiseInvalidState();
        step(project.get());
    }
}

}  // namespace

const com::CLSID& PropertyCache::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{00574CE2-3395-4AB1-8E27-58958D2BB35F}"));
    return id;
}

const com::InterfaceDescription& PropertyCache::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_PropertyCache>(QStringLiteral("_PropertyCache"))
            .library(&typeLibrary)
            .propget(QStringLiteral("Size"), 1, &_PropertyCache::Size)
            .method(QStringLiteral("Clear"), 2, &_PropertyCache::Clear)
            .method(QStringLiteral("Refresh"), 3, &_PropertyCache::Refresh,
                    {com::optional(QStringLiteral("ShowConfirmationDialog"), com::Variant(false))});
    return table;
}

int32_t PropertyCache::Size()
{
    return zkhandler::guard(u"PropertyCache", u"Size", [] {
        int64_t total = 0;
        forEachProject([&](com::IDispatch* project) {
            total += com::getProperty(project, QStringLiteral("Size")).converted(com::VT_I4).i4Val();
            if (total > std::numeric_limits<int32_t>::max() || total < std::numeric_limits<int32_t>::min())
                throw com::vbError(6);
        });
        return static_cast<int32_t>(total);
    });
}

void PropertyCache::Clear()
{
    zkhandler::guard(u"PropertyCache", u"Clear",
                     [] { forEachProject([](com::IDispatch* project) { com::call(project, QStringLiteral("ClearCache")); }); });
}

void PropertyCache::Refresh(bool ShowConfirmationDialog)
{
    zkhandler::guard(u"PropertyCache", u"Refresh", [&] {
        forEachProject([](com::IDispatch* project) { com::call(project, QStringLiteral("RefreshCache")); });
        if (ShowConfirmationDialog) frmPropertyCache_Refresh().Interact();
    });
}

KXLIB_CLASS(PropertyCache, kNotCreatable)

frmPropertyCache_Refresh::frmPropertyCache_Refresh()
    : WorkspaceDialog(QStringLiteral("frmPropertyCache_Refresh"), QStringLiteral("Kestrix Property Cache"),
                      kTopicRefreshingCache)
{
    Frame* frame = mainFrame();
    frame->resize(330, 76);
    auto* done = new QLabel(QStringLiteral("Refresh completed."), frame);
    done->setObjectName(QStringLiteral("lblCompleted"));
    QFont bold = done->font();
    bold.setBold(true);
    done->setFont(bold);
    done->setGeometry(12, 12, 306, 20);
    auto* more = new QLabel(QStringLiteral("To learn about the property cache, click the Help button."), frame);
    more->setObjectName(QStringLiteral("lblHelp"));
    more->setWordWrap(true);
    more->setGeometry(12, 36, 306, 32);
    CommandButton* ok =
        addButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), QStringLiteral("Continue"), [this] { accept(); });
    // A notice: Enter and Escape both close it.
    setDefaultButton(ok);
    setCancelButton(ok);
}

frmPropertyCache_Refresh::~frmPropertyCache_Refresh() = default;

void frmPropertyCache_Refresh::Interact()
{
    zkhandler::guard(u"frmPropertyCache_Refresh", u"Interact", [&] { showModally(); });
}

}  // namespace kxlib
