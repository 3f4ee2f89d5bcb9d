#include "MainForms.h"

#include "../../Object.h"
#include "../../basics/UserGuide.h"
#include "../../errors/Utility.h"

#include <ui/Toolkit.h>
#include <zkhandler.h>

#include <QKeyEvent>

namespace kxlib::MainForms {

void RunHandler(const QString& form, const QString& handler, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), form, handler, true, true);
    zkhandler::guard(form, handler, body);
}

bool HelpKey(const QString& form, QKeyEvent* event, int32_t topic)
{
    if (event->key() != Qt::Key_F1) return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    RunHandler(form, QStringLiteral("Form_KeyDown"), [&] {
        if (mods == Qt::NoModifier)
            make<UserGuide>()->Interact(topic);
        else if (mods == Qt::ShiftModifier)
            Utility::ProblemLog()->Interact();
    });
    return true;
}

void FillToolEntries(ui::ToolEntries* entries, const std::vector<const char*>& row)
{
    std::vector<QString> after;
    QString last;
    for (const char* id : row) {
        if (QLatin1StringView(id) == QLatin1StringView("|")) {
            after.push_back(last);
            continue;
        }
        last = QString::fromLatin1(id);
        entries->add(last);
    }
    for (const QString& id : after) entries->add(QStringLiteral("separator"), entries->Item(id)->Position() + 1);
}

}  // namespace kxlib::MainForms
