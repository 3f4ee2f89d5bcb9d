#include "HelpViewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace ui {

namespace {

class HelpViewerWindow : public QWidget {
public:
    HelpViewerWindow()
    {
        setObjectName(QStringLiteral("HelpViewer"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Kestrix Help"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_browser = new QTextBrowser(this);
        m_browser->setObjectName(QStringLiteral("Pages"));
        // Pages of the set open here; other addresses go to the desktop.
        m_browser->setOpenLinks(false);
        connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
            const QUrl target = m_browser->source().resolved(link);
            if (target.isLocalFile()) show(target);
            else QDesktopServices::openUrl(target);
        });
        connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
            const QString title = m_browser->documentTitle();
            setWindowTitle(title.isEmpty() ? QStringLiteral("Kestrix Help")
                                           : title + QStringLiteral(" - Kestrix Help"));
        });
        layout->addWidget(m_browser);
        resize(720, 560);
    }

    void show(const QUrl& page)
    {
        const QString file = page.toLocalFile();
        m_page = page;
        if (!QFileInfo(file).isFile()) {
            m_browser->setPlainText(QStringLiteral("The help page ") + file + QStringLiteral(" could not be read."));
            return;
        }
        m_browser->setSource(page);
    }

    QUrl page() const { return m_page; }

protected:
    // Escape and Alt+F4 close the viewer (the pages pass both keys on).
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
            (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier)) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QTextBrowser* m_browser = nullptr;
    QUrl m_page;
};

QPointer<HelpViewerWindow>& viewer()
{
    static QPointer<HelpViewerWindow> open;
    return open;
}

}  // namespace

QWidget* ShowHelpPage(const QUrl& page)
{
    if (!viewer()) viewer() = new HelpViewerWindow;
    HelpViewerWindow* w = viewer();
    w->show(page);
    w->QWidget::show();
    w->raise();
    w->activateWindow();
    return w;
}

QWidget* OpenHelpViewer()
{
    return viewer();
}

QUrl HelpViewerPage()
{
    return viewer() ? viewer()->page() : QUrl();
}

}  // namespace ui
