#include "Forms.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace ui {

namespace {

std::vector<QPointer<QWidget>>& list()
{
    static std::vector<QPointer<QWidget>> forms;
    return forms;
}

void prune()
{
    auto& forms = list();
    std::erase_if(forms, [](const QPointer<QWidget>& w) { return w.isNull(); });
}

}  // namespace

void Forms::join(QWidget* window)
{
    if (!window) return;
    prune();
    auto& forms = list();
    for (const auto& w : forms)
        if (w == window) return;
    forms.emplace_back(window);
    // QPointer clears itself on destruction; the signal also drops the
    // entry at once, so the list never grows with dead windows.
    QObject::connect(window, &QObject::destroyed, [window] { leave(window); });
}

void Forms::leave(QWidget* window)
{
    auto& forms = list();
    std::erase_if(forms, [window](const QPointer<QWidget>& w) { return w.isNull() || w.data() == window; });
}

QList<QWidget*> Forms::all()
{
    prune();
    QList<QWidget*> out;
    for (const auto& w : list()) out << w.data();
    return out;
}

qsizetype Forms::count()
{
    return all().size();
}

void Forms::dispose(QWidget* window)
{
    if (!window) return;
    window->hide();
    window->deleteLater();
}

}  // namespace ui
