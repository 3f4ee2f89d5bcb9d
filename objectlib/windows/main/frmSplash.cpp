/*
 * Builds the dialog's widgets once in the constructor, then runs one modal pass for each Interact
 * call. Interact sizes and lays out the window, fills the tip list, picks a tip from the saved
 * index and blocks in execModal; meanwhile the button handlers change m_shown and m_result, which
 * Interact stores and returns afterwards. LoadTips has to run before a tip is displayed or
 * stepped, because those methods index m_tips without checking for an empty list. Button clicks,
 * the check box and the Enter key reach their handlers through handle, which passes the form and
 * handler names to MainForms::RunHandler.
 */
#include "frmSplash.h"

#include "MainForms.h"
#include "ScreenSize.h"

#include "../../Object.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/RaceCar.h"
#include "../../controls/zkform.h"
#include "../../documents/Options.h"
#include "../../errors/Utility.h"
#include "../../resources/LibraryPicture.h"

#include <support/GlobalUtility.h>
#include <ui/Forms.h>
#include <ui/ModalBroker.h>
#include <ui/RichTextBox.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>

namespace kxlib {

namespace {

constexpr char16_t kForm[] = u"frmSplash";
constexpr int32_t kxTopicKestrix = 1;

QString& statedTipFile()
{
    // One path for the whole process, shared by every dialog; it stays empty until SetTipFilePath
    // is called, and empty selects the default file.
    static QString path;
    return path;
}

QString tipMessage(const QString& path, const QString& what)
{
    QString shown = path;
    // The message is shown as RTF, where a backslash starts a control word, so each one is
    // doubled: C:\a becomes C:\\a and displays as C:\a.
    shown.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QStringLiteral("Startup tips cannot be displayed because the tip file (") + shown + QStringLiteral(") ") +
           what + QLatin1Char('.');
}

// A line of the tip file without its leading and trailing spaces (tabs stay).
QString trimSpaces(const QString& line)
{
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && line.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && line.at(last - 1) == QLatin1Char(' ')) --last;
    // The kept range is first up to but not including last: for "  ab " these are 2 and 4, giving
    // "ab". A line of spaces ends with first equal to last and gives an empty string, which
    // LoadTips skips.
    return line.mid(first, last - first);
}

}  // namespace

