#include "frmDropDown.h"

#include "KeyCodes.h"
#include "PropertyBox.h"

#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace kxlib {

namespace {

void run(QStringView method, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmDropDown"),
                                            method.toString(), true, true);
    zkhandler::guard(u"frmDropDown", method, body);
}

// Taking the focus selects no entry: only the user's choices change the
// selection.
class DropList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const QSignalBlocker blocker(this);
        const int before = currentRow();
        QListWidget::focusInEvent(event);
        if (currentRow() != before) setCurrentRow(before);
    }
};

}  // namespace

frmDropDown::frmDropDown(PropertyBox* owner) : QWidget(ui::requireWindows(owner), Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmDropDown"));
    // A press outside only closes the list; it never reaches what lies below.
    setAttribute(Qt::WA_NoMouseReplay);
    m_list = new DropList(this);
    m_list->setObjectName(QStringLiteral("lstMain"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::Box);
    m_list->setLineWidth(1);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this] { run(u"lstMain_Click", [&] { SelectionChanged(); }); });
}

frmDropDown::~frmDropDown() = default;

int frmDropDown::itemHeight() const
{
    // The list's frame is one pixel on each side: its one-line height less
    // 2 is the height of one entry.
    return m_list->count() > 0 ? m_list->sizeHintForRow(0) : m_list->fontMetrics().height();
}

void frmDropDown::Initialize(PropertyBox* Row)
{
    zkhandler::guard(u"frmDropDown", u"Initialize", [&] {
        m_row = Row;
        m_terminated = false;
        {
            // Filling and preselecting are no choice of the user.
            const QSignalBlocker blocker(m_list);
            m_list->clear();
            auto items = Row->Property()->ListItems();
            for (int32_t i = 0; i < items->Count(); ++i) m_list->addItem(items->Item(i)->Text());
            const QString current = Row->Text();
            int match = -1;
            for (int i = 0; i < m_list->count() && match < 0; ++i)
                if (m_list->item(i)->text() == current) match = i;
            m_list->setCurrentRow(match);
        }
        const int lines = std::min(8, m_list->count());
        // A list that shows every entry needs no scroll bar.
        m_list->setVerticalScrollBarPolicy(m_list->count() > 8 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        const int h = itemHeight() * lines + 2;
        resize(width(), h);
        m_list->setFocus(Qt::PopupFocusReason);
        m_chosen = false;
    });
}

void frmDropDown::Terminate()
{
    m_terminated = true;
    if (QWidget::mouseGrabber() == this) releaseMouse();
}

QString frmDropDown::selectedText() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->text() : QString();
}

void frmDropDown::SelectionChanged()
{
    if (!m_row) return;
    if (!m_row->Locked()) m_row->putText(selectedText());
    m_chosen = true;
}

void frmDropDown::Close(int tab)
{
    QPointer<PropertyBox> row = m_row;
    m_row = nullptr;
    if (!row) return;
    row->CloseUp();
    if (tab != 0 && row) row->SendTab(tab < 0);
}

void frmDropDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_list->setGeometry(0, 0, width(), height());
}

void frmDropDown::mousePressEvent(QMouseEvent* event)
{
    run(u"lstMain_MouseDown", [&] {
        // Inside the list a press reaches the list itself; one that arrives
        // here lies outside it.
        const QPoint at = m_list->mapFrom(this, event->position().toPoint());
        if (at.x() < 0 || at.y() < 0 || at.x() > m_list->width() || at.y() > m_list->height()) Close();
    });
}

void frmDropDown::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Closed by the window system (focus lost, a press elsewhere): the
    // loss-of-focus path.
    if (!m_terminated && m_row) run(u"Form_LostFocus", [&] { Close(); });
}

bool frmDropDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = keys::code(key), shift = keys::shift(key);
        bool consumed = false;
        run(u"lstMain_KeyDown", [&] {
            if (!m_row) return;
            if (code == keys::vbKeyReturn) {
                if (!m_row->Locked()) m_row->putText(selectedText());
                consumed = true;
                Close(1);
            } else if (code == keys::vbKeyTab && (shift == 0 || shift == keys::vbShiftMask)) {
                consumed = true;
                Close(shift == 0 ? 1 : -1);
            } else if (code == keys::vbKeyEscape || (code == keys::vbKeyDown && shift == keys::vbAltMask)) {
                consumed = true;
                Close();
            }
        });
        return consumed;
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        run(u"lstMain_MouseUp", [&] {
            // A release that chose nothing keeps the list open.
            if (!m_row || !m_chosen) return;
            const QString text = selectedText();
            QPointer<PropertyBox> row = m_row;
            row->CloseUp();
            if (row && !row->Locked()) row->putText(text);
            m_row = nullptr;
            m_chosen = false;
        });
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kxlib
