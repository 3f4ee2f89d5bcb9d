#include "PropertyBox.h"

#include "../errors/Utility.h"
#include "KeyCodes.h"
#include "frmDropDown.h"
#include "frmZoom.h"

#include <com/Variant.h>
#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace kxlib {

namespace {

constexpr int kOverhang = 500;  // the text box runs this far past its cell

const QString kNotInList = QStringLiteral(
    "The text you entered isn't an item in the list.\r\n\r\n"
    "Select an item from the list, or enter text that matches one of the listed items.");

// The text box of a row: Tab and Shift+Tab move through the focus chain.
class RowTextBox : public QPlainTextEdit {
public:
    explicit RowTextBox(QWidget* parent) : QPlainTextEdit(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setWordWrapMode(QTextOption::NoWrap);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        document()->setDocumentMargin(0);
        setUndoRedoEnabled(false);
    }
};

void run(QStringView method, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("PropertyBox"),
                                            method.toString(), true, true);
    zkhandler::guard(u"PropertyBox", method, body);
}

// Lines run from a up to b, b left out; boxes include both corners.
void line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    ui::LineTo(p, QPoint(x1, y1), QPoint(x2, y2), c);
}

void box(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), c);
}

void raisedButton(QPainter& p, int left, int top, int right, int bottom)
{
    const QColor face = ui::sysColor(ui::COLOR_BTNFACE), light = ui::sysColor(ui::COLOR_BTNHIGHLIGHT),
                 shadow = ui::sysColor(ui::COLOR_BTNSHADOW);
    box(p, left, top, right, bottom, face);
    line(p, left, bottom, left, top, light);
    line(p, left, top, right, top, light);
    line(p, right, top, right, bottom, Qt::black);
    line(p, right, bottom, left, bottom, Qt::black);
    line(p, right - 1, top + 1, right - 1, bottom - 1, shadow);
    line(p, right - 1, bottom - 1, left + 1, bottom - 1, shadow);
}

}  // namespace

PropertyBox::PropertyBox(QWidget* parent) : ui::UserControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_cell = new QWidget(this);
    m_cell->setObjectName(QStringLiteral("fraMain"));
    m_cell->setAutoFillBackground(true);
    QPalette cellPalette = m_cell->palette();
    cellPalette.setColor(QPalette::Window, ui::sysColor(ui::COLOR_WINDOW));
    m_cell->setPalette(cellPalette);
    m_text = new RowTextBox(m_cell);
    m_text->setObjectName(QStringLiteral("txtMain"));
    m_text->installEventFilter(this);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { run(u"txtMain_Change", [&] { TextChanged(); }); });
    m_h = fontMetrics().height() + 2;
    resize(width(), m_h);
}

PropertyBox::~PropertyBox()
{
    delete m_list.data();
}

void PropertyBox::putProperty(const com::ComPtr<_SheetProperty>& property)
{
    zkhandler::guard(u"PropertyBox", u"Property", [&] {
        if (property.get() == m_property.get()) return;
        m_property = property;
        m_captionCache.clear();
        UpdateView();
    });
}

void PropertyBox::putCaptionWidth(int32_t width)
{
    zkhandler::guard(u"PropertyBox", u"CaptionWidth", [&] {
        m_captionWidth = width;
        m_captionCache.clear();
        UpdateView();
    });
}

int32_t PropertyBox::OptimalCaptionWidth() const
{
    return zkhandler::guard(u"PropertyBox", u"OptimalCaptionWidth", [&]() -> int32_t {
        if (!m_property) return 0;
        return ui::roundHalfEven(QFontMetricsF(font()).horizontalAdvance(m_property->Caption() + QStringLiteral(" . . ")));
    });
}

QString PropertyBox::Text() const
{
    QString text = m_text->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void PropertyBox::setShownText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_settingText = true;
    m_text->setPlainText(shown);
    m_settingText = false;
}

void PropertyBox::putText(const QString& text)
{
    zkhandler::guard(u"PropertyBox", u"Text", [&] {
        const QString message = RaiseSetValue(text);
        if (!message.isEmpty()) {
            DisplayMessage(message);
            return;
        }
        if (Text() != text) setShownText(text);
        m_committed = text;
    });
}