frmSplash::frmSplash() : QDialog(ui::requireWindows())
{
    setObjectName(QString::fromUtf16(kForm));
    // A fixed dialog frame without system menu, close, minimise or
    // maximise button; no task-bar entry (a dialog has none).
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Closing must only hide the window, since Interact still reads its members after the modal
    // loop ends.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ui::Forms::join(this);

    m_raceCar = new RaceCar(this);
    m_raceCar->setObjectName(QStringLiteral("RaceCar"));
    m_frame = new Frame(this);
    m_frame->setObjectName(QStringLiteral("fraMain"));
    m_frame->setBorderStyle(2);
    m_frame->setCaption(QStringLiteral("Did you know?"));
    m_primer = new ui::RichTextBox(m_frame);
    m_primer->setObjectName(QStringLiteral("rtfPrimer"));
    m_primer->setLocked(true);
    m_dontShow = new QCheckBox(QStringLiteral("&Don't show this dialog in the future"), m_frame);
    m_dontShow->setObjectName(QStringLiteral("chkDontShow"));
    // As designed, and never lower than a line of its font.
    m_dontShow->resize(ScreenSize::PixelsX(3792), std::max(ScreenSize::PixelsY(192), m_dontShow->sizeHint().height()));
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new CommandButton(m_frame);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(QString::fromLatin1(caption));
        return b;
    };
    m_start = button("cmdStart", "Start");
    m_cancel = button("cmdCancel", "Cancel");
    for (CommandButton* b : {m_start, m_cancel}) {
        b->setCaptionAlignment(kxCaptionAlignRight);
        b->setMaskColor(0xFF00FF);
        b->setUseMaskColor(true);
    }
    m_start->setAmbientDisplayAsDefault(true);
    m_next = button("cmdNextTip", "&Next Tip");
    m_previous = button("cmdPreviousTip", "&Previous Tip");

    connect(m_dontShow, &QCheckBox::toggled, this,
            [this] { handle(QStringLiteral("chkDontShow_Click"), [this] { chkDontShow_Click(); }); });
    connect(m_start, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdStart_Click"), [this] { cmdStart_Click(); }); });
    connect(m_cancel, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdCancel_Click"), [this] { cmdCancel_Click(); }); });
    connect(m_next, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdNextTip_Click"), [this] { cmdNextTip_Click(); }); });
    connect(m_previous, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdPreviousTip_Click"), [this] { cmdPreviousTip_Click(); }); });
}

frmSplash::~frmSplash() = default;

QString frmSplash::TipFilePath()
{
    if (!statedTipFile().isEmpty()) return statedTipFile();
    // Beside the library and named like it, as its help set is.
    QString path = zkwin32::LibraryHelpPath();
    // Removes four characters whatever they are, so the help path has to end in a three-letter
    // extension: kxlib40.chm becomes kxlib40, then kxlib40.tip.
    path.chop(4);  // ".chm"
    return path + QStringLiteral(".tip");
}

void frmSplash::SetTipFilePath(const QString& path)
{
    // Takes effect at the next LoadTips; a dialog already showing keeps the tips it has read.
    statedTipFile() = path;
}

QString frmSplash::TipRTF(const QString& tip)
{
    // RTF counts font sizes in half points, so \fs20 is 10 pt. The colour table starts with an
    // empty entry, the default colour 0, which makes black 1 and red 2. The tip is inserted
    // unescaped so that its own control words, such as \cf2, work.
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss ") + QStringLiteral("Times New Roman") +
           QStringLiteral(";}\\f0\\fs") + QStringLiteral("20") + QStringLiteral("{\\colortbl;\\red") +
           QStringLiteral("0") + QStringLiteral("\\green") + QStringLiteral("0") + QStringLiteral("\\blue") +
           QStringLiteral("0") + QStringLiteral(";\\red") + QStringLiteral("255") + QStringLiteral("\\green") +
           QStringLiteral("0") + QStringLiteral("\\blue") + QStringLiteral("0") + QStringLiteral(";}") + tip +
           QStringLiteral("\\par\\page}");
}

bool frmSplash::Interact()
{
    return zkhandler::guard(kForm, u"Interact", [&] {
        // LoadTips appends, so a second Interact on the same object would otherwise show each tip
        // twice.
        m_tips.clear();
        m_result = false;
        // Size and position, in twips; the window's inside is W x H.
        const QSize size = ScreenSize::DialogTwips(750, 425);
        const QSize screen = ScreenSize::Pixels();
        // Centred in twips and converted to pixels by move: at 15 twips per pixel, a 750 pixel
        // dialog on a 1920 pixel screen gives (28800 - 11250) / 2 = 8775 twips, or 585 pixels.
        const int32_t left = (ScreenSize::TwipsX(screen.width()) - size.width()) / 2;
        const int32_t top = (ScreenSize::TwipsY(screen.height()) - size.height()) / 2;
        setWindowTitle(Utility::ProductInfo()->Title());
        // The icon is optional: a com::Error while loading it leaves the window icon as it was and
        // the dialog still opens.
        try {
            setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconAuthor, ui::vbResIcon))));
        } catch (const com::Error&) {
        }
        // Has to come before LayOut, which computes every position from width() and height().
        setFixedSize(ScreenSize::PixelsX(size.width()), ScreenSize::PixelsY(size.height()));
        move(ScreenSize::PixelsX(left), ScreenSize::PixelsY(top));
        KX_CALL(m_raceCar->setBorderWidth(4));
        LayOut();
        LoadTips();
        // One options object for the whole dialog: the check box writes into
        // the one that is saved.
        m_options = Utility::CurrentOptions();
        com::ComPtr<_Options> options = m_options;
        const int32_t last = KX_CALL(options->StartupTipIndex());
        const int32_t count = int32_t(m_tips.size());
        // With 5 tips, a saved 2 shows tip 3 and a saved 4 wraps to 0. A saved -1 or 7, possible
        // when the file has shrunk, restarts at 0.
        m_shown = last < 0 || last >= count ? 0 : (last + 1) % count;
        DisplayTip(m_shown);
        {
            // setChecked would emit toggled and run chkDontShow_Click, writing the option back
            // while it is only being read.
            const QSignalBlocker quiet(m_dontShow);
            m_dontShow->setChecked(!KX_CALL(options->ShowStartupDialog()));
        }
        KX_CALL(m_raceCar->Animate());
        ui::execModal(this);
        KX_CALL(options->putStartupTipIndex(m_shown));
        KX_CALL(options->Save());
        m_options = nullptr;
        return m_result;
    });
}

