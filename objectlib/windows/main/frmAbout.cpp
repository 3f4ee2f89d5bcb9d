#include "frmAbout.h"

#include "MainForms.h"
#include "ScreenSize.h"

#include "../../IPropertySheet.h"
#include "../../Object.h"
#include "../../basics/UserGuide.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/RaceCar.h"
#include "../../controls/StatusBar.h"
#include "../../documents/Singletons.h"
#include "../../errors/Utility.h"
#include "../../errors/UtilityLicense.h"
#include "../../resources/LibraryPicture.h"

#include <MousePtr.h>
#include <com/Format.h>
#include <com/VbErrors.h>
#include <support/GlobalUtility.h>
#include <ui/Cursor.h>
#include <ui/Forms.h>
#include <ui/ModalBroker.h>
#include <ui/RichTextBox.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>

namespace kxlib {

namespace {

constexpr char16_t kForm[] = u"frmAbout";
constexpr int32_t kxTopicKestrix = 1;
constexpr int kSquare = 288;  // twips: the help button and the indicator
constexpr int kButtonWidth = 1008;

// The publisher's contact data that the welcome text quotes beside the
// product information.
const char kPostalAddress[] = "Dravonix Software\r\n1200 Harbour Street, Suite 400\r\nPortland, OR 97201\r\nUSA";
const char kFax[] = "+1 (555) 010-4001";
const char kSalesEmail[] = "sales@dravonix.com";
const char kFeedbackEmail[] = "feedback@dravonix.com";

std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> c;
    return c;
}

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

QPointer<frmAbout>& box()
{
    static QPointer<frmAbout> window;
    return window;
}

// A local date and time as the automation date the formats take: days
// since 30 December 1899 and the fraction of the day.
com::Variant dateVariant(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    const double days = double(QDate(1899, 12, 30).daysTo(local.date())) +
                        double(local.time().msecsSinceStartOfDay()) / 86400000.0;
    return com::Variant(com::Date(days));
}

}  // namespace

frmAbout* frmAbout::instance()
{
    if (!box()) box() = new frmAbout();
    return box();
}

frmAbout* frmAbout::existing()
{
    return box();
}

void frmAbout::SetClock(std::function<QDateTime()> c)
{
    clock() = std::move(c);
}