bool PropertyBox::Locked() const
{
    return m_property && m_property->Locked();
}

com::Variant PropertyBox::Value() const
{
    return zkhandler::guard(u"PropertyBox", u"Value", [&] {
        return m_property ? m_property->StringToVariant(Text()) : com::Variant(Text());
    });
}

void PropertyBox::putValue(const com::Variant& value)
{
    zkhandler::guard(u"PropertyBox", u"Value", [&] {
        const QString text = m_property ? m_property->VariantToString(value) : com::vb::CStr(value);
        if (text == m_committed) return;
        m_committed = text;
        if (Text() != text) setShownText(text);
    });
}

frmDropDown* PropertyBox::hWndComboList()
{
    if (!m_list) m_list = new frmDropDown(this);
    return m_list;
}

bool PropertyBox::hasListItems() const
{
    return m_property && m_property->ListItems()->Count() > 0;
}

QString PropertyBox::RaiseSetValue(const QString& text)
{
    QString message;
    emit SetValue(m_property ? m_property->StringToVariant(text) : com::Variant(text), &message);
    return message;
}

void PropertyBox::UpdateView()
{
    LayoutRow();
    if (m_property) m_text->setReadOnly(m_property->Locked() || m_property->MustUseBuilder());
}

void PropertyBox::LayoutRow()
{
    m_h = fontMetrics().height() + 2;
    if (height() != m_h) resize(width(), m_h);
    const int W = width(), H = height();
    const int L = std::max(0, m_captionWidth + 4);
    const int cellWidth = hasListItems() && m_hasFocus ? std::max(0, W - BuilderWidth() - ListWidth() - L)
                                                       : std::max(0, W - BuilderWidth() - L - 1);
    const int cellHeight = std::max(0, H - 2);
    const QRect textRect(0, 0, cellWidth + kOverhang, cellHeight);
    if (m_text->geometry() != textRect) m_text->setGeometry(textRect);
    const QRect cellRect(L, 2, cellWidth, cellHeight);
    if (m_cell->geometry() != cellRect) m_cell->setGeometry(cellRect);
    Paint();
}

void PropertyBox::Paint()
{
    const int W = width(), H = height(), CW = m_captionWidth, BW = BuilderWidth(), LW = ListWidth();
    QImage& surface = beginPaint(ui::sysColor(ui::COLOR_BTNFACE));
    {
        QPainter p(&surface);
        p.setFont(font());
        const QFontMetrics metrics(font());
        if (m_captionCache.isEmpty() && m_property) {
            const int room = CW - (m_property->Locked() ? 16 : 7);
            QString caption = m_property->Caption();
            while (metrics.horizontalAdvance(caption) < room) caption += QStringLiteral(" .");
            m_captionCache = caption;
        }
        p.setPen(ui::sysColor(ui::COLOR_WINDOWTEXT));
        p.drawText(QPoint(0, 2 + metrics.ascent()), m_captionCache);
        line(p, CW + 3, 2, CW + 3, H, ui::sysColor(ui::COLOR_WINDOW));
        if (m_property && m_property->Locked()) {
            const QColor shadow = ui::sysColor(ui::COLOR_BTNSHADOW);
            const int x = CW - 7, y = H / 2 + 5;
            box(p, x, y, x + 7, y - 5, shadow);
            box(p, x + 1, y - 6, x + 2, y - 7, shadow);
            box(p, x + 5, y - 6, x + 6, y - 7, shadow);
            line(p, x + 1, y - 8, x + 7, y - 8, shadow);
            line(p, x + 2, y - 9, x + 6, y - 9, shadow);
        }
        if (m_property && m_property->HasBuilder() && m_hasFocus) {
            const int left = W - BW;
            if (left > CW + 3) {
                raisedButton(p, left, 2, W - 1, H - 1);
                const int c = (left + W - 1) / 2 - 1, d = H - 7;
                for (int dx : {0, -3, 3}) box(p, c + dx, d, c + dx + 1, d + 1, Qt::black);
            }
        }
        if (hasListItems()) {
            const int left = W - BW - LW;
            if (left > CW + 3 && m_hasFocus) {
                raisedButton(p, left, 2, W - BW - 2, H - 1);
                const int c = (left + W - BW - 2) / 2 + 1, d = (H - 2) / 2 + 2;
                for (int k = 1; k <= 3; ++k) line(p, c - k, d - k, c + k, d - k, Qt::black);
            }
        }
        if (!UserMode()) {
            p.setPen(QColor(128, 128, 128));
            p.drawRect(0, 0, W - 1, H - 1);
        }
    }
    endPaint();
}

