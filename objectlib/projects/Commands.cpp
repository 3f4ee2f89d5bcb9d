#include "Commands.h"

#include "../Object.h"
#include "Command.h"

#include <com/Variant.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

Commands::Commands() = default;
Commands::~Commands() = default;

void Commands::Initialize(Project* project, Collection* collection, const QString& interfaceName,
                          const QString& projectName, const QString& collectionName, const QString& objectName,
                          const QString& commandInfo)
{
    zkhandler::guard(u"Commands", u"Initialize", [&] {
        m_items.clear();
        if (commandInfo.isEmpty()) return;
        const QStringList lines = commandInfo.split(QStringLiteral("\r\n"));
        m_items.resize(static_cast<size_t>(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(u'\t');
            if (fields.size() < 4) throw com::vbError(9);
            const int32_t bitmapId = com::vb::CLng(com::Variant(fields[1]));
            const bool newGroup = com::vb::CBool(com::Variant(fields[2]));
            auto command = make<Command>();
            command->Initialize(project, collection, interfaceName, projectName, collectionName, objectName,
                                static_cast<int32_t>(i), fields[0], bitmapId, newGroup, fields[3]);
            m_items[static_cast<size_t>(i)] = command;
        }
    });
}

void Commands::TearDown()
{
    for (const auto& command : m_items)
        if (command) command->TearDown();
}

void Commands::Forget(const void* gone)
{
    for (const auto& command : m_items)
        if (command) command->Forget(gone);
}

int32_t Commands::Count() { return static_cast<int32_t>(m_items.size()); }

com::ComPtr<Command> Commands::Item(int32_t index)
{
    return zkhandler::guard(u"Commands", u"Item", [&] {
        if (index < 0 || index >= Count()) throw com::vbError(9);
        return m_items[static_cast<size_t>(index)];
    });
}

}  // namespace kxlib
