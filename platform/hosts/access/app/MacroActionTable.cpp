#include "MacroActionTable.h"

#include <QMap>
#include <QSet>

using namespace Qt::StringLiterals;

namespace acc {

extern const char* const kMacroActionsText;

namespace {

constexpr os::DWORD kStringBlock217 = 217;
constexpr os::DWORD kStringBlock42 = 42;
constexpr uint16_t kUsEnglish = 0x409;
constexpr int kVersions[] = {8, 9};

[[noreturn]] void refuse(int line, const QString& why)
{
    qFatal("MacroActions.txt line %d: %s", line, qPrintable(why));
}

int32_t number(const QString& text, int line)
{
    bool ok = false;
    const int32_t n = text.startsWith(u"0x"_s) ? int32_t(text.mid(2).toUInt(&ok, 16)) : text.toInt(&ok);
    if (!ok) refuse(line, u"'%1' is no number"_s.arg(text));
    return n;
}

// Where a list's resource id puts it: the block's name and the position in it.
std::pair<os::DWORD, int> place(int major, int32_t id)
{
    if (major == 9) return {os::DWORD(uint32_t(id) >> 16) + 1, id & 0xFFFF};
    return {os::DWORD(id / 16) + 1, id % 16};
}

}  // namespace

const MacroActionTable& MacroActionTable::get()
{
    static const MacroActionTable table;
    return table;
}

MacroActionTable::MacroActionTable()
{
    int lineNo = 0;
    for (const QString& line : QString::fromUtf8(kMacroActionsText).split(u'\n')) {
        ++lineNo;
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList f = line.split(u'\t');
        if (f[0] == u"action"_s && f.size() == 4) {
            m_actions.push_back({f[1], number(f[2], lineNo), int(number(f[3], lineNo)), {}});
        } else if (f[0] == u"arg"_s && f.size() == 5) {
            if (m_actions.empty()) refuse(lineNo, u"an argument before any action"_s);
            auto& args = m_actions.back().arguments;
            if (number(f[1], lineNo) != int32_t(args.size())) refuse(lineNo, u"arguments out of order"_s);
            args.push_back({f[2], number(f[3], lineNo), f[4] == u"-"_s ? QString() : f[4]});
        } else if (f[0] == u"list"_s && f.size() == 5) {
            m_lists.push_back({f[1], int(number(f[2], lineNo)), number(f[3], lineNo), f[4]});
        } else if (f[0] == u"const"_s && f.size() == 5) {
            m_constants.push_back({f[1], f[2], number(f[3], lineNo), int(number(f[4], lineNo))});
        } else {
            refuse(lineNo, u"unknown row"_s);
        }
    }
    // Every version that has an action has the lists of its arguments, and
    // no two lists of a version share a resource id.
    for (const MacroAction& a : m_actions)
        for (const MacroArgument& arg : a.arguments) {
            if (arg.kind == kArgumentListEntry && arg.list.isEmpty())
                refuse(0, u"%1 %2 has no value list"_s.arg(a.name, arg.name));
            for (int major : kVersions)
                if (major >= a.since && !arg.list.isEmpty() && !list(arg.list, major))
                    refuse(0, u"no list %1 in %2"_s.arg(arg.list).arg(major));
        }
    for (int major : kVersions) {
        QSet<int32_t> ids;
        for (const MacroValueList& l : m_lists) {
            if (l.major != major) continue;
            if (l.resourceId <= 0 || ids.contains(l.resourceId))
                refuse(0, u"resource id of %1 in %2 taken or not positive"_s.arg(l.name).arg(major));
            ids.insert(l.resourceId);
        }
    }
}

const MacroAction* MacroActionTable::action(int32_t number, int major) const
{
    for (const MacroAction& a : m_actions)
        if (a.number == number && a.since <= major) return &a;
    return nullptr;
}

const MacroAction* MacroActionTable::action(const QString& name, int major) const
{
    for (const MacroAction& a : m_actions)
        if (a.name == name && a.since <= major) return &a;
    return nullptr;
}

const MacroValueList* MacroActionTable::list(const QString& name, int major) const
{
    for (const MacroValueList& l : m_lists)
        if (l.name == name && l.major == major) return &l;
    return nullptr;
}

const MacroArgument* MacroActionTable::argument(int major, int32_t actionNumber, int32_t index) const
{
    const MacroAction* a = action(actionNumber, major);
    if (!a || index < 0 || index >= int32_t(a->arguments.size())) return nullptr;
    return &a->arguments[size_t(index)];
}

int32_t MacroActionTable::argumentKind(int major, int32_t actionNumber, int32_t index) const
{
    const MacroArgument* arg = argument(major, actionNumber, index);
    return arg ? arg->kind : kArgumentNone;
}

int32_t MacroActionTable::valueListId(int major, int32_t actionNumber, int32_t index) const
{
    const MacroArgument* arg = argument(major, actionNumber, index);
    const MacroValueList* l = arg && !arg->list.isEmpty() ? list(arg->list, major) : nullptr;
    return l ? l->resourceId : 0;
}

QString MacroActionTable::resourceFileName(int major)
{
    return major == 9 ? u"msain900.dll"_s : u"msain800.dll"_s;
}

os::ResourceContainer MacroActionTable::resources(int major) const
{
    // The texts of each block by position; positions no list takes stay empty.
    QMap<os::DWORD, QList<QByteArray>> blocks;
    for (const MacroValueList& l : m_lists) {
        if (l.major != major) continue;
        const auto [block, position] = place(major, l.resourceId);
        QList<QByteArray>& texts = blocks[block];
        while (texts.size() <= position) texts.append(QByteArray());
        texts[position] = l.text.toLatin1();
    }
    os::ResourceContainer c;
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        QByteArray data;
        const bool made = major == 9 ? os::ResourceContainer::makeBlock217(it.value(), &data)
                                     : os::ResourceContainer::makeBlock42(it.value(), &data);
        if (!made) refuse(0, u"block %1 of %2 does not fit"_s.arg(it.key()).arg(major));
        c.add(major == 9 ? kStringBlock217 : kStringBlock42, it.key(), kUsEnglish, data);
    }
    return c;
}

}  // namespace acc
