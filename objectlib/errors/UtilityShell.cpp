#include "UtilityShell.h"

#include "Utility.h"

#include <registry/Registry.h>
#include <ui/MessageBox.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QFile>
#include <QStandardPaths>

namespace kxlib::Utility {

namespace {

QString viewerQuestion(const QString& address)
{
    return QStringLiteral("This product incorporates a compiled HTML Help system.") +
           QStringLiteral(" In order to view HTML Help, you will need to install Internet Explorer 4.0 or higher.") +
           QStringLiteral(" A free copy of Internet Explorer is available from Microsoft at ") + address +
           QStringLiteral(".") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("NOTE: You do NOT need to make Internet Explorer your DEFAULT web browser.") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("Would you like to download Internet Explorer now?");
}

}  // namespace

QString BrowserDownloadURL()
{
    return zkhandler::guard(u"Utility", u"BrowserDownloadURL", [] {
        QString address;
        if (reg::readString(ProductInfo()->PerUserSettingsKey(), QStringLiteral("BrowserDownloadURL"), &address) &&
            !address.isEmpty())
            return address;
        return QStringLiteral("https://www.dravonix.com/kestrix/browser/");
    });
}

bool VerifyHTMLHelpViewer()
{
    return zkhandler::guard(u"Utility", u"VerifyHTMLHelpViewer", [] {
        if (HasUrlOpener() || !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            return true;
        const QString address = BrowserDownloadURL();
        if (MessageBox(viewerQuestion(address), ui::vbYesNo | ui::vbExclamation) == ui::vbYes)
            zkwin32::OpenURL(address);
        return false;
    });
}

void SendFileToRecycleBin(const QString& Path)
{
    // As the shell's delete with undo: the outcome is not reported.
    QFile::moveToTrash(Path);
}

}  // namespace kxlib::Utility