frmAbout::frmAbout()
    : QWidget(ui::requireWindows(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                        Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QString::fromUtf16(kForm));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::Forms::join(this);
    using namespace ScreenSize;

    m_raceCar = new RaceCar(this);
    m_raceCar->setObjectName(QStringLiteral("RaceCar"));
    m_frame = new Frame(this);
    m_frame->setObjectName(QStringLiteral("fraMain"));
    m_frame->setBorderStyle(2);
    m_frame->setCaption(QString());
    m_welcome = new ui::RichTextBox(m_frame);
    m_welcome->setObjectName(QStringLiteral("txtWelcome"));
    m_welcome->setLocked(true);
    m_license = new ui::RichTextBox(m_frame);
    m_license->setObjectName(QStringLiteral("txtLicense"));
    m_license->setLocked(true);

    m_bar = new StatusBar(this);
    m_bar->setObjectName(QStringLiteral("StatusBar"));
    m_help = new CommandButton(m_bar);
    m_help->setObjectName(QStringLiteral("cmdHelp"));
    m_help->setToolTip(QStringLiteral("Help"));
    m_help->setMaskColor(0xFF00FF);
    m_help->setUseMaskColor(true);
    try {
        m_help->setPicture(LoadLibraryPicture(kBitmapHelp));
    } catch (const com::Error&) {
        m_help->setCaption(QStringLiteral("?"));
    }
    m_indicator = new ProblemIndicator(m_bar);
    m_indicator->setObjectName(QStringLiteral("ProblemIndicator"));
    m_indicator->setToolTip(QStringLiteral("Problem Log"));
    m_properties = new CommandButton(m_bar);
    m_properties->setObjectName(QStringLiteral("cmdProperties"));
    m_properties->setCaption(QStringLiteral("More Info"));
    m_ok = new CommandButton(m_bar);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setCaption(QStringLiteral("Close"));
    m_ok->setToolTip(QStringLiteral("Close"));

    connect(m_help, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdHelp_Click"), [this] { cmdHelp_Click(); }); });
    connect(m_ok, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(m_properties, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdProperties_Click"), [this] { cmdProperties_Click(); }); });
}

QString frmAbout::WelcomeRTF(const QString& version, const QDateTime& fileDate, const QDateTime& at)
{
    auto product = Utility::ProductInfo();
    const double days = double(fileDate.msecsTo(at)) / 86400000.0;
    const QString age = com::format(com::Variant(days), QStringLiteral("0"));
    const QString longDate = com::format(dateVariant(fileDate), QStringLiteral("Long Date"));
    QString address = QString::fromLatin1(kPostalAddress);
    address.replace(QStringLiteral("\r\n"), QStringLiteral("\\par "));
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss ") + QStringLiteral("Arial") +
           QStringLiteral(";}\\f0\\fs") + QStringLiteral("18") +
           QStringLiteral("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}") +
           QStringLiteral("{\\cf2\\b\\fs") + QStringLiteral("22") + product->Title() + QStringLiteral("}") +
           QStringLiteral("\\par\\par The people at ") + product->PublisherName() +
           QStringLiteral(" are pleased to bring you this product.") + QStringLiteral(" We hope that ") +
           product->Name() + QStringLiteral(" makes your work more productive and enjoyable.") +
           QStringLiteral("\\par\\par You are currently using Kestrix version ") + version +
           QStringLiteral(" which was created ") + age + QStringLiteral(" days ago on ") + longDate +
           QStringLiteral(".") + QStringLiteral(" To determine whether a more recent version is available, please visit:") +
           QStringLiteral("\\par\\par    ") + product->SupportURL() +
           QStringLiteral("\\par\\par If you need technical or sales assistance,") +
           QStringLiteral(" you can reach us at the following address:") + QStringLiteral("\\par\\par ") +
           product->PublisherName() + QStringLiteral("\\par ") + address + QStringLiteral("\\par{\\cf2\\b Tel:}  ") +
           product->SupportPhone() + QStringLiteral("\\par{\\cf2\\b Fax:}  ") + QString::fromLatin1(kFax) +
           QStringLiteral("\\par{\\cf2\\b Web:}  ") + product->PublisherURL() +
           QStringLiteral("\\par{\\cf2\\b Sales:}  ") + QString::fromLatin1(kSalesEmail) +
           QStringLiteral("\\par{\\cf2\\b Support:}  ") + product->SupportEmail() +
           QStringLiteral("\\par{\\cf2\\b Feedback:}  ") + QString::fromLatin1(kFeedbackEmail) +
           QStringLiteral("\\par") + QStringLiteral("\\page}");
}

void frmAbout::Interact(ui::HWND hWndParent)
{
    zkhandler::guard(kForm, u"Interact", [&] {
        using namespace ScreenSize;
        const QSize size = DialogTwips(750, 500);
        const QSize screen = Pixels();
        const int32_t left = (TwipsX(screen.width()) - size.width()) / 2;
        const int32_t top = (TwipsY(screen.height()) - size.height()) / 2;
        setWindowTitle(KX_CALL(Utility::ProductInfo()->Title()));
        try {
            setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconAuthor, ui::vbResIcon))));
        } catch (const com::Error&) {
        }
        setFixedSize(PixelsX(size.width()), PixelsY(size.height()));
        move(PixelsX(left), PixelsY(top));
        KX_CALL(m_raceCar->setBorderWidth(4));
        LayOut();

        auto utility = com::make<zkcom::GlobalUtility>();
        const QString path = KX_CALL(utility->GetServerPath(QStringLiteral("kxlib.Workspace")));
        const QString version = KX_CALL(utility->GetFileVersionString(path, QStringLiteral("FileVersion")));
        const QFileInfo file(path);
        if (path.isEmpty() || !file.exists()) throw com::vbError(53);  // File not found
        m_welcome->setTextRTF(KX_CALL(WelcomeRTF(version, file.lastModified(), now())));
        m_license->setTextRTF(KX_CALL(Utility::LicenseRTF()));
        KX_CALL(m_raceCar->Animate());
        kxshared::MousePtr pointer(ui::vbDefault);
        show();
        raise();
        ui::SetWindowOwner(ui::handleOf(this), hWndParent);
    });
}