void PropertyBox::resizeEvent(QResizeEvent* event)
{
    ui::UserControl::resizeEvent(event);
    run(u"UserControl_Resize", [&] { LayoutRow(); });
}

void PropertyBox::showEvent(QShowEvent* event)
{
    ui::UserControl::showEvent(event);
    run(u"UserControl_Show", [&] {
        m_hasFocus = false;
        UpdateView();
    });
}

void PropertyBox::hideEvent(QHideEvent* event)
{
    ui::UserControl::hideEvent(event);
    m_hasFocus = false;
}

void PropertyBox::EnterFocus()
{
    const bool byMouse = m_mouseEntry;
    emit GotFocus();
    if (!m_property) return;
    if (!m_hasFocus) {
        m_hasFocus = true;
        Paint();
        m_entry = m_committed = Text();
        if (hasListItems()) LayoutRow();
    }
    emit EnsureVisible();
    if (!byMouse && !Text().isEmpty()) {
        // Everything selected, the caret at the start.
        QTextCursor cursor = m_text->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        m_text->setTextCursor(cursor);
    }
}

void PropertyBox::ExitFocus()
{
    if (m_droppedDown) return;
    if (m_property && !m_property->Locked() && Text() != m_committed) {
        QString t = Text();
        auto items = m_property->ListItems();
        auto item = items->Find(t);
        if (!item && !t.isEmpty()) {
            for (int32_t i = 0; i < items->Count() && !item; ++i)
                if (items->Item(i)->Text().startsWith(t, Qt::CaseInsensitive)) item = items->Item(i);
        }
        if (!item && m_property->LimitToList()) {
            DisplayMessage(kNotInList);
            QApplication::processEvents();
            DropDown();
            return;
        }
        if (item) t = item->Text();
        const QString message = RaiseSetValue(t);
        if (!message.isEmpty()) {
            DisplayMessage(message);
            return;
        }
        m_committed = Text();
    }
    QTextCursor cursor = m_text->textCursor();
    cursor.setPosition(0);
    m_text->setTextCursor(cursor);
    m_hasFocus = false;
    if (hasListItems()) LayoutRow();
    Paint();
    m_mouseEntry = false;
}

void PropertyBox::DisplayMessage(const QString& message)
{
    zkhandler::guard(u"PropertyBox", u"DisplayMessage", [&] {
        const QString help = m_property ? m_property->HelpFileName() : QString();
        const QString caption = m_property ? m_property->Caption() : QString();
        Utility::MessageBox(message, help.isEmpty() ? 64 : 16448, QStringLiteral("Invalid ") + caption, help,
                            m_property ? m_property->HelpContextID() : 0);
        if (m_hasFocus) m_text->setFocus(Qt::OtherFocusReason);
    });
}

