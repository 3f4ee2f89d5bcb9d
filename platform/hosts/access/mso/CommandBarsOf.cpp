#include "CommandBarsOf.h"

#include "BarList.h"

#include <QFileInfo>
#include <map>

namespace mso {

com::ComPtr<CommandBars> CommandBarsOf(BarSet::FileAccess file)
{
    // The bars of each file held by some caller, by canonical path. Used on
    // the application's thread only, as the bars themselves.
    static std::map<QString, std::weak_ptr<BarSet>> held;
    jet::JetFile* open = nullptr;
    try {
        open = file();
    } catch (const jet::JetError& e) {
        throw msoError(e);
    }
    if (!open) return com::make<BarList>(std::make_shared<BarSet>(std::move(file)));
    std::erase_if(held, [](const auto& entry) { return entry.second.expired(); });
    const QString key = QFileInfo(open->path()).canonicalFilePath();
    if (auto set = held[key].lock()) {
        set->setFileAccess(std::move(file));
        return com::make<BarList>(set);
    }
    auto set = std::make_shared<BarSet>(std::move(file));
    held[key] = set;
    return com::make<BarList>(set);
}

}  // namespace mso