void frmAbout::LayOut()
{
    using namespace ScreenSize;
    const int32_t p = P();
    const int32_t q = Q();
    const int innerWidth = width();
    m_raceCar->setGeometry(0, 0, innerWidth, 200);
    // The bar takes its height from its font when it is laid out; its
    // children go by their design positions: Help and the indicator left of
    // the middle, More Info and Close right of it.
    m_bar->setGeometry(0, 0, innerWidth, m_bar->height());
    m_bar->Refresh();
    const int barHeight = m_bar->BarHeight();
    const int square = PixelsX(kSquare);
    const int buttonWidth = PixelsX(kButtonWidth);
    m_help->setGeometry(3, 3, square, PixelsY(kSquare));
    m_indicator->setGeometry(6 + square, 3, square, PixelsY(kSquare));
    m_properties->setGeometry(innerWidth - 2 * buttonWidth, 3, buttonWidth, PixelsY(kSquare));
    m_ok->setGeometry(innerWidth - buttonWidth, 3, buttonWidth, PixelsY(kSquare));
    const int frameHeight = std::max(0, height() - 200 - barHeight);
    m_frame->setGeometry(0, 200, innerWidth, frameHeight);
    m_bar->setGeometry(0, height() - barHeight, innerWidth, barHeight);
    m_bar->Refresh();
    const int32_t w = TwipsX(m_frame->width());
    const int32_t h = TwipsY(m_frame->height());
    const int32_t d = (w - 9 * p) / 2;
    m_welcome->setGeometry(PixelsX(2 * p), PixelsY(2 * q), PixelsX(d + 2 * p), PixelsY(std::max(0, h - 4 * q)));
    m_license->setGeometry(PixelsX(d + 5 * p), PixelsY(2 * q), PixelsX(std::max(0, w - d - 7 * p)),
                           PixelsY(std::max(0, h - 4 * q)));
}

void frmAbout::cmdHelp_Click()
{
    make<UserGuide>()->Interact(kxTopicKestrix);
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::cmdProperties_Click()
{
    auto sheet = Utility::SingletonInstance(Utility::Singleton::PropertySheet).as<_PropertySheet>();
    auto global = Utility::SingletonInstance(Utility::Singleton::GlobalObject).as<IPropertySheet>();
    if (!sheet) throw com::Error(com::E_FAIL, QStringLiteral("Object not in proper state."));
    KX_CALL(sheet->Capture(int32_t(ui::handleOf(this)), global));
    KX_CALL(sheet->Show(true));
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    if (MainForms::HelpKey(QString::fromUtf16(kForm), event, kxTopicKestrix)) return;
    if (event->key() == Qt::Key_Escape) {
        handle(QStringLiteral("Form_KeyDown"), [this] { close(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmAbout::closeEvent(QCloseEvent* event)
{
    // The sheet goes back to its first owner before the box goes, so that
    // it lives on.
    handle(QStringLiteral("Form_Unload"), [this] {
        auto sheet = Utility::SingletonInstance(Utility::Singleton::PropertySheet).as<_PropertySheet>();
        if (sheet) sheet->Release(int32_t(ui::handleOf(this)));
    });
    QWidget::closeEvent(event);
}

void frmAbout::handle(const QString& name, const std::function<void()>& body)
{
    MainForms::RunHandler(QString::fromUtf16(kForm), name, body);
}

}  // namespace kxlib