void PropertyBox::SendTab(bool backwards)
{
    QKeyEvent tab(QEvent::KeyPress, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                  backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(m_text, &tab);
}

void PropertyBox::ShowHelp()
{
    const QString help = m_property ? m_property->HelpFileName() : QString();
    if (!help.isEmpty())
        zkwin32::ShowHelpFile(help, m_property->HelpContextID());
    else
        Utility::MessageBox(QStringLiteral("Help is not available on this item."), 64);
}

void PropertyBox::RunBuilder()
{
    com::Variant value = Value();
    emit InvokeBuilder(&value);
    if (!Locked()) putValue(value);
}

void PropertyBox::Zoom()
{
    zkhandler::guard(u"PropertyBox", u"Zoom", [&] {
        QString text = Text();
        const QString caption = m_property ? m_property->Caption() : QString();
        const bool readOnly = m_property && (m_property->Locked() || m_property->MustUseBuilder());
        {
            frmZoom zoom;
            zoom.Interact(caption, readOnly, text);
        }
        if (!Locked()) putText(text);
    });
}

void PropertyBox::DropDown()
{
    zkhandler::guard(u"PropertyBox", u"DropDown", [&] {
        if (m_droppedDown) return;
        m_droppedDown = true;
        const QPoint at = mapToGlobal(QPoint(m_captionWidth + 3, m_h - 1));
        frmDropDown* list = hWndComboList();
        list->setGeometry(at.x(), at.y(), std::max(1, width() - m_captionWidth - BuilderWidth() - 4), 1);
        list->show();
        list->Initialize(this);
    });
}

void PropertyBox::CloseUp()
{
    zkhandler::guard(u"PropertyBox", u"CloseUp", [&] {
        if (!m_droppedDown) return;
        if (m_list) {
            m_list->Terminate();
            m_list->close();
            m_list->deleteLater();
            m_list = nullptr;
        }
        // Some window systems hand the activation to the list (and do so
        // late); once that has run, the row's window takes it back.
        QApplication::processEvents();
        if (QApplication::activeWindow() != m_text->window()) m_text->activateWindow();
        m_text->setFocus(Qt::PopupFocusReason);
        QApplication::processEvents();
        m_droppedDown = false;
    });
}

void PropertyBox::TextChanged()
{
    if (m_settingText || !m_property || !m_property->ContinuousUpdates()) return;
    const QString message = RaiseSetValue(Text());
    if (!message.isEmpty()) DisplayMessage(message);
}

void PropertyBox::mousePressEvent(QMouseEvent* event)
{
    run(u"UserControl_MouseDown", [&] {
        if (!m_hasFocus || event->button() != Qt::LeftButton || vbShift(event->modifiers()) != 0) return;
        const int x = int(event->position().x()), W = width();
        if (x > W - BuilderWidth()) {
            if (m_property && m_property->HasBuilder()) RunBuilder();
        } else if (x > W - BuilderWidth() - ListWidth()) {
            if (!hasListItems()) return;
            if (m_droppedDown)
                CloseUp();
            else
                DropDown();
        }
    });
}

bool PropertyBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_text) return ui::UserControl::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back from the list, or from another window to a row being
        // edited, is no entry; a window that opens with the focus in this
        // row enters it.
        if (reason == Qt::PopupFocusReason || (reason == Qt::ActiveWindowFocusReason && m_hasFocus)) break;
        m_mouseEntry = reason == Qt::MouseFocusReason;
        run(u"txtMain_GotFocus", [&] { EnterFocus(); });
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) break;
        run(u"UserControl_ExitFocus", [&] { ExitFocus(); });
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        bool consumed = false;
        run(u"txtMain_KeyDown", [&] {
            int code = keys::code(key), shift = keys::shift(key);
            emit KeyDown(&code, &shift);
            switch (code) {
            case 0: consumed = true; break;
            case keys::vbKeyReturn:
                consumed = true;
                if (shift == 0) SendTab(false);
                break;
            case keys::vbKeyDown:
                if (shift == 0) {
                    consumed = true;
                    SendTab(false);
                } else if (shift == keys::vbAltMask) {
                    consumed = true;
                    if (hasListItems()) DropDown();
                }
                break;
            case keys::vbKeyUp:
                if (shift == 0) {
                    consumed = true;
                    SendTab(true);
                }
                break;
            case keys::vbKeyEscape:
                if (shift == 0 && m_property && !m_property->Locked()) {
                    consumed = true;
                    // A row with continuous updates hands the restored text back too.
                    setShownText(m_entry);
                    TextChanged();
                }
                break;
            case keys::vbKeyF1:
                if (shift == 0) ShowHelp();
                break;
            case keys::vbKeyF2:
                if (shift == keys::vbShiftMask && m_property && !m_property->LimitToList()) Zoom();
                if (shift == 0 && m_property && m_property->HasBuilder()) RunBuilder();
                break;
            default: break;
            }
            emit EnsureVisible();
        });
        return consumed;
    }
    default: break;
    }
    return ui::UserControl::eventFilter(watched, event);
}

}  // namespace kxlib
