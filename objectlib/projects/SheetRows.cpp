#include "SheetRows.h"

#include "../Object.h"
#include "../sheet/SheetProperties.h"
#include "../basics/UserGuide.h"

namespace kxlib {

SheetRows::SheetRows(_SheetProperties* properties) : m_properties(properties), m_helpFile(make<UserGuide>()->Path())
{
}

void SheetRows::add(const QString& name, const QString& caption, const QString& description, int32_t helpContextId)
{
    auto row = m_properties->Add(name);
    row->putCaption(caption);
    row->putLocked(true);
    row->putDescription(description);
    row->putHelpFileName(m_helpFile);
    row->putHelpContextID(helpContextId);
}

}  // namespace kxlib
