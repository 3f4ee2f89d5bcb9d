#pragma once
// ToolBars: the toolbar control of a window: its named toolbars and one
// switch for their tool tips. While the switch is off, no tool tip shows
// for any widget inside one of the toolbars.
//
// Failure: nothing raises; a name that no toolbar has gives null.
// Concurrency: user-interface thread only.
// Lifetime: a child of its window; the toolbars it makes are the window's
// (a QMainWindow adds them as its toolbars).

#include "UiGlobal.h"

#include <QObject>
#include <QPointer>
#include <QToolBar>

#include <vector>

namespace ui {

class KXUI_API ToolBars : public QObject {
    Q_OBJECT
public:
    explicit ToolBars(QWidget* window);
    ~ToolBars() override;

    // Makes a toolbar of the window named `name` (its object name).
    QToolBar* add(const QString& name);
    // The toolbar of that name (exact), or null.
    QToolBar* toolBar(const QString& name) const;
    QList<QToolBar*> toolBars() const;

    bool showTips() const { return m_showTips; }
    void setShowTips(bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool insideToolBar(QObject* object) const;

    QPointer<QWidget> m_window;
    std::vector<QPointer<QToolBar>> m_toolBars;
    bool m_showTips = true;
};

}  // namespace ui
