#include "PendingAboutBox.h"

#include "../../errors/Utility.h"
#include "../../errors/UtilityLicense.h"

#include <ui/Forms.h>
#include <ui/ModalBroker.h>
#include <ui/RichTextBox.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace kxlib {

namespace {

QPointer<QWidget>& box()
{
    static QPointer<QWidget> window;
    return window;
}

QString welcome()
{
    auto product = Utility::ProductInfo();
    return QStringLiteral("%1\r\n\r\nThe people at %2 are pleased to bring you this product. We hope that %3 makes "
                          "your work more productive and enjoyable.\r\n\r\nSupport: %4\r\nWeb: %5")
        .arg(product->Title(), product->PublisherName(), product->Name(), product->SupportURL(),
             product->PublisherURL());
}

QWidget* build()
{
    auto* window = new QWidget(ui::requireWindows(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("frmAbout"));
    auto* texts = new QHBoxLayout;
    auto* welcomeBox = new ui::RichTextBox(window);
    welcomeBox->setObjectName(QStringLiteral("txtWelcome"));
    welcomeBox->setText(welcome());
    welcomeBox->setReadOnly(true);
    auto* licenseBox = new ui::RichTextBox(window);
    licenseBox->setObjectName(QStringLiteral("txtLicense"));
    licenseBox->setTextRTF(Utility::LicenseRTF());
    licenseBox->setReadOnly(true);
    texts->addWidget(welcomeBox);
    texts->addWidget(licenseBox);
    auto* close = new QPushButton(QStringLiteral("Close"), window);
    close->setObjectName(QStringLiteral("cmdOK"));
    close->setToolTip(QStringLiteral("Close"));
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    // Close is the box's default and cancel button: Enter and Escape close
    // it from anywhere in it (the text boxes only read).
    close->setDefault(true);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(texts);
    layout->addLayout(buttons);
    ui::Forms::join(window);
    return window;
}

}  // namespace

void ShowPendingAboutBox(ui::HWND hWndParent)
{
    QWidget* window = box();
    if (!window) box() = window = build();
    window->setWindowTitle(Utility::ProductInfo()->Title());
    QRect screen(0, 0, 1024, 768);
    if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
    const int width = screen.width() < 750 ? static_cast<int>(screen.width() * 0.95) : 750;
    const int height = screen.height() < 500 ? static_cast<int>(screen.height() * 0.85) : 500;
    window->setFixedSize(width, height);
    window->move(screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height) / 2);
    window->show();
    if (hWndParent) ui::SetWindowOwner(ui::handleOf(window), hWndParent);
}

QWidget* PendingAboutBox()
{
    return box();
}

}  // namespace kxlib
