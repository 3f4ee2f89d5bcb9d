#include "Bar.h"

#include "ControlList.h"
#include "MsoLibrary.h"

using namespace com;

namespace mso {

const IID& CommandBar::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{000C0304-0000-0000-C000-000000000046}"));
    return id;
}

const InterfaceTable<CommandBar>& Bar::dispatchTable()
{
    using B = CommandBar;
    static const auto table = InterfaceTable<B>(QStringLiteral("CommandBar"))
                                  .library(&office9Library)
                                  .propget(QStringLiteral("BuiltIn"), 1, &B::BuiltIn)
                                  .propget(QStringLiteral("Controls"), 2, &B::Controls)
                                  .propget(QStringLiteral("Enabled"), 3, &B::Enabled)
                                  .propput(QStringLiteral("Enabled"), 3, &B::SetEnabled)
                                  .propget(QStringLiteral("Height"), 4, &B::Height)
                                  .propput(QStringLiteral("Height"), 4, &B::SetHeight)
                                  .propget(QStringLiteral("Index"), 5, &B::Index)
                                  .propget(QStringLiteral("Left"), 6, &B::Left)
                                  .propput(QStringLiteral("Left"), 6, &B::SetLeft)
                                  .propget(QStringLiteral("Name"), 0, &B::Name)
                                  .propput(QStringLiteral("Name"), 0, &B::SetName)
                                  .propget(QStringLiteral("Position"), 7, &B::Position)
                                  .propput(QStringLiteral("Position"), 7, &B::SetPosition)
                                  .propget(QStringLiteral("Protection"), 8, &B::Protection)
                                  .propput(QStringLiteral("Protection"), 8, &B::SetProtection)
                                  .propget(QStringLiteral("RowIndex"), 9, &B::RowIndex)
                                  .propput(QStringLiteral("RowIndex"), 9, &B::SetRowIndex)
                                  .propget(QStringLiteral("Top"), 10, &B::Top)
                                  .propput(QStringLiteral("Top"), 10, &B::SetTop)
                                  .propget(QStringLiteral("Type"), 11, &B::Type)
                                  .propget(QStringLiteral("Visible"), 12, &B::Visible)
                                  .propput(QStringLiteral("Visible"), 12, &B::SetVisible)
                                  .propget(QStringLiteral("Width"), 13, &B::Width)
                                  .propput(QStringLiteral("Width"), 13, &B::SetWidth);
    return table;
}

ComPtr<CommandBar> barObject(const std::shared_ptr<BarSet>& set, const std::shared_ptr<BarNode>& bar)
{
    if (!bar) return nullptr;
    return com::make<Bar>(set, bar);
}

ComPtr<CommandBarControls> Bar::Controls()
{
    return com::make<ControlList>(m_set, m_node);
}

int32_t Bar::Index()
{
    const auto& bars = m_set->bars();
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i] == m_node) return int32_t(i + 1);
    return 0;  // a pop-up's own bar is not one of CommandBars
}

void Bar::SetName(const QString& value)
{
    if (m_node->owner.lock()) {
        // A pop-up's bar is no member of CommandBars: only its own name changes.
        if (value.trimmed().isEmpty()) throw msoError(5);
        m_set->assign(*m_node, m_node->name, value);
        return;
    }
    m_set->rename(*m_node, value);
}

void Bar::SetPosition(MsoBarPosition value)
{
    if (value < msoBarLeft || value > msoBarMenuBar) throw msoError(5);
    set(m_node->position, int(value));
}

void Bar::SetProtection(MsoBarProtection value)
{
    if (value < 0 || value > 127) throw msoError(5);
    set(m_node->protection, int(value));
}

}  // namespace mso
