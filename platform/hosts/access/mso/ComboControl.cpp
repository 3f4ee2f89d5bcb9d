/*
 * Implements the controls that carry a list of texts: their dispatch table and the checks made
 * before the node changes. Each edit of single items works on a copy of the list and passes the
 * whole copy to ControlBase::set, so a refused index leaves the node as it was. Callers count
 * items from 1 and QStringList from 0; itemIndex converts for reading, replacing and removing,
 * while AddItem does its own conversion because it also accepts the place after the last item.
 */
#include "ComboControl.h"

#include "com/Variant.h"

using namespace com;

namespace mso {

const IID& CommandBarComboBox::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{000C030C-0000-0000-C000-000000000046}"));
    return id;
}

const InterfaceTable<CommandBarComboBox>& ComboControl::dispatchTable()
{
    using B = CommandBarComboBox;
    static const InterfaceTable<B> table = [] {
        InterfaceTable<B> t(QStringLiteral("_CommandBarComboBox"));
        // Ids 201 to 211 follow the shared ids 1 to 22 without overlap. List takes its Index in
        // the get and in the let, and ListCount has no let, so it is read-only.
        addControlMembers(t)
            .method(QStringLiteral("AddItem"), 201, &B::AddItem, {"Text", optional(QStringLiteral("Index"))})
            .method(QStringLiteral("Clear"), 202, &B::Clear)
            .propget(QStringLiteral("DropDownLines"), 203, &B::DropDownLines)
            .propput(QStringLiteral("DropDownLines"), 203, &B::SetDropDownLines)
            .propget(QStringLiteral("DropDownWidth"), 204, &B::DropDownWidth)
            .propput(QStringLiteral("DropDownWidth"), 204, &B::SetDropDownWidth)
            .propget(QStringLiteral("List"), 205, &B::List, {"Index"})
            .propput(QStringLiteral("List"), 205, &B::SetList, {"Index"})
            .propget(QStringLiteral("ListCount"), 206, &B::ListCount)
            .propget(QStringLiteral("ListHeaderCount"), 207, &B::ListHeaderCount)
            .propput(QStringLiteral("ListHeaderCount"), 207, &B::SetListHeaderCount)
            .propget(QStringLiteral("ListIndex"), 208, &B::ListIndex)
            .propput(QStringLiteral("ListIndex"), 208, &B::SetListIndex)
            .method(QStringLiteral("RemoveItem"), 209, &B::RemoveItem, {"Index"})
            .propget(QStringLiteral("Style"), 210, &B::Style)
            .propput(QStringLiteral("Style"), 210, &B::SetStyle)
            .propget(QStringLiteral("Text"), 211, &B::Text)
            .propput(QStringLiteral("Text"), 211, &B::SetText);
        return t;
    }();
    return table;
}

qsizetype ComboControl::itemIndex(int32_t index) const
{
    // With three items, 1 to 3 pass and become 0 to 2. An empty list refuses every index, since no
    // number is both at least 1 and at most 0.
    if (index < 1 || index > m_node->list.size()) throw msoError(5);
    return index - 1;
}

void ComboControl::AddItem(const QString& text, const Variant& index)
{
    // The argument may refer to a caller's variable, so it is dereferenced before it is tested for
    // being left out.
    const Variant at = index.deref();
    QStringList list = m_node->list;
    if (at.isMissing() || at.isEmpty()) {
        list.append(text);
    } else {
        Variant n;
        // One past the end is valid: with three items, index 4 becomes insert(3), the same as
        // appending, and 5 is refused. The conversion is tested first, because n holds no usable
        // number when it fails.
        if (FAILED(at.changeType(n, VT_I4)) || n.i4Val() < 1 || n.i4Val() > list.size() + 1) throw msoError(5);
        list.insert(n.i4Val() - 1, text);
    }
    set(m_node->list, std::move(list));
}

void ComboControl::Clear()
{
    set(m_node->list, QStringList());
}

void ComboControl::SetDropDownLines(int32_t value)
{
    if (value < 0) throw msoError(5);
    set(m_node->dropDownLines, value);
}

void ComboControl::SetDropDownWidth(int32_t value)
{
    // -1 is accepted besides 0 and up; -2 raises 5.
    if (value < -1) throw msoError(5);
    set(m_node->dropDownWidth, value);
}

QString ComboControl::List(int32_t index)
{
    return m_node->list[itemIndex(index)];
}

void ComboControl::SetList(int32_t index, const QString& value)
{
    QStringList list = m_node->list;
    // itemIndex throws before set is reached, so only the local copy is dropped.
    list[itemIndex(index)] = value;
    set(m_node->list, std::move(list));
}

void ComboControl::SetListHeaderCount(int32_t value)
{
    // Accepts -1 up to the number of items: with three items, 3 passes and 4 raises 5.
    if (value < -1 || value > m_node->list.size()) throw msoError(5);
    set(m_node->listHeaderCount, value);
}

void ComboControl::SetListIndex(int32_t value)
{
    // Unlike itemIndex this accepts 0, which names no item, so the range is 0 to ListCount and 0
    // is the one value an empty list takes.
    if (value < 0 || value > m_node->list.size()) throw msoError(5);
    set(m_node->listIndex, value);
}

void ComboControl::RemoveItem(int32_t index)
{
    QStringList list = m_node->list;
    list.removeAt(itemIndex(index));
    set(m_node->list, std::move(list));
}

void ComboControl::SetStyle(MsoComboStyle value)
{
    if (value != msoComboNormal && value != msoComboLabel) throw msoError(5);
    set(m_node->style, int(value));
}

}  // namespace mso
