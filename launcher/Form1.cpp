#include "Form1.h"

#include "Utility.h"

#include <com/LateBound.h>
#include <ui/Window.h>

#include <QPointer>

namespace kxmain40 {

namespace {

QPointer<Form1>& loaded()
{
    static QPointer<Form1> form;
    return form;
}

}  // namespace

Form1::Form1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    loaded() = this;
    connect(&m_timer, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

Form1::~Form1()
{
    m_timer.stop();
    m_workspace = nullptr;
}

Form1* Form1::instance()
{
    return loaded();
}

void Form1::Interact(const QString& commandLine)
{
    Q_UNUSED(commandLine);
    m_workspace = Utility::CreateWorkspace();
    com::call(m_workspace.get(), QStringLiteral("Interact"),
              com::Variant(int32_t(ui::handleOf(this))));
    m_timer.start(500);
}

void Form1::Timer1_Timer()
{
    bool visible = false;
    try {
        if (m_workspace) visible = com::vb::CBool(com::getProperty(m_workspace.get(), QStringLiteral("IsVisible")));
    } catch (...) {
        visible = false;
    }
    if (!visible) Unload();
}

void Form1::Unload()
{
    m_timer.stop();
    try {
        // The last reference in the process: the library shuts its
        // services down here.
        m_workspace = nullptr;
    } catch (...) {
    }
    if (loaded() == this) loaded() = nullptr;
    emit unloaded();
    deleteLater();
}

}  // namespace kxmain40
