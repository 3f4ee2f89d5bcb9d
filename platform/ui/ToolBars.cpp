#include "ToolBars.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>

namespace ui {

ToolBars::ToolBars(QWidget* window) : QObject(window), m_window(window) {}

ToolBars::~ToolBars()
{
    if (!m_showTips && qApp) qApp->removeEventFilter(this);
}

QToolBar* ToolBars::add(const QString& name)
{
    auto* bar = new QToolBar(name, m_window);
    bar->setObjectName(name);
    if (auto* main = qobject_cast<QMainWindow*>(m_window.data())) main->addToolBar(bar);
    m_toolBars.emplace_back(bar);
    return bar;
}

QToolBar* ToolBars::toolBar(const QString& name) const
{
    for (const auto& bar : m_toolBars)
        if (bar && bar->objectName() == name) return bar;
    return nullptr;
}

QList<QToolBar*> ToolBars::toolBars() const
{
    QList<QToolBar*> out;
    for (const auto& bar : m_toolBars)
        if (bar) out << bar.data();
    return out;
}

void ToolBars::setShowTips(bool show)
{
    if (show == m_showTips) return;
    m_showTips = show;
    // Tool tips go to the button under the mouse, which the toolbar makes
    // itself; the application-wide filter sees them before the button.
    if (show) qApp->removeEventFilter(this);
    else qApp->installEventFilter(this);
}

bool ToolBars::insideToolBar(QObject* object) const
{
    for (QObject* o = object; o; o = o->parent())
        for (const auto& bar : m_toolBars)
            if (bar && o == bar.data()) return true;
    return false;
}

bool ToolBars::eventFilter(QObject* watched, QEvent* event)
{
    return event->type() == QEvent::ToolTip && !m_showTips && insideToolBar(watched);
}

}  // namespace ui