void frmSplash::LayOut()
{
    using namespace ScreenSize;
    const int32_t p = P();
    const int32_t q = Q();
    const int32_t sw = TwipsX(width());
    const int32_t sh = TwipsY(height());
    const int32_t b = zkform::GetIdealButtonWidth(this);
    m_raceCar->setGeometry(0, 0, PixelsX(sw), PixelsY(200 * q));
    // Clamped so that a very low window gives empty areas instead of negative sizes.
    const int32_t f = zkwin32::Max(0, sh - 200 * q);
    m_frame->setGeometry(0, PixelsY(200 * q), PixelsX(sw), PixelsY(f));
    const int32_t checkHeight = TwipsY(m_dontShow->height());
    // The 24 * p is three gaps of 8 * p: left of the text, between text and buttons, and right of
    // the buttons.
    const int32_t boxWidth = zkwin32::Max(0, sw - 24 * p - b);
    // What remains of the frame after 22 * q above the text, the check box, and gaps of 8 * q
    // above and below it.
    const int32_t r = zkwin32::Max(0, f - 22 * q - 16 * q - checkHeight);
    m_primer->setGeometry(PixelsX(8 * p), PixelsY(22 * q), PixelsX(boxWidth), PixelsY(r));
    m_dontShow->move(PixelsX(8 * p), PixelsY(22 * q + r + 8 * q));
    const int32_t x = sw - 8 * p - b;
    const auto place = [&](CommandButton* button, int32_t topTwips) {
        button->setGeometry(PixelsX(x), PixelsY(topTwips), PixelsX(b), PixelsY(28 * q));
    };
    place(m_start, 22 * q);
    place(m_cancel, 58 * q);
    // Aligns the lower edge of Previous Tip with that of the text box. With r = 200 * q its top is
    // 194 * q, and Next Tip sits at 158 * q, leaving a gap of 8 * q between them.
    const int32_t previousTop = 22 * q + r - 28 * q;
    place(m_previous, previousTop);
    place(m_next, previousTop - 36 * q);
}

// Every path leaves at least one entry in m_tips, which the modulo in Interact and
// cmdNextTip_Click depends on.
void frmSplash::LoadTips()
{
    const QString path = TipFilePath();
    auto utility = com::make<zkcom::GlobalUtility>();
    if (!KX_CALL(utility->FileExists(path))) {
        m_tips << tipMessage(path, QStringLiteral("is missing"));
        return;
    }
    QFile file(path);
    // A file that cannot be read stops no start: it is reported as a tip.
    if (!file.open(QIODevice::ReadOnly)) {
        m_tips << tipMessage(path, QStringLiteral("could not be read"));
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll can return part of the data after an error, so the error state is checked before any
    // line is used.
    if (file.error() != QFileDevice::NoError) {
        m_tips << tipMessage(path, QStringLiteral("could not be read"));
        return;
    }
    m_tips.reserve(32);
    for (QByteArray line : bytes.split('\n')) {
        // The CR goes before the spaces are trimmed; otherwise a space in front of it would
        // survive.
        if (line.endsWith('\r')) line.chop(1);
        const QString tip = trimSpaces(QString::fromLatin1(line));
        if (!tip.isEmpty()) m_tips << tip;
    }
    // Also reached when the file holds nothing but blank lines.
    if (m_tips.isEmpty()) m_tips << tipMessage(path, QStringLiteral("is empty"));
}

void frmSplash::DisplayTip(int32_t index)
{
    m_primer->setTextRTF(TipRTF(m_tips.at(index)));
}

void frmSplash::chkDontShow_Click()
{
    // While Interact runs, this changes the object that Interact saves at the end; outside it, the
    // current options are changed without being saved here.
    com::ComPtr<_Options> options = m_options ? m_options : Utility::CurrentOptions();
    KX_CALL(options->putShowStartupDialog(!m_dontShow->isChecked()));
}

void frmSplash::cmdStart_Click()
{
    m_result = true;
    done(QDialog::Accepted);
}

void frmSplash::cmdCancel_Click()
{
    m_result = false;
    done(QDialog::Rejected);
}

void frmSplash::cmdNextTip_Click()
{
    m_shown = (m_shown + 1) % int32_t(m_tips.size());
    DisplayTip(m_shown);
}

void frmSplash::cmdPreviousTip_Click()
{
    // Handled apart from the modulo because -1 % n is -1 in C++, not the last index.
    if (m_shown <= 0)
        m_shown = int32_t(m_tips.size()) - 1;
    else
        --m_shown;
    DisplayTip(m_shown);
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    if (MainForms::HelpKey(QString::fromUtf16(kForm), event, kxTopicKestrix)) return;
    // Escape is not handled: the dialog ends only by Start or Cancel.
    if (event->key() == Qt::Key_Escape) return;
    // Start is the default button: Enter starts, as the button shows.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Runs through handle like a click, so an error raised here is treated the same way.
        handle(QStringLiteral("cmdStart_Click"), [this] { cmdStart_Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    // Closed in any other way than Start: the result stays False.
    QDialog::closeEvent(event);
}

void frmSplash::handle(const QString& name, const std::function<void()>& body)
{
    MainForms::RunHandler(QString::fromUtf16(kForm), name, body);
}

}  // namespace kxlib
