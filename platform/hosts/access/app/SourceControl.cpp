#include "SourceControl.h"

#include "AccessError.h"
#include "DesignStore.h"
#include "JetError.h"
#include "Popups.h"
#include "ui/MessageBox.h"

using namespace Qt::StringLiterals;

namespace acc::sourcecontrol {

namespace {

// A property's value among an object's user-defined properties, or invalid.
QVariant propertyOf(const jet::JetFile& file, qint64 id, const QString& name)
{
    for (const jet::Property& p : file.properties(id, {}))
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) return p.value;
    return {};
}

bool underSourceControl(const jet::JetFile& file)
{
    return !propertyOf(file, file.objectId(u"MSysDb"_s), u"SccPath"_s).toString().isEmpty();
}

qint32 statusOf(const jet::JetFile& file, const QString& kind, const QString& name)
{
    for (const jet::DocumentInfo& d : file.documents(DesignStore::containerOf(kind))) {
        if (d.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const qint32 status = propertyOf(file, d.id, u"SccStatus"_s).toInt(&ok);
        return ok ? status : 0;
    }
    return 0;
}

}  // namespace

bool notCheckedOut(const AppState& state, const QString& kind, const QString& name)
{
    if (!state.file || state.file->format() == jet::Format::Project) return false;
    try {
        if (!underSourceControl(*state.file)) return false;
        const qint32 status = statusOf(*state.file, kind, name);
        return status != 0 && (status & 2) == 0;
    } catch (const jet::JetError&) {
        return false;  // unreadable properties count as none
    }
}

namespace {

void notice(const AppState& state, const QString& kind, const QString& name, const QString& consequence)
{
    messagePopup(state,
                 u"The %1 '%2' is under source code control and is not checked out. %3"_s.arg(kind.toLower(), name,
                                                                                              consequence),
                 ui::vbOKOnly | ui::vbInformation);
}

}  // namespace

bool opensReadOnly(const AppState& state, const QString& kind, const QString& name)
{
    if (!notCheckedOut(state, kind, name)) return false;
    notice(state, kind, name, u"It opens read-only: changes to it can't be saved."_s);
    return true;
}

void checkLoadable(const AppState& state, const QString& kind, const QString& name)
{
    if (!notCheckedOut(state, kind, name)) return;
    notice(state, kind, name, u"It can't be replaced."_s);
    throw accessError(2135);
}

}  // namespace acc::sourcecontrol
