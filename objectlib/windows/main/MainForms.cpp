#include "MainForms.h"

#include "../../Object.h"
#include "../../basics/UserGuide.h"
#include "../../errors/Utility.h"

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

}  // namespace kxlib::MainForms
